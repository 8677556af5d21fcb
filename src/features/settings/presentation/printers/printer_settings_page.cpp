/*
 * Builds a printer settings page and keeps its widgets in step with the controller. The subclass
 * constructs its controller and card and calls build(), which lays out the widgets, renders once
 * and queues the load for the event loop. From then on a tap goes to the controller or to a
 * coroutine of the subclass, the controller emits changed(), and render() copies its state into
 * the widgets. Rows are rebuilt only when the printers listed differ from those last shown;
 * otherwise the existing rows just get new texts and marks. Rows are found again by object name,
 * so naming is part of how rendering works.
 */
#include "features/settings/presentation/printers/printer_settings_page.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_catalog_page_scaffold.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

// Makes an empty note. Text, font and colour are set at each render, since both language and theme
// can change while the page is open.
QLabel* printersNote(const QString& name, int bottomMargin, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setContentsMargins(16, 0, 16, bottomMargin);
    return label;
}

}  // namespace

QString PrinterSettingsPageLook::listName(const QString& name) const
{
    if (!listPrefix.isEmpty())
        return listPrefix + name;
    // Without a prefix only the first letter changes, so "SavedPrinterRow" becomes
    // "savedPrinterRow".
    return name.left(1).toLower() + name.mid(1);
}

// Makes the list and its column early, so that the subclass can use listWidget() as the parent of
// its card before calling build(). Rendering relies on widgets and a controller that are set only
// in build(), so no render may run before that.
PrinterSettingsPage::PrinterSettingsPage(ProviderContainer& container, Router* router, PrinterSettingsPageLook look,
                                         QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_consumer(container, this, [this] { render(); }),
      m_look(std::move(look)),
      m_stack(new QStackedWidget(this)),
      m_list(new QWidget),
      m_column(new QVBoxLayout(m_list))
{
    setObjectName(m_look.prefix + QStringLiteral("PrintSettingsScreen"));
    m_list->setAutoFillBackground(false);
    m_column->setContentsMargins(0, 12, 0, 24);
    m_column->setSpacing(m_look.gaps.spacing);
}

PrinterSettingsPage::~PrinterSettingsPage()
{
    // The pointer is null if build() was never called. The subclass's own members are already
    // destroyed at this point, so the controller must not be owned by one of them; as a QObject
    // child of the page it lives until the base class destructor deletes the children.
    if (m_choice)
        m_choice->close();
}

// To be called once, from the subclass's constructor, after everything renderSettings() uses has
// been made: the first render happens inside this call.
void PrinterSettingsPage::build(PrinterChoiceController* controller, QWidget* settingsCard)
{
    m_choice = controller;
    const QString& prefix = m_look.prefix;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    auto* loading = new QWidget(m_stack);
    loading->setObjectName(prefix + QStringLiteral("PrintLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(prefix + QStringLiteral("PrintScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    QVBoxLayout* column = m_column;
    const auto gap = [column](int size) {
        // A gap of 0 adds no spacer item to the column.
        if (size > 0)
            column->addSpacing(size);
    };
    column->addWidget(settingsCard);
    gap(m_look.gaps.headerAbove);
    m_printerHeader = new PrinterSectionLabel(prefix + QStringLiteral("PrinterHeader"), m_list);
    column->addWidget(m_printerHeader);
    gap(m_look.gaps.headerBelow);
    m_printersLoading = new ProgressRing(28, 3, m_list);
    m_printersLoading->setObjectName(prefix + QStringLiteral("PrintersLoading"));
    column->addWidget(m_printersLoading, 0, Qt::AlignHCenter);
    m_printersError = printersNote(prefix + QStringLiteral("PrintersError"), m_look.gaps.errorBottom, m_list);
    column->addWidget(m_printersError);
    // Without this option the label stays null, and renderPrinters() tests for that.
    if (m_look.saysNoPrinters) {
        m_noPrinters = printersNote(prefix + QStringLiteral("NoPrinters"), 0, m_list);
        column->addWidget(m_noPrinters);
    }
    m_systemCard = new PrinterCard(m_look.listName(QStringLiteral("SystemPrintersList")), m_list);
    m_savedCard = new PrinterCard(m_look.listName(QStringLiteral("SavedPrintersList")), m_list);
    auto* refreshCard = new PrinterCard(prefix + QStringLiteral("RefreshCard"), m_list);
    m_refresh = new SettingsLinkRow(refreshCard);
    m_refresh->setObjectName(prefix + QStringLiteral("RefreshPrinters"));
    connect(m_refresh, &SettingsLinkRow::clicked, this, [this] {
        // The fetch guards itself against a controller that is gone, so it can be left running
        // when the page closes.
        async::detach(m_choice->fetchSystemPrinters(), m_look.logName + QStringLiteral(": refresh printers"));
    });
    refreshCard->addRow(m_refresh);
    auto* addCard = new PrinterCard(prefix + QStringLiteral("AddCard"), m_list);
    m_add = new SettingsLinkRow(addCard);
    m_add->setObjectName(prefix + QStringLiteral("AddPrinter"));
    connect(m_add, &SettingsLinkRow::clicked, this,
            [this] { async::detach(addPrinter(), m_look.logName + QStringLiteral(": add a printer")); });
    addCard->addRow(m_add);
    const QList<QWidget*> cards = m_look.savedBeforeRefresh
                                      ? QList<QWidget*>{m_systemCard, m_savedCard, refreshCard, addCard}
                                      : QList<QWidget*>{m_systemCard, refreshCard, m_savedCard, addCard};
    // Gaps go between cards only, so four cards get three gaps.
    for (int i = 0; i < cards.size(); ++i) {
        if (i > 0)
            gap(m_look.gaps.cards);
        column->addWidget(cards[i]);
    }
    // Takes up the spare height, which keeps the cards at the top when the list is shorter than
    // the page.
    column->addStretch(1);
    // The scroll area becomes the owner of the list, which was created without a parent.
    scroll->setWidget(m_list);

    m_scaffold = new SettingsCatalogPageScaffold(prefix + QStringLiteral("PrintPage"), scroll, [this] {
        // The router is held by a QPointer, so the back action does nothing when none was given or
        // it has been destroyed.
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    // The order matters: render() selects index 0 for the loading ring and index 1 for the
    // content.
    m_stack->addWidget(loading);
    m_stack->addWidget(m_scaffold);

    connect(controller, &PrinterChoiceController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    // Every widget that render() touches exists by now. The controller starts out as loading, so
    // this first render shows the ring.
    m_consumer.renderNow();
    QPointer<PrinterChoiceController> guarded(controller);
    const QString what = m_look.logName + QStringLiteral(": load");
    // Queued so that the subclass's constructor finishes before loading begins. The page as
    // context drops the call if the page is destroyed first, and the guarded pointer covers a
    // controller that goes away on its own.
    QTimer::singleShot(0, this, [guarded, what] {
        if (guarded)
            async::detach(guarded->load(), what);
    });
}

// Used both to name a row when it is made and to find it at each render, so the two always agree:
// without a list prefix, index 2 gives "systemPrinterRow2".
QString PrinterSettingsPage::systemRowName(int index) const
{
    return m_look.listName(QStringLiteral("SystemPrinterRow")) + QString::number(index);
}

QString PrinterSettingsPage::savedRowName(int index) const
{
    return m_look.listName(QStringLiteral("SavedPrinterRow")) + QString::number(index);
}

void PrinterSettingsPage::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

void PrinterSettingsPage::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_scaffold->setTexts(t(m_look.texts.title), t(rp_texts::back));
    m_stack->setCurrentIndex(m_choice->isLoading() ? 0 : 1);
    // Runs even while the loading ring is shown, so the subclass must cope with settings that have
    // not been read yet.
    renderSettings(t);
    renderPrinters(t);
}

// Replaces the rows of a card only if its printers changed, so an ordinary render keeps the row
// widgets and their connections. The two cards are compared separately: a new saved printer leaves
// the system rows alone.
void PrinterSettingsPage::rebuildRows(const QList<SystemPrinter>& system, const std::vector<SavedPrinterRow>& saved)
{
    if (!m_rowsBuilt || system != m_shownSystem) {
        m_systemCard->clearRows();
        for (int i = 0; i < system.size(); ++i) {
            // Copied because the handlers below outlive this call, while the list passed in
            // belongs to the controller and is replaced by the next listing.
            const SystemPrinter printer = system[i];
            auto* row = new PrinterChoiceRow(systemRowName(i), false, true, m_systemCard);
            connect(row, &PrinterChoiceRow::clicked, this, [this, printer] { m_choice->selectSystemPrinter(printer); });
            connect(row, &PrinterChoiceRow::editClicked, this, [this, printer] {
                async::detach(editSystemPrinter(printer), m_look.logName + QStringLiteral(": edit a system printer"));
            });
            m_systemCard->addRow(row);
        }
        m_shownSystem = system;
    }
    std::vector<std::pair<QString, QString>> shown;
    // The chosen mark is left out of the comparison on purpose. Tapping the second of two saved
    // printers changes only the marks, so the lists compare equal, no row is rebuilt and
    // renderPrinters() moves the mark.
    for (const SavedPrinterRow& entry : saved)
        shown.emplace_back(entry.name, entry.address);
    if (!m_rowsBuilt || shown != m_shownSaved) {
        m_savedCard->clearRows();
        for (int i = 0; i < int(saved.size()); ++i) {
            auto* row = new PrinterChoiceRow(savedRowName(i), m_look.savedRowsWithIcon, true, m_savedCard);
            // The handlers keep the position, not the entry, so they act on what the controller
            // holds at that position when tapped. A position beyond the end of its list is
            // ignored.
            connect(row, &PrinterChoiceRow::clicked, this, [this, i] { m_choice->selectSavedPrinterAt(i); });
            connect(row, &PrinterChoiceRow::editClicked, this, [this, i] {
                async::detach(editSavedPrinter(i), m_look.logName + QStringLiteral(": edit a saved printer"));
            });
            m_savedCard->addRow(row);
        }
        m_shownSaved = shown;
    }
    m_rowsBuilt = true;
}

void PrinterSettingsPage::renderPrinters(const AppLocalizations& t)
{
    const SettingsColors colors = SettingsColors::current();
    const AppColors app = AppThemeData::current().colors();
    const AppTypography typo = AppThemeData::current().typo();
    m_printerHeader->setSectionText(t(m_look.texts.section));
    const QList<SystemPrinter>& system = m_choice->systemPrinters();
    const bool loading = m_choice->isLoadingSystemPrinters();
    // The ring appears only while there is nothing to list. During a refresh with three known
    // printers, the three rows stay and no ring is shown.
    m_printersLoading->setVisible(loading && system.isEmpty());
    const std::optional<TextPair> error = m_choice->systemPrintersError();
    m_printersError->setVisible(error.has_value());
    if (error)
        m_printersError->setText(t(*error));
    m_printersError->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_printersError->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(app.error)));
    const std::vector<SavedPrinterRow> saved = m_choice->savedPrinterRows();
    if (m_noPrinters) {
        // Said only above an empty page: a saved printer listed below is a printer.
        m_noPrinters->setVisible(!loading && system.isEmpty() && saved.empty() && !error);
        m_noPrinters->setText(t(rp_texts::noPrinters));
        m_noPrinters->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
        m_noPrinters->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    }
    m_refresh->setText(t(rp_texts::refreshPrinters));
    // Disabled during a listing, so this row cannot start a second one alongside it.
    m_refresh->setEnabled(!loading);
    m_add->setText(t(m_look.texts.add));

    // Must come before the loops below, which look up one row per printer by name and fill in its
    // texts and mark. New rows carry neither until then.
    rebuildRows(system, saved);
    // A card without rows is hidden rather than shown empty.
    m_systemCard->setVisible(!system.isEmpty());
    m_savedCard->setVisible(!saved.empty());
    for (int i = 0; i < system.size(); ++i)
        if (auto* row = m_systemCard->findChild<PrinterChoiceRow*>(systemRowName(i))) {
            // The title comes from the controller, which may show something other than the
            // printer's own name; the url is the second text.
            row->setTexts(m_choice->systemPrinterTitle(system[i]), system[i].url, t(m_look.texts.edit));
            row->setChosen(m_choice->isSystemPrinterSelected(system[i]));
        }
    for (int i = 0; i < int(saved.size()); ++i)
        if (auto* row = m_savedCard->findChild<PrinterChoiceRow*>(savedRowName(i))) {
            row->setTexts(saved[size_t(i)].name, saved[size_t(i)].address, t(m_look.texts.edit));
            row->setChosen(saved[size_t(i)].chosen);
        }
}

void PrinterSettingsPage::paintEvent(QPaintEvent*)
{
    // The colour is looked up at each paint, so a repaint after a theme change uses the new one.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
