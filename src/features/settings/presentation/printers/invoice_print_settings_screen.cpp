#include "features/settings/presentation/printers/invoice_print_settings_screen.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "features/settings/presentation/printers/invoice_printer_sheet.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_catalog_page_scaffold.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "features/settings/presentation/widgets/settings_switch_block.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

QToolButton* copiesStepButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setFixedSize(36, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

InvoicePrintSettingsScreen::InvoicePrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_controller(new InvoicePrintSettingsController(container, *this, this)),
      m_stack(new QStackedWidget(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("invoicePrintSettingsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("invoicePrintLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("invoicePrintScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 12, 0, 24);
    column->setSpacing(8);

    auto* settingsCard = new PrinterCard(QStringLiteral("invoicePrintCard"), list);
    m_enabled = new SettingsSwitchBlock(QStringLiteral("invoicePrintEnabled"), true, settingsCard);
    connect(m_enabled, &SettingsSwitchBlock::toggled, this, [this](bool on) { m_controller->setPrintEnabled(on); });
    m_autoPrint = new SettingsSwitchBlock(QStringLiteral("invoiceAutoPrint"), false, settingsCard);
    connect(m_autoPrint, &SettingsSwitchBlock::toggled, this,
            [this](bool on) { m_controller->setAutoPrintOnPayment(on); });

    auto* copies = new QWidget(settingsCard);
    copies->setObjectName(QStringLiteral("invoiceCopiesRow"));
    auto* copiesColumn = new QVBoxLayout(copies);
    copiesColumn->setContentsMargins(16, 12, 16, 12);
    copiesColumn->setSpacing(4);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->setSpacing(8);
    auto* copiesTexts = new QVBoxLayout;
    copiesTexts->setSpacing(4);
    m_copiesTitle = new QLabel(copies);
    m_copiesTitle->setObjectName(QStringLiteral("invoiceCopiesTitle"));
    m_copiesTitle->setWordWrap(true);
    m_copiesSubtitle = new QLabel(copies);
    m_copiesSubtitle->setObjectName(QStringLiteral("invoiceCopiesSubtitle"));
    m_copiesSubtitle->setWordWrap(true);
    copiesTexts->addWidget(m_copiesTitle);
    copiesTexts->addWidget(m_copiesSubtitle);
    copiesRow->addLayout(copiesTexts, 1);
    m_minus = copiesStepButton(QStringLiteral("invoiceCopiesMinus"), QStringLiteral("−"), copies);
    m_count = new QLabel(copies);
    m_count->setObjectName(QStringLiteral("invoiceCopiesCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMinimumWidth(36);
    m_plus = copiesStepButton(QStringLiteral("invoiceCopiesPlus"), QStringLiteral("+"), copies);
    connect(m_minus, &QToolButton::clicked, this, [this] { m_controller->decreaseCopies(); });
    connect(m_plus, &QToolButton::clicked, this, [this] { m_controller->increaseCopies(); });
    copiesRow->addWidget(m_minus, 0, Qt::AlignVCenter);
    copiesRow->addWidget(m_count, 0, Qt::AlignVCenter);
    copiesRow->addWidget(m_plus, 0, Qt::AlignVCenter);
    copiesColumn->addLayout(copiesRow);
    m_useBackOffice = new QPushButton(copies);
    m_useBackOffice->setObjectName(QStringLiteral("invoiceCopiesUseBackOffice"));
    m_useBackOffice->setFlat(true);
    m_useBackOffice->setCursor(Qt::PointingHandCursor);
    connect(m_useBackOffice, &QPushButton::clicked, this, [this] { m_controller->useBackOfficeCopies(); });
    copiesColumn->addWidget(m_useBackOffice, 0, Qt::AlignRight);

    settingsCard->addRow(m_enabled);
    settingsCard->addRow(m_autoPrint);
    settingsCard->addRow(copies);
    column->addWidget(settingsCard);

    m_printerHeader = new PrinterSectionLabel(QStringLiteral("invoicePrinterHeader"), list);
    column->addSpacing(8);
    column->addWidget(m_printerHeader);
    m_printersLoading = new ProgressRing(28, 3, list);
    m_printersLoading->setObjectName(QStringLiteral("invoicePrintersLoading"));
    column->addWidget(m_printersLoading, 0, Qt::AlignHCenter);
    m_printersError = new QLabel(list);
    m_printersError->setObjectName(QStringLiteral("invoicePrintersError"));
    m_printersError->setWordWrap(true);
    m_printersError->setContentsMargins(16, 0, 16, 0);
    column->addWidget(m_printersError);
    m_noPrinters = new QLabel(list);
    m_noPrinters->setObjectName(QStringLiteral("invoiceNoPrinters"));
    m_noPrinters->setWordWrap(true);
    m_noPrinters->setContentsMargins(16, 0, 16, 0);
    column->addWidget(m_noPrinters);
    m_systemCard = new PrinterCard(QStringLiteral("systemPrintersList"), list);
    column->addWidget(m_systemCard);
    auto* refreshCard = new PrinterCard(QStringLiteral("invoiceRefreshCard"), list);
    m_refresh = new SettingsLinkRow(refreshCard);
    m_refresh->setObjectName(QStringLiteral("invoiceRefreshPrinters"));
    connect(m_refresh, &SettingsLinkRow::clicked, this, [this] {
        async::detach(m_controller->fetchSystemPrinters(), QStringLiteral("receipt printing: refresh printers"));
    });
    refreshCard->addRow(m_refresh);
    column->addWidget(refreshCard);
    m_savedCard = new PrinterCard(QStringLiteral("savedPrintersList"), list);
    column->addWidget(m_savedCard);
    auto* addCard = new PrinterCard(QStringLiteral("invoiceAddCard"), list);
    m_add = new SettingsLinkRow(addCard);
    m_add->setObjectName(QStringLiteral("invoiceAddPrinter"));
    connect(m_add, &SettingsLinkRow::clicked, this,
            [this] { async::detach(addPrinter(), QStringLiteral("receipt printing: add a printer")); });
    addCard->addRow(m_add);
    column->addWidget(addCard);
    column->addStretch(1);
    scroll->setWidget(list);

    m_scaffold = new SettingsCatalogPageScaffold(QStringLiteral("invoicePrintPage"), scroll, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    m_stack->addWidget(loading);
    m_stack->addWidget(m_scaffold);

    connect(m_controller, &InvoicePrintSettingsController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    m_consumer.renderNow();
    QPointer<InvoicePrintSettingsController> controller(m_controller);
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->load(), QStringLiteral("receipt printing: load"));
    });
}

InvoicePrintSettingsScreen::~InvoicePrintSettingsScreen()
{
    m_controller->close();
}

void InvoicePrintSettingsScreen::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

void InvoicePrintSettingsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    // The store's parameters are read at each render; a session change renders again.
    m_consumer.watch(sessionManagerProvider);
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    m_scaffold->setTexts(t(rp_texts::pageTitle), t(rp_texts::back));
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);

    const InvoicePrintSettingsSnapshot& snap = m_controller->snapshot();
    m_enabled->setTexts(t(rp_texts::printEnabled), t(rp_texts::printEnabledSubtitle));
    m_enabled->setChecked(snap.invoicePrintEnabled);
    m_autoPrint->setTexts(t(rp_texts::autoPrint));
    m_autoPrint->setChecked(snap.autoPrintOnPayment);

    m_copiesTitle->setText(t(rp_texts::copies));
    m_copiesTitle->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    m_copiesTitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    m_copiesSubtitle->setText(m_controller->hasDeviceCopyCount()
                                  ? t(rp_texts::copiesDeviceOnly)
                                        + QString::number(m_controller->backOfficeCopyCount().value_or(1))
                                        + QStringLiteral(")")
                                  : t(rp_texts::copiesFollowBackOffice));
    m_copiesSubtitle->setFont(QtThemeStyle::font(typo.bodySmall, font()));
    m_copiesSubtitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    m_count->setText(QString::number(m_controller->shownCopyCount()));
    QFont countFont = QtThemeStyle::font(typo.titleMedium, font());
    countFont.setWeight(QFont::DemiBold);
    m_count->setFont(countFont);
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    const QString stepStyle =
        QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 18px; color: %2; font-size: 18px; "
                       "background: transparent; }"
                       "QToolButton:focus { border: 2px solid %2; }"
                       "QToolButton:disabled { color: %3; border-color: %3; }")
            .arg(QtThemeStyle::css(colors.border), QtThemeStyle::css(colors.primary),
                 QtThemeStyle::css(colors.textDisabled));
    m_minus->setStyleSheet(stepStyle);
    m_plus->setStyleSheet(stepStyle);
    m_minus->setToolTip(t(rp_texts::decreaseCopies));
    m_plus->setToolTip(t(rp_texts::increaseCopies));
    m_minus->setEnabled(m_controller->canDecreaseCopies());
    m_plus->setEnabled(m_controller->canIncreaseCopies());
    m_useBackOffice->setText(t(rp_texts::useBackOffice));
    m_useBackOffice->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 8px; }"
                                                  "QPushButton:focus { text-decoration: underline; }")
                                       .arg(QtThemeStyle::css(colors.primary)));
    m_useBackOffice->setVisible(m_controller->hasDeviceCopyCount());

    renderPrinters(t);
}

