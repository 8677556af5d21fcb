/*
 * Shows the sheet in which a receipt printer is added or edited, with its name, address, paper
 * size, a test print and, when allowed, deletion. The constructor builds the form from the options
 * held by the sheet's controller; edits go to that controller as they are typed, and its changed()
 * signal leads back to render(). Only the paper marks and the test button follow the controller
 * after that, so the two text fields are filled once and then belong to the user.
 * showAddInvoicePrinterSheet() opens the sheet and hands its answer to the awaiting caller.
 */
#include "features/settings/presentation/printers/invoice_printer_sheet.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

// The code is read with fromLatin1, so it must stay plain Latin text; the title may hold any
// characters.
struct SheetPaperRow {
    const char* code;
    TextPair title;
};

// The rows appear in this order. The codes are compared with the controller's paper code as plain
// strings, so a code spelled differently here would leave its row unmarked.
const SheetPaperRow kSheetPaperRows[] = {
    {"K58", TextPair::same("K58")},
    {"K80", TextPair::same("K80")},
    {"A4", TextPair::same("A4")},
    {"A5_PORTRAIT", TextPair::same("A5 in dọc")},
    {"A5_LANDSCAPE", TextPair::same("A5 in ngang")},
};

}  // namespace

// The options are moved into the controller, so the rest of the constructor must read them back
// through m_controller->options().
InvoicePrinterSheet::InvoicePrinterSheet(QWidget* window, ProviderContainer& container,
                                         InvoicePrinterSheetOptions options)
    : PrinterSheetFrame(window, QStringLiteral("invoicePrinterSheet")),
      m_controller(new InvoicePrinterSheetController(container.read(invoicePrintServicesProvider).settings,
                                                     container.read(invoicePrinterTestPrintOptionsProvider),
                                                     std::move(options), *this, this))
{
    QWidget* sheetPanel = panel();
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    const AppTypography typo = theme.typo();
    const SettingsColors colors = SettingsColors::current();
    const QString textCss = QtThemeStyle::css(colors.text);

    auto* column = new QVBoxLayout(sheetPanel);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 16, 8);
    m_close = new QToolButton(sheetPanel);
    m_close->setObjectName(QStringLiteral("invoicePrinterSheetClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(GlyphIcon::icon(Glyph::close, colors.text, 22));
    m_close->setIconSize(QSize(22, 22));
    m_close->setFixedSize(40, 40);
    m_close->setToolTip(t(rp_texts::close));
    // Closing with no value tells the caller that the sheet was dismissed, which it treats as
    // nothing saved.
    connect(m_close, &QToolButton::clicked, this, [this] { close(std::nullopt); });
    const InvoicePrinterSheetOptions& given = m_controller->options();
    // Without a title of its own the sheet is taken to be adding a printer.
    m_title = new QLabel(t(given.title.value_or(rp_texts::addPrinter)), sheetPanel);
    m_title->setObjectName(QStringLiteral("invoicePrinterSheetTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont titleFont = QtThemeStyle::font(typo.titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(textCss));
    m_save = new QPushButton(t(rp_texts::save), sheetPanel);
    m_save->setObjectName(QStringLiteral("invoicePrinterSheetSave"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 8px; "
                                         "padding: 6px 16px; background: transparent; }"
                                         "QPushButton:focus { border-width: 2px; }")
                              .arg(QtThemeStyle::css(colors.primary)));
    connect(m_save, &QPushButton::clicked, this, [this] { m_controller->save(); });
    header->addWidget(m_close);
    header->addWidget(m_title, 1);
    header->addWidget(m_save);
    column->addLayout(header);
    // The extra 8 is the column's top margin set above. The sum is kept for wantedHeight, so the
    // margin and this number have to change together.
    m_headerHeight = header->sizeHint().height() + 8;

    // Made without a parent, because it goes into the scroll area further down. It is also kept in
    // m_body, whose size hint wantedHeight needs.
    auto* body = new QWidget;
    m_body = body;
    body->setAutoFillBackground(false);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 4, 16, 16);
    bodyColumn->setSpacing(8);

    auto* fields = new PrinterCard(QStringLiteral("invoicePrinterSheetFields"), body);
    const QString fieldCss = QStringLiteral("QLineEdit { border: none; background: transparent; color: %1; "
                                            "padding: 12px 14px; }")
                                 .arg(textCss);
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("invoicePrinterSheetName"));
    m_name->setPlaceholderText(t(rp_texts::printerName));
    // Both fields are filled before their textChanged signals are connected, so the initial values
    // are not sent back to the controller they came from.
    m_name->setText(m_controller->name());
    m_name->setStyleSheet(fieldCss);
    m_name->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    m_ip = new QLineEdit(fields);
    m_ip->setObjectName(QStringLiteral("invoicePrinterSheetIp"));
    m_ip->setPlaceholderText(t(rp_texts::ipAddress));
    // Limits typing to digits and dots and does not ask for a complete address. Text set by code
    // is not held back by the validator, so the URL of a system printer still appears in the
    // field.
    m_ip->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_ip));
    m_ip->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_ip->setText(m_controller->ip());
    m_ip->setStyleSheet(fieldCss);
    m_ip->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setName(text); });
    connect(m_ip, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setIp(text); });
    // Enter moves from the name to the address and saves from there, so a printer can be entered
    // without leaving the keyboard.
    connect(m_name, &QLineEdit::returnPressed, m_ip, [this] { m_ip->setFocus(); });
    connect(m_ip, &QLineEdit::returnPressed, this, [this] { m_controller->save(); });
    fields->addRow(m_name);
    fields->addRow(m_ip);
    bodyColumn->addWidget(fields);

    m_paperHeader = new PrinterSectionLabel(QStringLiteral("invoicePrinterSheetPaperHeader"), body);
    m_paperHeader->setSectionText(t(rp_texts::selectPaper));
    bodyColumn->addSpacing(4);
    bodyColumn->addWidget(m_paperHeader);
    auto* papers = new PrinterCard(QStringLiteral("invoicePrinterSheetPapers"), body);
    for (const SheetPaperRow& paper : kSheetPaperRows) {
        const QString code = QString::fromLatin1(paper.code);
        auto* row = new PrinterChoiceRow(QStringLiteral("invoicePrinterSheetPaper_") + code, false, false, papers);
        row->setTexts(t(paper.title), QString());
        // The code travels with the row so that render can match it without relying on the order
        // of the table.
        row->setProperty("paperCode", code);
        // The code is captured by value, since the loop variable is gone by the time the row is
        // clicked.
        connect(row, &PrinterChoiceRow::clicked, this, [this, code] { m_controller->setPaperSizeCode(code); });
        papers->addRow(row);
        m_paperRows.append(row);
    }
    bodyColumn->addWidget(papers);

    m_test = new QPushButton(t(rp_texts::testPrint), body);
    m_test->setObjectName(QStringLiteral("invoicePrinterSheetTest"));
    m_test->setCursor(Qt::PointingHandCursor);
    m_test->setMinimumHeight(40);
    m_test->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 8px 16px; }"
                                         "QPushButton:focus { text-decoration: underline; }")
                              .arg(QtThemeStyle::css(colors.primary)));
    // A layout on the button itself places the ring in its middle, over the spot of the label.
    // render() blanks the label while the ring is visible, so they do not overlap.
    auto* testLayout = new QHBoxLayout(m_test);
    testLayout->setContentsMargins(0, 0, 0, 0);
    m_testRing = new ProgressRing(18, 2.5, m_test);
    m_testRing->setObjectName(QStringLiteral("invoicePrinterSheetTestProgress"));
    m_testRing->setColor(colors.primary);
    m_testRing->hide();
    testLayout->addWidget(m_testRing, 0, Qt::AlignCenter);
    connect(m_test, &QPushButton::clicked, this, [this] {
        // The test print is a coroutine and a click handler cannot wait for it, so it is detached
        // and the sheet stays usable while it runs.
        async::detach(m_controller->testPrint(), QStringLiteral("receipt printer sheet: test print"));
    });
    bodyColumn->addSpacing(8);
    bodyColumn->addWidget(m_test, 0, Qt::AlignHCenter);

    // Without permission to delete no button is made, and the tab order below has to test m_delete
    // for that reason.
    if (m_controller->canDelete()) {
        bodyColumn->addWidget(new SettingsDivider(body));
        m_delete = new QPushButton(t(rp_texts::deletePrinter), body);
        m_delete->setObjectName(QStringLiteral("invoicePrinterSheetDelete"));
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setMinimumHeight(40);
        m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 8px 16px; }"
                                               "QPushButton:focus { text-decoration: underline; }")
                                    .arg(QtThemeStyle::css(theme.colors().error)));
        connect(m_delete, &QPushButton::clicked, this, [this] { m_controller->remove(); });
        bodyColumn->addWidget(m_delete, 0, Qt::AlignHCenter);
    }
    bodyColumn->addStretch(1);
    // Only the body scrolls. The header stays outside it, so the close and save buttons remain in
    // view on a low window.
    column->addWidget(bodyScroll(body), 1);

    // Each call places its second widget right after its first, so the chain is built from front
    // to back: close, name, address, the paper rows, test, delete if present, save. Save comes
    // last although it stands in the header, so the keyboard reaches it after the whole form. A
    // new control has to be linked in at its place through `previous`.
    setTabOrder(m_close, m_name);
    setTabOrder(m_name, m_ip);
    QWidget* previous = m_ip;
    for (PrinterChoiceRow* row : m_paperRows) {
        setTabOrder(previous, row);
        previous = row;
    }
    setTabOrder(previous, m_test);
    previous = m_test;
    if (m_delete) {
        setTabOrder(previous, m_delete);
        previous = m_delete;
    }
    setTabOrder(previous, m_save);

    connect(m_controller, &InvoicePrinterSheetController::changed, this, [this] { render(); });
    // Rendered once by hand before opening, because changed() has not been emitted yet and no
    // paper row would be marked.
    render();
    open();
    // Focus goes to the name once the sheet is open, so typing can start at once.
    m_name->setFocus();
}

