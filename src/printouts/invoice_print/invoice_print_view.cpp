/*
 * Builds the on-screen receipt as a tree of Qt widgets, once, in the constructor, from an invoice
 * and a configuration that the sheet keeps for itself. The build methods return widgets without a
 * parent, and the sheet's column layout adopts them in the order they are printed from top to
 * bottom. Amounts are shown as the invoice holds them; nothing is added up here. The logo alone
 * comes later: the header leaves a hidden label in a member, and a detached coroutine fills and
 * shows it if the sheet still exists by then.
 */
#include "printouts/invoice_print/invoice_print_view.h"

#include "printouts/invoice_print/invoice_logo_loader.h"
#include "platform/async/detach.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace brix {

namespace {

// Longest side of the logo in pixels, with the proportions kept: a 400 × 200 image is shown at 88
// × 44. A smaller image is enlarged to the same box.
constexpr int kLogoBox = 88;

// The defaults are the body text, so `{}` at a call means 12 px, normal and upright. Callers fill
// the fields by position, so their order matters.
struct TextLook {
    int pixelSize = 12;
    int weight = QFont::Normal;
    bool italic = false;
};

// Without a parent the label belongs to nobody until it is put into a layout that sits on a
// widget.
QLabel* makeLabel(const QString& text, TextLook look, Qt::Alignment align, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // Pixels rather than points, because the columns beside the text have fixed pixel widths and
    // point sizes would change with the screen's resolution.
    font.setPixelSize(look.pixelSize);
    font.setWeight(QFont::Weight(look.weight));
    font.setItalic(look.italic);
    label->setFont(font);
    label->setAlignment(align);
    label->setWordWrap(true);
    // Names and notes are free text. With Qt's automatic detection a "<b>" in them could be taken
    // as markup, and the leading spaces that indent the sub-rows would collapse.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A filled 1 px strip. It is a QFrame and not a QLabel, so the sheet's style rule that makes
// labels transparent does not reach it.
QFrame* blackLine(QWidget* parent = nullptr)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // A child widget does not paint its background by itself; without this the black Window colour
    // would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Qt::black);
    line->setPalette(palette);
    return line;
}

// Installs a vertical layout on the widget, which then owns it. Margins and spacing are zero, so
// the gaps between parts are those the callers add explicitly.
QVBoxLayout* column(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A label and value row of the information block: 90 px label at weight 500, 2 px below.
void addInfoRow(QVBoxLayout* half, const QString& label, const QString& value, bool bold = false)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* labelWidget = makeLabel(label, {12, QFont::Medium}, Qt::AlignLeft | Qt::AlignTop);
    labelWidget->setFixedWidth(90);
    row->addWidget(labelWidget);
    // The stretch gives the value all width beyond the 90 px label, and long values wrap inside
    // it.
    row->addWidget(makeLabel(value, {12, bold ? QFont::Bold : QFont::Normal}, Qt::AlignLeft | Qt::AlignTop), 1);
    half->addLayout(row);
    half->addSpacing(2);
}

// A table cell with 2 px of padding on every side.
QWidget* cell(QWidget* content)
{
    auto* box = new QWidget;
    auto* layout = column(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return box;
}

}  // namespace

// The arguments are moved into the members first, since every build method reads `m_invoice` and
// `m_config` rather than a parameter.
InvoicePrintA5::InvoicePrintA5(PrintableInvoice invoice, InvoicePrintConfig config, InvoiceViewLogoLoader logoLoader,
                               QWidget* parent)
    : QWidget(parent)
    , m_invoice(std::move(invoice))
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("invoicePrintA5"));
    setAutoFillBackground(true);
    QPalette sheet = palette();
    sheet.setColor(QPalette::Window, Qt::white);
    sheet.setColor(QPalette::WindowText, Qt::black);
    setPalette(sheet);
    // Paper, not screen: the dark theme's light text must not reach the sheet.
    setStyleSheet(QStringLiteral("#invoicePrintA5 QLabel { color: black; background: transparent; }"));

    auto* layout = column(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(buildHeader());
    layout->addSpacing(12);
    layout->addWidget(buildInformation());
    layout->addSpacing(12);
    layout->addWidget(buildItemTable());
    layout->addSpacing(8);
    layout->addWidget(buildSummary());
    layout->addSpacing(8);

    // A blank note leaves out its label too, not just the text.
    if (!isBlank(m_invoice.note)) {
        auto* noteRow = new QHBoxLayout;
        noteRow->setSpacing(8);
        auto* noteLabel = makeLabel(QStringLiteral("Ghi chú:"), {}, Qt::AlignLeft | Qt::AlignTop);
        noteLabel->setFixedWidth(60);
        noteRow->addWidget(noteLabel);
        auto* note = makeLabel(m_invoice.note, {}, Qt::AlignLeft | Qt::AlignTop);
        note->setObjectName(QStringLiteral("invoicePrintNote"));
        noteRow->addWidget(note, 1);
        layout->addLayout(noteRow);
    }

    // Up to three parts share one centred label. The footer text may already hold several lines
    // and goes in unchanged, while website and hotline are trimmed and take one line each.
    QStringList footer;
    if (!isBlank(m_config.footerText))
        footer << m_config.footerText;
    if (!isBlank(m_invoice.storeWebsite))
        footer << QStringLiteral("Website: ") + m_invoice.storeWebsite.trimmed();
    if (!isBlank(m_invoice.storeMobile))
        footer << QStringLiteral("Hotline: ") + m_invoice.storeMobile.trimmed();
    // The gap is added inside the test, so a receipt without footer parts does not end in extra
    // space.
    if (!footer.isEmpty()) {
        layout->addSpacing(12);
        auto* lines = makeLabel(footer.join(u'\n'), {}, Qt::AlignHCenter);
        lines->setObjectName(QStringLiteral("invoicePrintFooter"));
        layout->addWidget(lines);
    }

    // Must come after buildHeader() and keep the same condition as there: loadLogo() uses `m_logo`
    // without a null check, and the label exists only when the address is not blank.
    if (!m_invoice.logoUrl.trimmed().isEmpty())
        async::detach(loadLogo(std::move(logoLoader)), QStringLiteral("InvoicePrintA5 logo"));
}