void InvoicePrintSettingsScreen::renderPrinters(const AppLocalizations& t)
{
    const SettingsColors colors = SettingsColors::current();
    const AppColors app = AppThemeData::current().colors();
    const AppTypography typo = AppThemeData::current().typo();
    m_printerHeader->setSectionText(t(rp_texts::selectPrinter));
    const QList<SystemPrinter>& system = m_controller->systemPrinters();
    const bool loading = m_controller->isLoadingSystemPrinters();
    m_printersLoading->setVisible(loading && system.isEmpty());
    const std::optional<TextPair> error = m_controller->systemPrintersError();
    m_printersError->setVisible(error.has_value());
    if (error)
        m_printersError->setText(t(*error));
    m_printersError->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_printersError->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(app.error)));
    m_noPrinters->setVisible(!loading && system.isEmpty() && !error);
    m_noPrinters->setText(t(rp_texts::noPrinters));
    m_noPrinters->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_noPrinters->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    m_refresh->setText(t(rp_texts::refreshPrinters));
    m_refresh->setEnabled(!loading);
    m_add->setText(t(rp_texts::addPrinter));

    const std::vector<InvoicePrinterEntry>& saved = m_controller->savedPrinters();
    if (!m_rowsBuilt || system != m_shownSystem) {
        m_systemCard->clearRows();
        for (int i = 0; i < system.size(); ++i) {
            const SystemPrinter printer = system[i];
            auto* row = new PrinterChoiceRow(QStringLiteral("systemPrinterRow%1").arg(i), false, true, m_systemCard);
            connect(row, &PrinterChoiceRow::clicked, this, [this, printer] { m_controller->selectSystemPrinter(printer); });
            connect(row, &PrinterChoiceRow::editClicked, this, [this, printer] {
                async::detach(editSystemPrinter(printer), QStringLiteral("receipt printing: edit a system printer"));
            });
            m_systemCard->addRow(row);
        }
        m_shownSystem = system;
    }
    if (!m_rowsBuilt || saved != m_shownSaved) {
        m_savedCard->clearRows();
        for (int i = 0; i < int(saved.size()); ++i) {
            const InvoicePrinterEntry entry = saved[size_t(i)];
            auto* row = new PrinterChoiceRow(QStringLiteral("savedPrinterRow%1").arg(i), true, true, m_savedCard);
            connect(row, &PrinterChoiceRow::clicked, this, [this, entry] { m_controller->selectSavedPrinter(entry); });
            connect(row, &PrinterChoiceRow::editClicked, this, [this, i, entry] {
                async::detach(editSavedPrinter(i, entry), QStringLiteral("receipt printing: edit a saved printer"));
            });
            m_savedCard->addRow(row);
        }
        m_shownSaved = saved;
    }
    m_rowsBuilt = true;
    m_systemCard->setVisible(!system.isEmpty());
    m_savedCard->setVisible(!saved.empty());
    for (int i = 0; i < system.size(); ++i)
        if (auto* row = m_systemCard->findChild<PrinterChoiceRow*>(QStringLiteral("systemPrinterRow%1").arg(i))) {
            row->setTexts(system[i].name, system[i].url, t(rp_texts::editPrinter));
            row->setChosen(m_controller->isSystemPrinterSelected(system[i]));
        }
    for (int i = 0; i < int(saved.size()); ++i)
        if (auto* row = m_savedCard->findChild<PrinterChoiceRow*>(QStringLiteral("savedPrinterRow%1").arg(i))) {
            row->setTexts(saved[size_t(i)].name, saved[size_t(i)].ip, t(rp_texts::editPrinter));
            row->setChosen(m_controller->isSavedPrinterSelected(saved[size_t(i)]));
        }
}