// Paper rows behave as a group with one choice: each is compared with the controller's code, so
// marking one clears the others. A code that matches no row leaves them all unmarked.
void InvoicePrinterSheet::render()
{
    for (PrinterChoiceRow* row : m_paperRows)
        row->setChosen(row->property("paperCode").toString() == m_controller->paperSizeCode());
    const bool sending = m_controller->isSendingTest();
    // Disabled while a test is being sent, so that a second click cannot start another one.
    m_test->setEnabled(!sending);
    m_test->setText(sending ? QString() : AppLocalizations::of()(rp_texts::testPrint));
    m_testRing->setVisible(sending);
}

// The height at which the body fits without scrolling. With a header height of 60 and a body hint
// of 400 it is 60 + 400 + 16 = 476. The header part was measured in the constructor, while the
// body is measured at each call.
int InvoicePrinterSheet::wantedHeight() const
{
    return m_headerHeight + m_body->sizeHint().height() + 16;
}

QCoro::Task<std::optional<bool>> showAddInvoicePrinterSheet(QWidget* host, ProviderContainer& container,
                                                            InvoicePrinterSheetOptions options)
{
    // Without a host there is no window to show the sheet on, and the caller gets the same answer
    // as for a dismissed sheet.
    if (!host)
        co_return std::nullopt;
    // The sheet is placed on the host's top-level window and not on the host itself. The host is
    // not used after this point, so it may go away while the answer is awaited.
    auto answer = awaitPrinterSheet(new InvoicePrinterSheet(host->window(), container, std::move(options)));
    co_return co_await answer;
}

}  // namespace brix