QWidget* InvoicePrintA5::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = column(header);
    // Without a logo address `m_logo` stays null.
    if (!m_invoice.logoUrl.trimmed().isEmpty()) {
        // Hidden until the image arrives: a logo that cannot be loaded takes no space.
        m_logo = new QLabel;
        m_logo->setObjectName(QStringLiteral("invoicePrintLogo"));
        m_logo->setAlignment(Qt::AlignCenter);
        m_logo->hide();
        layout->addWidget(m_logo, 0, Qt::AlignHCenter);
        layout->addSpacing(4);
    }
    auto* storeName = makeLabel(m_invoice.storeName, {18, QFont::Bold}, Qt::AlignHCenter);
    storeName->setObjectName(QStringLiteral("invoicePrintStoreName"));
    layout->addWidget(storeName);
    layout->addSpacing(4);
    auto* title = makeLabel(m_config.title, {18, QFont::Bold}, Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("invoicePrintTitle"));
    layout->addWidget(title);
    // The address line stands without a label, so its first half is empty.
    const std::pair<QString, QString> lines[] = {{QString(), m_invoice.storeAddress},
                                                 {QStringLiteral("Điện thoại: "), m_invoice.storePhone},
                                                 {QStringLiteral("Email: "), m_invoice.storeEmail}};
    for (const auto& [label, value] : lines) {
        // The test comes before the 2 px gap, so a missing contact leaves neither an empty line
        // nor a hole.
        if (isBlank(value))
            continue;
        layout->addSpacing(2);
        layout->addWidget(makeLabel(label + value.trimmed(), {}, Qt::AlignHCenter));
    }
    return header;
}

// Two halves of equal width: the sale on the left, the people on the right. The widgets get their
// parent when the halves are added to the block's layout at the end.
QWidget* InvoicePrintA5::buildInformation()
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("invoicePrintInformation"));
    auto* halves = new QHBoxLayout(block);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(24);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    addInfoRow(left, QStringLiteral("Số hóa đơn:"), m_invoice.printNumber, true);
    // The row is there even for an invalid date, whose text is empty. In the pattern "MM" is the
    // month and "mm" the minutes.
    addInfoRow(left, QStringLiteral("Ngày giờ bán:"),
               m_invoice.invoiceDate.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // Takes up the spare height, so the rows stay at the top when the other half has more of them.
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    addInfoRow(right, QStringLiteral("Khách hàng:"), m_invoice.customerName);
    // The check for a value must come first, as the optional is dereferenced right after it. Phone
    // and staff rows are dropped when blank; the customer's name is printed regardless.
    if (m_invoice.customerPhone && !isBlank(*m_invoice.customerPhone))
        addInfoRow(right, QStringLiteral("Điện thoại:"), *m_invoice.customerPhone);
    if (m_invoice.staffName && !isBlank(*m_invoice.staffName))
        addInfoRow(right, QStringLiteral("Nhân viên:"), *m_invoice.staffName);
    right->addStretch();

    halves->addLayout(left, 1);
    halves->addLayout(right, 1);
    return block;
}

