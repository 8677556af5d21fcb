#include "features/settings/presentation/printers/label_print_settings_screen.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/printers/label_printer_sheet.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_catalog_page_scaffold.h"
#include "features/settings/presentation/widgets/settings_switch_block.h"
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
namespace lp_texts = label_printer_texts;

LabelPrintSettingsScreen::LabelPrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_controller(new LabelPrintSettingsPageController(container, *this, this)),
      m_stack(new QStackedWidget(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("labelPrintSettingsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("labelPrintLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("labelPrintScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 12, 0, 24);
    column->setSpacing(0);

    auto* switches = new PrinterCard(QStringLiteral("labelPrintCard"), list);
    m_enabled = new SettingsSwitchBlock(QStringLiteral("labelPrintEnabled"), true, switches);
    connect(m_enabled, &SettingsSwitchBlock::toggled, this, [this](bool on) { m_controller->setLabelPrintEnabled(on); });
    m_separate = new SettingsSwitchBlock(QStringLiteral("labelSeparateFromPayment"), true, switches);
    connect(m_separate, &SettingsSwitchBlock::toggled, this,
            [this](bool on) { m_controller->setSeparateFromPayment(on); });
    m_tableName = new SettingsSwitchBlock(QStringLiteral("labelPrintTableName"), true, switches);
    connect(m_tableName, &SettingsSwitchBlock::toggled, this, [this](bool on) { m_controller->setPrintTableName(on); });
    m_logo = new SettingsSwitchBlock(QStringLiteral("labelPrintWithLogo"), true, switches);
    connect(m_logo, &SettingsSwitchBlock::toggled, this, [this](bool on) { m_controller->setPrintWithLogo(on); });
    switches->addRow(m_enabled);
    switches->addRow(m_separate);
    switches->addRow(m_tableName);
    switches->addRow(m_logo);
    column->addWidget(switches);

    column->addSpacing(16);
    m_printerHeader = new PrinterSectionLabel(QStringLiteral("labelPrinterHeader"), list);
    column->addWidget(m_printerHeader);
    column->addSpacing(8);
    m_printersLoading = new ProgressRing(28, 3, list);
    m_printersLoading->setObjectName(QStringLiteral("labelPrintersLoading"));
    column->addWidget(m_printersLoading, 0, Qt::AlignHCenter);
    m_printersError = new QLabel(list);
    m_printersError->setObjectName(QStringLiteral("labelPrintersError"));
    m_printersError->setWordWrap(true);
    m_printersError->setContentsMargins(16, 0, 16, 8);
    column->addWidget(m_printersError);
    m_systemCard = new PrinterCard(QStringLiteral("labelSystemPrintersList"), list);
    column->addWidget(m_systemCard);
    column->addSpacing(8);
    m_savedCard = new PrinterCard(QStringLiteral("labelSavedPrintersList"), list);
    column->addWidget(m_savedCard);
    column->addSpacing(8);
    auto* refreshCard = new PrinterCard(QStringLiteral("labelRefreshCard"), list);
    m_refresh = new SettingsLinkRow(refreshCard);
    m_refresh->setObjectName(QStringLiteral("labelRefreshPrinters"));
    connect(m_refresh, &SettingsLinkRow::clicked, this, [this] {
        async::detach(m_controller->fetchSystemPrinters(), QStringLiteral("label printing: refresh printers"));
    });
    refreshCard->addRow(m_refresh);
    column->addWidget(refreshCard);
    column->addSpacing(8);
    auto* addCard = new PrinterCard(QStringLiteral("labelAddCard"), list);
    m_add = new SettingsLinkRow(addCard);
    m_add->setObjectName(QStringLiteral("labelAddPrinter"));
    connect(m_add, &SettingsLinkRow::clicked, this,
            [this] { async::detach(addPrinter(), QStringLiteral("label printing: add a printer")); });
    addCard->addRow(m_add);
    column->addWidget(addCard);
    column->addStretch(1);
    scroll->setWidget(list);

    m_scaffold = new SettingsCatalogPageScaffold(QStringLiteral("labelPrintPage"), scroll, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    m_stack->addWidget(loading);
    m_stack->addWidget(m_scaffold);

    connect(m_controller, &LabelPrintSettingsPageController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    m_consumer.renderNow();
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("label printing: load"));
    });
}

LabelPrintSettingsScreen::~LabelPrintSettingsScreen()
{
    m_controller->close();
}

void LabelPrintSettingsScreen::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

void LabelPrintSettingsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_scaffold->setTexts(t(lp_texts::pageTitle), t(rp_texts::back));
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
    renderSwitches(t);
    renderPrinters(t);
}

void LabelPrintSettingsScreen::renderSwitches(const AppLocalizations& t)
{
    // Switches follow the provider: a save or a session change renders again.
    const LabelPrintSettingsSnapshot snap = m_consumer.watch(labelPrintSettingsProvider);
    const SettingsColors colors = SettingsColors::current();
    m_enabled->setTexts(t(lp_texts::enabled), t(lp_texts::enabledSubtitle));
    m_enabled->setChecked(snap.labelPrintEnabled);
    const struct {
        SettingsSwitchBlock* block;
        TextPair title;
        TextPair subtitle;
        bool value;
    } dependents[] = {
        {m_separate, lp_texts::separate, lp_texts::separateSubtitle, snap.separateFromPayment},
        {m_tableName, lp_texts::tableName, lp_texts::tableNameSubtitle, snap.printTableName},
        {m_logo, lp_texts::withLogo, lp_texts::withLogoSubtitle, snap.printWithLogo},
    };
    const bool on = snap.labelPrintEnabled;
    for (const auto& row : dependents) {
        row.block->setTexts(t(row.title), t(row.subtitle));
        row.block->setChecked(row.value);
        row.block->setEnabled(on);
        const QString prefix = row.block->objectName().chopped(int(qstrlen("Block")));
        if (auto* title = row.block->findChild<QLabel*>(prefix + QStringLiteral("Title")))
            title->setStyleSheet(
                QStringLiteral("color: %1;").arg(QtThemeStyle::css(on ? colors.text : colors.textDisabled)));
        if (auto* subtitle = row.block->findChild<QLabel*>(prefix + QStringLiteral("Subtitle")))
            subtitle->setStyleSheet(
                QStringLiteral("color: %1;").arg(QtThemeStyle::css(on ? colors.textSecondary : colors.textDisabled)));
    }
}

void LabelPrintSettingsScreen::renderPrinters(const AppLocalizations& t)
{
    const AppColors app = AppThemeData::current().colors();
    const AppTypography typo = AppThemeData::current().typo();
    m_printerHeader->setSectionText(t(lp_texts::selectPrinter));
    const QList<SystemPrinter>& system = m_controller->systemPrinters();
    const bool loading = m_controller->isLoadingSystemPrinters();
    m_printersLoading->setVisible(loading && system.isEmpty());
    const std::optional<TextPair> error = m_controller->systemPrintersError();
    m_printersError->setVisible(error.has_value());
    if (error)
        m_printersError->setText(t(*error));
    m_printersError->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_printersError->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(app.error)));
    m_refresh->setText(t(rp_texts::refreshPrinters));
    m_refresh->setEnabled(!loading);
    m_add->setText(t(lp_texts::addPrinter));

    const std::vector<LabelPrinterEntry>& saved = m_controller->savedPrinters();
    if (!m_rowsBuilt || system != m_shownSystem) {
        m_systemCard->clearRows();
        for (int i = 0; i < system.size(); ++i) {
            const SystemPrinter printer = system[i];
            auto* row = new PrinterChoiceRow(QStringLiteral("labelSystemPrinterRow%1").arg(i), false, true, m_systemCard);
            connect(row, &PrinterChoiceRow::clicked, this, [this, printer] { m_controller->selectSystemPrinter(printer); });
            connect(row, &PrinterChoiceRow::editClicked, this, [this, printer] {
                async::detach(editSystemPrinter(printer), QStringLiteral("label printing: edit a system printer"));
            });
            m_systemCard->addRow(row);
        }
        m_shownSystem = system;
    }
    if (!m_rowsBuilt || saved != m_shownSaved) {
        m_savedCard->clearRows();
        for (int i = 0; i < int(saved.size()); ++i) {
            const LabelPrinterEntry entry = saved[size_t(i)];
            auto* row = new PrinterChoiceRow(QStringLiteral("labelSavedPrinterRow%1").arg(i), false, true, m_savedCard);
            connect(row, &PrinterChoiceRow::clicked, this, [this, entry] { m_controller->selectSavedIpPrinter(entry); });
            connect(row, &PrinterChoiceRow::editClicked, this, [this, i, entry] {
                async::detach(editSavedPrinter(i, entry), QStringLiteral("label printing: edit a saved printer"));
            });
            m_savedCard->addRow(row);
        }
        m_shownSaved = saved;
    }
    m_rowsBuilt = true;
    m_systemCard->setVisible(!system.isEmpty());
    m_savedCard->setVisible(!saved.empty());
    for (int i = 0; i < system.size(); ++i)
        if (auto* row = m_systemCard->findChild<PrinterChoiceRow*>(QStringLiteral("labelSystemPrinterRow%1").arg(i))) {
            row->setTexts(m_controller->systemPrinterTitle(system[i]), system[i].url, t(lp_texts::editPrinter));
            row->setChosen(m_controller->isSystemPrinterSelected(system[i]));
        }
    for (int i = 0; i < int(saved.size()); ++i)
        if (auto* row = m_savedCard->findChild<PrinterChoiceRow*>(QStringLiteral("labelSavedPrinterRow%1").arg(i))) {
            row->setTexts(saved[size_t(i)].name, saved[size_t(i)].ip, t(lp_texts::editPrinter));
            row->setChosen(m_controller->isSavedPrinterSelected(saved[size_t(i)]));
        }
}

