/*
 * Builds the label printing page on the shared printer page: a card with four switches, and the
 * sheets that edit or add a printer. A toggle goes to the controller, and its value comes back
 * through renderSettings from the watched provider, so the switches display provider state. The
 * sheet methods are coroutines that hand the sheet callbacks for storing, wait for its result, and
 * then touch the page only if it still exists.
 */
#include "features/settings/presentation/printers/label_print_settings_screen.h"

#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/printers/label_printer_sheet.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_switch_block.h"

#include <QBoxLayout>
#include <QLabel>

namespace brix {

namespace rp_texts = receipt_printer_texts;
namespace lp_texts = label_printer_texts;

namespace {

PrinterSettingsPageLook labelPageLook()
{
    return {.prefix = QStringLiteral("label"), .listPrefix = QStringLiteral("label"), .logName = QStringLiteral("label printing"),
            .texts = {lp_texts::pageTitle, lp_texts::selectPrinter, lp_texts::addPrinter, lp_texts::editPrinter},
            .gaps = {.headerAbove = 16, .headerBelow = 8, .errorBottom = 8, .cards = 8}, .savedBeforeRefresh = true};
}

}  // namespace

LabelPrintSettingsScreen::LabelPrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : PrinterSettingsPage(container, router, labelPageLook(), parent),
      m_controller(new LabelPrintSettingsPageController(container, *this, this))
{
    // The controller takes this page both as its view and as its QObject parent, so it lives no
    // longer than the page.
    QWidget* list = listWidget();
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
    // Called here and not from the base constructor, because that one runs before m_controller and
    // the switches exist.
    build(m_controller, switches);
}

void LabelPrintSettingsScreen::renderSettings(const AppLocalizations& t)
{
    // Switches follow the provider: a save or a session change renders again.
    const LabelPrintSettingsSnapshot snap = m_consumer.watch(labelPrintSettingsProvider);
    // Read on each render, so the label colours set below follow the theme in force at that
    // moment.
    const SettingsColors colors = SettingsColors::current();
    m_enabled->setTexts(t(lp_texts::enabled), t(lp_texts::enabledSubtitle));
    m_enabled->setChecked(snap.labelPrintEnabled);
    // These three depend on the main switch and get the same treatment, so they share one table; a
    // new dependent switch needs only a row here.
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
        // Turning label printing off disables the row but leaves its tick: with labelPrintEnabled
        // false and printWithLogo true, the logo switch is shown on and greyed.
        row.block->setEnabled(on);
        // The labels are found by object name: "labelPrintWithLogoBlock" loses its last five
        // characters and leads to "labelPrintWithLogoTitle" and "labelPrintWithLogoSubtitle". The
        // block's name must keep that ending; a label that is not found is skipped.
        const QString prefix = row.block->objectName().chopped(int(qstrlen("Block")));
        // The colour is set in both states, since a label greyed while printing was off has to get
        // its normal colour back.
        if (auto* title = row.block->findChild<QLabel*>(prefix + QStringLiteral("Title")))
            title->setStyleSheet(
                QStringLiteral("color: %1;").arg(QtThemeStyle::css(on ? colors.text : colors.textDisabled)));
        if (auto* subtitle = row.block->findChild<QLabel*>(prefix + QStringLiteral("Subtitle")))
            subtitle->setStyleSheet(
                QStringLiteral("color: %1;").arg(QtThemeStyle::css(on ? colors.textSecondary : colors.textDisabled)));
    }
}

QCoro::Task<> LabelPrintSettingsScreen::editSystemPrinter(SystemPrinter printer)
{
    // The page can close while the sheet is open. QPointer turns null when its object is
    // destroyed, so self guards the code after the wait, and the callbacks hold their own pointer
    // to the controller.
    QPointer<LabelPrintSettingsScreen> self(this);
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    LabelPrinterFormOptions options;
    options.entry = m_controller->systemPrinterSheetEntry(printer);
    // An overlay has no address to store; the printer stays tied to its url.
    options.addressFixed = true;
    options.onSave = [controller, printer](const LabelPrinterEntry& edited) {
        if (controller)
            controller->saveSystemPrinterOverlay(printer, edited);
    };
    // The test uses the stored label size, not one picked in the sheet and not saved.
    const QString storedSize = options.entry.labelSizeId;
    // The captures are read only before the co_await. A lambda coroutine keeps them in the
    // closure, not in its own frame, so code after the wait must not rely on them.
    options.onTestPrint = [controller, printer, storedSize]() -> QCoro::Task<bool> {
        if (!controller)
            co_return false;
        auto testing = controller->testSystemPrinter(printer, storedSize);
        const bool printed = co_await testing;
        co_return printed;
    };
    auto sheet = showEditLabelPrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    // A sheet that ends without a result counts as not saved. self is tested first because
    // m_controller belongs to the page.
    if (!self || !saved.value_or(false))
        co_return;
    // The save callback wrote the overlay to storage only, so the titles need this reload to show
    // a changed name.
    m_controller->reloadLabelOverlays();
    showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
}

QCoro::Task<> LabelPrintSettingsScreen::editSavedPrinter(int index)
{
    const std::optional<LabelPrinterEntry> shown = m_controller->savedPrinterAt(index);
    if (!shown)
        co_return;
    // The entry as it was shown travels with the index into both callbacks, so the controller can
    // tell which printer was meant even if the stored list has shifted.
    const LabelPrinterEntry entry = *shown;
    QPointer<LabelPrintSettingsScreen> self(this);
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    // Shared ownership lets the delete callback and this coroutine see one flag. A copy captured
    // by value would not carry the change back, and a reference could outlive the frame.
    auto deleted = std::make_shared<bool>(false);
    LabelPrinterFormOptions options;
    options.entry = entry;
    options.onSave = [controller, index, entry](const LabelPrinterEntry& edited) {
        if (controller)
            controller->saveSavedPrinter(index, entry, edited);
    };
    options.onDelete = [controller, index, entry, deleted] {
        *deleted = true;
        if (controller)
            controller->deleteSavedPrinter(index, entry);
    };
    auto sheet = showEditLabelPrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    // A deletion must not be reported as a save, so the flag suppresses the message even when the
    // sheet returns true.
    if (self && saved.value_or(false) && !*deleted)
        showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
}

QCoro::Task<> LabelPrintSettingsScreen::addPrinter()
{
    QPointer<LabelPrintSettingsScreen> self(this);
    QPointer<LabelPrintSettingsPageController> controller(m_controller);
    LabelPrinterFormOptions options;
    options.adding = true;
    // There is no index or earlier entry to match here: the callback only appends to storage, and
    // the new row appears with the reload after the sheet closes.
    options.onSave = [controller](const LabelPrinterEntry& entry) {
        if (controller)
            controller->addSavedLabelPrinter(entry);
    };
    auto sheet = showEditLabelPrinterSheet(this, m_container, std::move(options));
    const std::optional<bool> saved = co_await sheet;
    if (!self || !saved.value_or(false))
        co_return;
    m_controller->reloadSavedPrinters();
    showSnackBar(AppLocalizations::of()(lp_texts::printerSaved));
}

}  // namespace brix