QWidget* InvoicePrintA5::buildItemTable()
{
    // Grid column numbers. The order must match `titles` below, and the count of six is repeated
    // in the title loop and in the span of both rules.
    enum Column { Index, Name, Unit, Quantity, Price, Amount };
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("invoicePrintItemTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Only the name column grows with the sheet. The other five ask for at least 40 + 72 + 48 + 96
    // + 110 = 366 px together.
    grid->setColumnStretch(Name, 1);
    grid->setColumnMinimumWidth(Index, 40);
    grid->setColumnMinimumWidth(Unit, 72);
    grid->setColumnMinimumWidth(Quantity, 48);
    grid->setColumnMinimumWidth(Price, 96);
    grid->setColumnMinimumWidth(Amount, 110);

    const QString titles[] = {QStringLiteral("STT"),    QStringLiteral("Tên hàng"), QStringLiteral("Đơn vị"),
                              QStringLiteral("SL"),     QStringLiteral("Đơn giá"),  QStringLiteral("Thành tiền")};
    for (int c = 0; c < 6; ++c) {
        auto* title = makeLabel(titles[c], {12, QFont::Bold}, Qt::AlignCenter);
        title->setContentsMargins(2, 4, 2, 4);
        grid->addWidget(title, 0, c);
    }
    grid->addWidget(blackLine(), 1, 0, 1, 6);

    // Row 0 holds the titles and row 1 the rule. With three items the lines take rows 2 to 4, the
    // lower rule row 5 and the totals row 6.
    int row = 2;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (size_t i = 0; i < m_invoice.details.size(); ++i) {
        const PrintableInvoiceDetail& detail = m_invoice.details[i];
        grid->addWidget(cell(makeLabel(QString::number(i + 1), {}, Qt::AlignCenter)), row, Index);

        // The name cell is a column of its own, so toppings, discount and note stay under the
        // product and the number cells remain centred on the whole line.
        auto* name = new QWidget;
        name->setObjectName(QStringLiteral("invoicePrintLineName_%1").arg(i + 1));
        auto* nameRows = column(name);
        nameRows->addWidget(makeLabel(detail.productName, {}, left));
        auto addSubRow = [&](const QString& text, TextLook look) {
            nameRows->addSpacing(2);
            nameRows->addWidget(makeLabel(text, look, left));
        };
        // An empty list counts like none and falls through to the summary text. The two are never
        // printed together.
        if (detail.toppingLines && !detail.toppingLines->empty()) {
            // The amount is for one unit and is not multiplied: a line of 3 with a topping of 5000
            // shows "5.000", not "15.000".
            for (const PrintableInvoiceToppingLine& topping : *detail.toppingLines)
                addSubRow(QStringLiteral("  + ") + topping.text + u' ' + formatCurrency(topping.amount), {10});
        } else if (detail.toppingsText && !isBlank(*detail.toppingsText)) {
            addSubRow(*detail.toppingsText, {10});
        }
        // A discount of 3000 at 10 percent reads "  - Giảm giá (10%) 3.000"; without a percent the
        // bracket is left out.
        if (detail.discountAmount > 0)
            addSubRow(QStringLiteral("  ") + printableInvoiceDetailDiscountLabel(detail) + u' '
                          + formatCurrency(detail.discountAmount),
                      {10});
        if (detail.note && !isBlank(*detail.note))
            addSubRow(*detail.note, {10, QFont::Normal, true});
        grid->addWidget(cell(name), row, Name);

        grid->addWidget(cell(makeLabel(detail.unitName, {}, Qt::AlignCenter)), row, Unit);
        grid->addWidget(cell(makeLabel(formatQuantity(detail.quantity), {}, right)), row, Quantity);
        grid->addWidget(cell(makeLabel(formatCurrency(detail.unitPrice), {}, right)), row, Price);
        grid->addWidget(cell(makeLabel(formatCurrency(detail.lineTotal), {}, right)), row, Amount);
        ++row;
    }

    // The increment moves on to the totals row once the rule is placed, and the cells below all
    // use that same `row`.
    grid->addWidget(blackLine(), row++, 0, 1, 6);
    // The label stands in the unit column, next to the total quantity; the price column stays
    // empty because a sum of unit prices means nothing.
    grid->addWidget(cell(makeLabel(QStringLiteral("Tổng"), {12, QFont::Bold}, Qt::AlignCenter)), row, Unit);
    grid->addWidget(cell(makeLabel(formatQuantity(m_invoice.totalQuantity), {12, QFont::Bold}, right)), row, Quantity);
    auto* subtotal = makeLabel(formatCurrency(m_invoice.subtotal), {12, QFont::Bold}, right);
    subtotal->setObjectName(QStringLiteral("invoicePrintSubtotal"));
    grid->addWidget(cell(subtotal), row, Amount);
    return table;
}

QWidget* InvoicePrintA5::buildSummary()
{
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("invoicePrintSummary"));
    auto* layout = column(summary);
    // Each row brings its own 4 px gap above, so rows that are left out take no space. The fixed
    // 140 px value keeps the amounts in one right-aligned column.
    auto addRow = [&](const QString& objectName, const QString& label, double amount, bool emphasised = false) {
        const TextLook look = emphasised ? TextLook{14, QFont::Bold} : TextLook{12, QFont::Medium};
        auto* row = new QWidget;
        row->setObjectName(objectName);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(makeLabel(label, look, Qt::AlignLeft | Qt::AlignVCenter), 1);
        auto* value = makeLabel(formatCurrency(amount), look, Qt::AlignRight | Qt::AlignVCenter);
        value->setFixedWidth(140);
        line->addWidget(value);
        layout->addSpacing(4);
        layout->addWidget(row);
    };
    // Tested against zero rather than for being positive, so a negative discount, tax or surcharge
    // is still printed with its sign.
    if (m_invoice.discount != 0)
        addRow(QStringLiteral("invoicePrintDiscountRow"), QStringLiteral("Chiết khấu HĐ:"), m_invoice.discount);
    if (m_config.showVat && m_invoice.tax != 0)
        addRow(QStringLiteral("invoicePrintTaxRow"), QStringLiteral("Thuế VAT:"), m_invoice.tax);
    if (m_invoice.surcharge != 0)
        addRow(QStringLiteral("invoicePrintSurchargeRow"), QStringLiteral("Phụ thu:"), m_invoice.surcharge);
    // The total and the paid amount are printed even when zero; the rows around them depend on
    // their amounts.
    addRow(QStringLiteral("invoicePrintTotalRow"),
           QStringLiteral("Phải thanh toán (") + m_config.currencyUnit + QStringLiteral("):"), m_invoice.total, true);
    addRow(QStringLiteral("invoicePrintCustomerPaidRow"), QStringLiteral("Khách hàng trả:"), m_invoice.customerPaid);
    // The dashed rows split the paid amount by means of payment: 100000 paid as 60000 cash and
    // 40000 by transfer gives the paid row and two rows below it.
    if (m_invoice.cash > 0)
        addRow(QStringLiteral("invoicePrintCashRow"), QStringLiteral("- Tiền mặt:"), m_invoice.cash);
    if (m_invoice.bank > 0)
        addRow(QStringLiteral("invoicePrintBankRow"), QStringLiteral("- Thẻ/chuyển khoản:"), m_invoice.bank);
    if (m_invoice.voucher > 0)
        addRow(QStringLiteral("invoicePrintVoucherRow"), QStringLiteral("- Voucher:"), m_invoice.voucher);
    if (m_invoice.change > 0)
        addRow(QStringLiteral("invoicePrintChangeRow"), QStringLiteral("Trả lại:"), m_invoice.change);
    return summary;
}

