/*
 * Builds the receipt printing page and keeps it in step with its controller. The constructor makes
 * the settings card without texts and wires each control to a controller call; renderSettings()
 * then fills in texts, colours and values from the controller's snapshot, so the widgets hold no
 * settings of their own. The three coroutines open the printer sheet for a system printer, a new
 * printer or a saved one, and wait for its answer. The page may be destroyed during that wait, so
 * they hold guarded pointers and test them before touching the page again.
 */
#include "features/settings/presentation/printers/invoice_print_settings_screen.h"

#include "core/account/session_providers.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "features/settings/presentation/printers/invoice_printer_sheet.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_switch_block.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

// The colours are left to renderSettings, whose 18px corner radius is half of the fixed 36px side
// and so draws a circle; change the two together. Strong focus lets the button take focus by click
// as well as by Tab.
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

// A free function because the result goes to the base class constructor, which runs before the
// members of the screen exist.
PrinterSettingsPageLook receiptPageLook()
{
    return {.prefix = QStringLiteral("invoice"), .listPrefix = QString(), .logName = QStringLiteral("receipt printing"),
            .texts = {rp_texts::pageTitle, rp_texts::selectPrinter, rp_texts::addPrinter, rp_texts::editPrinter},
            .gaps = {.spacing = 8, .headerAbove = 8}, .saysNoPrinters = true, .savedRowsWithIcon = true};
}

}  // namespace

// The screen hands itself to the controller as its view while still under construction. The base
// part is complete by then, but the widget members below are still null, so the controller must
// not cause a render from its constructor.
InvoicePrintSettingsScreen::InvoicePrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : PrinterSettingsPage(container, router, receiptPageLook(), parent),
      m_controller(new InvoicePrintSettingsController(container, *this, this))
{
    QWidget* list = listWidget();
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
    // The stretch gives the spare width to the texts, which wrap, and keeps the stepper at its own
    // size at the end of the row.
    copiesRow->addLayout(copiesTexts, 1);
    m_minus = copiesStepButton(QStringLiteral("invoiceCopiesMinus"), QStringLiteral("−"), copies);
    m_count = new QLabel(copies);
    m_count->setObjectName(QStringLiteral("invoiceCopiesCount"));
    m_count->setAlignment(Qt::AlignCenter);
    // A minimum width keeps the minus button from shifting when the count goes from one digit to
    // two, such as from 9 to 10.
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
    // Comes last because renderSettings uses the widgets made above without null checks, so they
    // must all exist before the page is built and can render.
    build(m_controller, settingsCard);
}

// Texts, fonts and colours are set anew at each render and not in the constructor, so a change of
// language or theme shows with the next one.
void InvoicePrintSettingsScreen::renderSettings(const AppLocalizations& t)
{
    // The store's parameters are read at each render; a session change renders again.
    m_consumer.watch(sessionManagerProvider);
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();

    const InvoicePrintSettingsSnapshot& snap = m_controller->snapshot();
    m_enabled->setTexts(t(rp_texts::printEnabled), t(rp_texts::printEnabledSubtitle));
    // The state comes from the snapshot, not from the last tap. When a change could not be stored
    // the snapshot still has the old value, and this puts the switch back.
    m_enabled->setChecked(snap.invoicePrintEnabled);
    m_autoPrint->setTexts(t(rp_texts::autoPrint));
    m_autoPrint->setChecked(snap.autoPrintOnPayment);

    m_copiesTitle->setText(t(rp_texts::copies));
    m_copiesTitle->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    m_copiesTitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    // With a device count the subtitle also names the back office's number, so the user sees what
    // giving up the device count would lead to. When the back office has none, 1 is shown and the
    // text ends in "1)". The closing bracket is added here, so the translated text must not have
    // one.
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
    // One call fills all three places, and %2 and %3 are each used more than once. The focus
    // border is wider, not another colour, so keyboard focus can be told from the plain state.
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
    // The same conditions guard the controller's step methods, so a button is disabled exactly
    // when its press would do nothing: minus at 1, plus at 99.
    m_minus->setEnabled(m_controller->canDecreaseCopies());
    m_plus->setEnabled(m_controller->canIncreaseCopies());
    m_useBackOffice->setText(t(rp_texts::useBackOffice));
    m_useBackOffice->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 8px; }"
                                                  "QPushButton:focus { text-decoration: underline; }")
                                       .arg(QtThemeStyle::css(colors.primary)));
    // Shown only while there is a device count, since there is otherwise nothing to clear.
    m_useBackOffice->setVisible(m_controller->hasDeviceCopyCount());
}

// The printer is taken by value because the coroutine is suspended while the sheet is open; a
// reference into the page's list could be left dangling by a refresh in that time.
QCoro::Task<> InvoicePrintSettingsScreen::editSystemPrinter(SystemPrinter printer)
{
    QPointer<InvoicePrintSettingsScreen> self(this);
    const QString code = m_controller->paperSizeCodeForSelection(printer.url);
    InvoicePrinterSheetOptions options;
    options.accountKey = m_controller->accountKey();
    options.title = rp_texts::editPrinter;
    // The printer's URL is put in the sheet's address field below, and it need not be an IP
    // address.
    options.allowNonIpAddress = true;
    // The sheet works on a saved-printer entry, so the system printer is dressed up as one. The
    // paper width in millimetres is derived from the same code, which keeps the two in agreement.
    options.initialPrinter = InvoicePrinterEntry{printer.name, printer.url, paperWidthMmFromUiCode(code), code};
    QPointer<InvoicePrintSettingsController> controller(m_controller);
    // Only the paper code is taken from the edited entry. The choice is made with the captured
    // printer, so a name or address typed in the sheet does not change it.
    options.onSavePrinter = [controller, printer](const InvoicePrinterEntry& edited) {
        if (controller)
            controller->saveSystemPrinterPaper(printer, edited.paperSizeCode);
    };
    auto sheet = showAddInvoicePrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    // An empty answer counts as not saved, so a sheet closed without saving shows no message.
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
    // The guard is tested first: once the page is gone, m_controller can no longer be read through
    // it.
    if (!self || !saved.value_or(false))
        co_return;
    // No save callback was given to the sheet, so the controller has not seen the new printer and
    // must read the saved list again.
    m_controller->reloadSavedPrinters();
    showSnackBar(AppLocalizations::of()(rp_texts::printerSaved));
}

QCoro::Task<> InvoicePrintSettingsScreen::editSavedPrinter(int index)
{
    const std::optional<InvoicePrinterEntry> shown = m_controller->savedPrinterAt(index);
    // The row may no longer exist by the time the edit starts, and then no sheet opens.
    if (!shown)
        co_return;
    // A copy of the entry as it was shown. It goes to the controller together with the index, so
    // the printer can still be found by its values when the stored list has moved: see
    // locateSavedPrinter.
    const InvoicePrinterEntry entry = *shown;
    QPointer<InvoicePrintSettingsScreen> self(this);
    QPointer<InvoicePrintSettingsController> controller(m_controller);
    // Shared between the delete callback, which is moved into the sheet's options, and this
    // coroutine, which reads it afterwards. A captured reference would depend on this frame
    // outliving the callback.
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
    // The flag keeps a deletion from being announced as a save, should the sheet answer true for
    // it too.
    if (self && saved.value_or(false) && !*deleted)
        showSnackBar(AppLocalizations::of()(rp_texts::printerSaved));
}

}  // namespace brix