QCoro::Task<> LabelPrintSettingsScreen::editSystemPrinter(SystemPrinter printer)
{
    QPointer<LabelPrintSettingsScreen> self(this);
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    LabelPrinterFormOptions options;
    options.entry = m_controller->systemPrinterSheetEntry(printer);
    options.addressFixed = true;
    options.onSave = [controller, printer](const LabelPrinterEntry& edited) {
        if (controller)
            controller->saveSystemPrinterOverlay(printer, edited);
    };
    // The test uses the stored label size, not one picked in the sheet and not saved.
    const QString storedSize = options.entry.labelSizeId;
    options.onTestPrint = [controller, printer, storedSize]() -> QCoro::Task<bool> {
        if (!controller)
            co_return false;
        auto testing = controller->testSystemPrinter(printer, storedSize);
        const bool printed = co_await testing;
        co_return printed;
    };
    auto sheet = showEditLabelPrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (!self || !saved.value_or(false))
        co_return;
    m_controller->reloadLabelOverlays();
    showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
}

QCoro::Task<> LabelPrintSettingsScreen::editSavedPrinter(int index, LabelPrinterEntry entry)
{
    QPointer<LabelPrintSettingsScreen> self(this);
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    auto deleted = std::make_shared<bool>(false);
    LabelPrinterFormOptions options;
    options.entry = entry;
    options.onSave = [controller, index, entry](const LabelPrinterEntry& edited) {
        if (controller)
            controller->saveSavedLabelPrinter(index, entry, edited);
    };
    options.onDelete = [controller, index, entry, deleted] {
        *deleted = true;
        if (controller)
            controller->deleteSavedLabelPrinter(index, entry);
    };
    auto sheet = showEditLabelPrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (self && saved.value_or(false) && !*deleted)
        showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
}

QCoro::Task<> LabelPrintSettingsScreen::addPrinter()
{
    QPointer<LabelPrintSettingsScreen> self(this);
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    LabelPrinterFormOptions options;
    options.adding = true;
    options.onSave = [controller](const LabelPrinterEntry& entry) {
        if (controller)
            controller->addSavedLabelPrinter(entry);
    };
    auto sheet = showEditLabelPrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (!self || !saved.value_or(false))
        co_return;
    m_controller->loadSavedLabelPrinters();
    showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
}

void LabelPrintSettingsScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