// Runs detached, so nobody waits for it and it may outlast the widget. The loader is taken by
// value to stay alive in the coroutine while the download runs.
QCoro::Task<> InvoicePrintA5::loadLogo(InvoiceViewLogoLoader loader)
{
    // Becomes null when the sheet is destroyed. After the `co_await` no member may be touched
    // before this has been checked.
    QPointer<InvoicePrintA5> self(this);
    const QString url = m_invoice.logoUrl.trimmed();
    // No token is passed, even when the invoice carries one in `logoAuthToken`.
    auto loading = loader ? loader(url) : loadInvoiceLogo(url, std::nullopt);
    const std::optional<QImage> image = co_await loading;
    // Any failure leaves the label hidden. `self` is checked first because `m_logo` dies with the
    // sheet.
    if (!self || !image || image->isNull())
        co_return;
    m_logo->setPixmap(QPixmap::fromImage(
        image->scaled(kLogoBox, kLogoBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_logo->show();
}

// Paper and copies are only remembered for the getters; they do not change the sheet. The layout
// takes ownership of the sheet, which is created without a parent.
InvoicePrint::InvoicePrint(PrintableInvoice invoice, InvoicePrintConfig config, InvoicePaperSize paperSize,
                           int copies, InvoiceViewLogoLoader logoLoader, QWidget* parent)
    : QWidget(parent)
    , m_paperSize(paperSize)
    , m_copies(copies)
{
    setObjectName(QStringLiteral("invoicePrint"));
    auto* layout = column(this);
    layout->addWidget(new InvoicePrintA5(std::move(invoice), std::move(config), std::move(logoLoader)));
    // Maximum makes the preferred height the upper limit, so a taller surrounding layout does not
    // stretch the sheet.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

}  // namespace brix