QCoro::Task<> InvoicePrintSettingsScreen::editSystemPrinter(SystemPrinter printer)
{
    QPointer<InvoicePrintSettingsScreen> self(this);
    const QString code = m_controller->paperSizeCodeForSelection(printer.url);
    InvoicePrinterSheetOptions options;
    options.accountKey = m_controller->accountKey();
    options.title = rp_texts::editPrinter;
    options.allowNonIpAddress = true;
    options.initialPrinter = InvoicePrinterEntry{printer.name, printer.url, paperWidthMmFromUiCode(code), code};
    QPointer<InvoicePrintSettingsController> controller(m_controller);
    options.onSavePrinter = [controller, printer](const InvoicePrinterEntry& edited) {
        if (controller)
            controller->saveSystemPrinterPaper(printer, edited.paperSizeCode);
    };
    auto sheet = showAddInvoicePrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (self && saved.value_or(false))
        showSnackBar(AppLocalizations::of()(rp_texts::printerSaved));
}

QCoro::Task<> InvoicePrintSettingsScreen::addPrinter()
{
    QPointer<InvoicePrintSettingsScreen> self(this);
    InvoicePrinterSheetOptions options;
    options.accountKey = m_controller->accountKey();
    auto sheet = showAddInvoicePrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (!self || !saved.value_or(false))
        co_return;
    m_controller->reloadSavedPrinters();
    showSnackBar(AppLocalizations::of()(rp_texts::printerSaved));
}

QCoro::Task<> InvoicePrintSettingsScreen::editSavedPrinter(int index, InvoicePrinterEntry entry)
{
    QPointer<InvoicePrintSettingsScreen> self(this);
    QPointer<InvoicePrintSettingsController> controller(m_controller);
    auto deleted = std::make_shared<bool>(false);
    InvoicePrinterSheetOptions options;
    options.accountKey = m_controller->accountKey();
    options.title = rp_texts::editPrinter;
    options.initialPrinter = entry;
    options.onSavePrinter = [controller, index, entry](const InvoicePrinterEntry& edited) {
        if (controller)
            controller->saveSavedPrinter(index, entry, edited);
    };
    options.onDeletePrinter = [controller, index, entry, deleted] {
        *deleted = true;
        if (controller)
            controller->deleteSavedPrinter(index, entry);
    };
    auto sheet = showAddInvoicePrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (self && saved.value_or(false) && !*deleted)
        showSnackBar(AppLocalizations::of()(rp_texts::printerSaved));
}

void InvoicePrintSettingsScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
