/*
 * Checks the parts of the checkout screen one at a time: the cart lines, the pay buttons, the
 * totals and the customer. A part is built without the screen around it, given a cart, line or
 * customer through its setter, and then read or operated through child widgets found by object
 * name. Lines of the cart go through OneLine, which records what the list's callbacks were told,
 * while the other sections count calls in a local variable. The parts report a change through
 * callbacks, so the tests compare the reported values and leave applying them to the caller.
 * Visibility checks need the part to be shown first, since Qt reports a child of a hidden parent
 * as not visible.
 */
#include "printouts/invoice_print/invoice_pdf_fonts.h"
#include "features/pos/presentation/checkout/checkout_panels.h"
#include "../../../printouts/pos_test_metatypes.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace brix;

namespace {

// The fixed values are relied on by the expectations: the price of 20000 by the amounts, the unit
// "Ly" by the price tooltip and the id "line-1" by the remove test. Without codes the sku is left
// unset, which should hide the code label.
CartItem panelLine(double quantity, std::optional<QString> note = std::nullopt, bool withCodes = true)
{
    CartItem item;
    item.id = QStringLiteral("line-1");
    item.product.id = QStringLiteral("101");
    item.product.name = QStringLiteral("Cà phê đen");
    if (withCodes)
        item.product.sku = QStringLiteral("CF01");
    item.quantity = quantity;
    item.unitPrice = 20000;
    item.unitName = QStringLiteral("Ly");
    item.note = std::move(note);
    return item;
}

// One cart line shown by the list, and what its callbacks were told.
struct OneLine {
    // The three records are declared before the list because members are built in order and
    // destroyed in reverse: the callbacks write into them, so they have to exist for the list's
    // whole life.
    QList<double> quantities;
    QList<std::optional<QString>> notes;
    QStringList removed;
    // The callbacks capture this, so a OneLine must not be copied or moved. Each one appends, so a
    // test can tell a single call from repeated ones.
    CartItemsList list{{[this](const QString& id) { removed << id; },
                        [this](const QString&, double quantity) { quantities << quantity; },
                        [this](const QString&, const std::optional<QString>& note) { notes << note; }}};

    // The list is given a size and shown before the events settle, so that visibility and clicks
    // behave as on a real screen when the constructor returns.
    explicit OneLine(const CartItem& item)
    {
        list.resize(900, 400);
        list.setItems({item});
        list.show();
        testing::settle();
    }
    // Returns null when the list has no such child of that type. The search covers all
    // descendants, which is how the note dialog's field and buttons are found too.
    template <class T = QWidget>
    T* find(const QString& name) { return list.findChild<T*>(name); }
    QString text(const QString& name)
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
};

}  // namespace

class CheckoutPanelsTest : public QObject {
    Q_OBJECT

private slots:
    // The receipt font registered before any widget resolves a font family: the receipt
    // tests of this executable read text back from PDFs written with it.
    void initTestCase() { InvoicePdfFonts::family(); }
    void emptyCartSaysSo()
    {
        // No callbacks are given, which is enough here because nothing is clicked.
        CartItemsList list({});
        list.setItems({});
        list.show();
        QVERIFY(list.findChild<QLabel*>(QStringLiteral("cartEmptyText"))->isVisible());
        QCOMPARE(list.findChild<QLabel*>(QStringLiteral("cartEmptyText"))->text(), QStringLiteral("Giỏ hàng trống"));
    }

    void stepping_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("told");
        // Minus takes one off but stops at 1: 3 gives 2, while 1.5 would give 0.5 and is raised to
        // 1. At 1 the callback is still told 1, so the caller hears of the click even though the
        // quantity stays the same.
        QTest::newRow("minus at 1 stays 1") << 1.0 << "cartItem0Minus" << 1.0;
        QTest::newRow("minus at 3") << 3.0 << "cartItem0Minus" << 2.0;
        QTest::newRow("minus at 1.5 stays 1") << 1.5 << "cartItem0Minus" << 1.0;
        QTest::newRow("plus") << 2.0 << "cartItem0Plus" << 3.0;
    }
    void stepping()
    {
        QFETCH(double, quantity);
        QFETCH(QString, button);
        QFETCH(double, told);
        OneLine line(panelLine(quantity));
        line.find<QToolButton>(button)->click();
        QCOMPARE(line.quantities, QList<double>{told});
        // Stepping down does not remove the line, even at 1. Removal has a button of its own.
        QVERIFY(line.removed.isEmpty());
    }

    void typingAQuantity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("told");
        // Text that is no number, zero and a negative number are all told as 1. A valid decimal
        // such as 2.5 is passed on unrounded.
        QTest::newRow("letters") << "abc" << 1.0;
        QTest::newRow("zero") << "0" << 1.0;
        QTest::newRow("negative") << "-3" << 1.0;
        QTest::newRow("decimal") << "2.5" << 2.5;
        QTest::newRow("whole") << "12" << 12.0;
    }
    void typingAQuantity()
    {
        QFETCH(QString, typed);
        QFETCH(double, told);
        OneLine line(panelLine(1));
        // The quantity is a button until it is clicked. The click brings up the field, filled with
        // the present quantity.
        line.find<QToolButton>(QStringLiteral("cartItem0Quantity"))->click();
        auto* field = line.find<QLineEdit>(QStringLiteral("cartItem0QuantityField"));
        QVERIFY(field->isVisible());
        QCOMPARE(field->text(), QStringLiteral("1"));
        // The typed text has to take the place of the old one: "12" typed over "1" must be told as
        // 12 and not as 112.
        QVERIFY(testing::clickAndType(field, typed));
        testing::typeKey(Qt::Key_Return);
        // Comparing the whole list also proves that Return reports once. Hiding the field takes
        // focus from it, which must not cause a second report.
        QCOMPARE(line.quantities, QList<double>{told});
        QVERIFY(!field->isVisible());
    }

    void escapeKeepsTheQuantity()
    {
        OneLine line(panelLine(2));
        line.find<QToolButton>(QStringLiteral("cartItem0Quantity"))->click();
        auto* field = line.find<QLineEdit>(QStringLiteral("cartItem0QuantityField"));
        QVERIFY(testing::clickAndType(field, QStringLiteral("9")));
        testing::typeKey(Qt::Key_Escape);
        // Escape drops the typed 9 without telling the callback anything, so the caller's quantity
        // of 2 stands, and the field closes as it does after Return.
        QVERIFY(line.quantities.isEmpty());
        QVERIFY(!field->isVisible());
    }

    void aDecimalQuantityShowsRounded()
    {
        OneLine line(panelLine(2.5));
        QCOMPARE(line.find<QToolButton>(QStringLiteral("cartItem0Quantity"))->text(), QStringLiteral("3"));
        // The amount is worked out from the exact quantity: 2.5 times 20000 is 50000. Using the
        // rounded 3 from the button would give 60000. A no-break space stands before the currency
        // sign, so the expected text has to contain it too.
        QCOMPARE(line.text(QStringLiteral("cartItem0Amount")), QStringLiteral("50.000\u00A0đ"));
    }

    void theLineShows_data()
    {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<QString>("noteShown");  // "" for none
        QTest::addColumn<QString>("tooltip");
        // The note is trimmed for display, and one made of spaces alone counts as no note: its
        // label is hidden and the button offers to add one instead of editing.
        QTest::newRow("a note") << std::optional<QString>(QStringLiteral(" ít đá ")) << true << "ít đá" << "Sửa ghi chú";
        QTest::newRow("a blank note") << std::optional<QString>(QStringLiteral("   ")) << true << "" << "Thêm ghi chú";
        QTest::newRow("no note, no codes") << std::optional<QString>() << false << "" << "Thêm ghi chú";
    }
    void theLineShows()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(bool, codes);
        QFETCH(QString, noteShown);
        QFETCH(QString, tooltip);
        OneLine line(panelLine(1, note, codes));
        QCOMPARE(line.find<QLabel>(QStringLiteral("cartItem0Code"))->isVisible(), codes);
        QCOMPARE(line.find<QLabel>(QStringLiteral("cartItem0Note"))->isVisible(), !noteShown.isEmpty());
        // The text is compared just when a note should be visible, because what a hidden label
        // holds is of no interest.
        if (!noteShown.isEmpty())
            QCOMPARE(line.text(QStringLiteral("cartItem0Note")), noteShown);
        QCOMPARE(line.find<QToolButton>(QStringLiteral("cartItem0NoteButton"))->toolTip(), tooltip);
        QCOMPARE(line.find<QLabel>(QStringLiteral("cartItem0UnitPrice"))->toolTip(), QStringLiteral("20.000\u00A0đ/Ly"));
    }

    void theNoteDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("told");
        // Saving keeps the spaces around the note, unlike the display on the line, which trims
        // them. An empty field is told as no value at all rather than as an empty string.
        QTest::newRow("a note as typed") << " ít đường " << std::optional<QString>(QStringLiteral(" ít đường "));
        QTest::newRow("empty clears") << "" << std::optional<QString>();
    }
    void theNoteDialog()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, told);
        OneLine line(panelLine(1, QStringLiteral("cũ")));
        // The click returns while the dialog is open, so the test can go on to fill it in. A
        // dialog that blocked inside the click would leave this test hanging.
        line.find<QToolButton>(QStringLiteral("cartItem0NoteButton"))->click();
        testing::settle();
        auto* field = line.find<QPlainTextEdit>(QStringLiteral("noteDialogField"));
        QVERIFY(field);
        QCOMPARE(field->toPlainText(), QStringLiteral("cũ"));
        QVERIFY(testing::clickAndType(field, typed));
        // Saving tells the callback exactly one note. The old text "cũ" was there first, so the
        // row with empty text shows that a note can be removed through this dialog.
        line.find<QPushButton>(QStringLiteral("noteDialogSave"))->click();
        testing::settle();
        QCOMPARE(line.notes, QList<std::optional<QString>>{told});
    }

    void removingAsksNothing()
    {
        OneLine line(panelLine(1));
        line.find<QToolButton>(QStringLiteral("cartItem0Remove"))->click();
        // One click is enough, with no question in between, and the callback gets the id of the
        // line and not its position in the cart.
        QCOMPARE(line.removed, QStringList{QStringLiteral("line-1")});
    }

    void payButton_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<bool>("enabled");
        // Paying needs at least one line and a total that is not negative. A total of 0 with lines
        // can still be paid, for example when discounts cover everything, but a total of 0 with no
        // lines cannot.
        QTest::newRow("lines to pay") << true << 25000.0 << true;
        QTest::newRow("nothing to pay") << true << 0.0 << true;
        QTest::newRow("below zero") << true << -1000.0 << false;
        QTest::newRow("empty cart") << false << 0.0 << false;
    }
    void payButton()
    {
        QFETCH(bool, lines);
        QFETCH(double, grandTotal);
        QFETCH(bool, enabled);
        int paid = 0;
        PaymentSection section([&paid] { ++paid; }, {}, {});
        Cart cart;
        if (lines)
            cart.items = {panelLine(1)};
        cart.grandTotal = grandTotal;
        section.setCart(cart);
        auto* pay = section.findChild<QPushButton*>(QStringLiteral("payButton"));
        QCOMPARE(pay->isEnabled(), enabled);
        // Parking and cancelling stay enabled in all four rows, including the empty cart and the
        // negative total.
        QVERIFY(section.findChild<QPushButton*>(QStringLiteral("parkButton"))->isEnabled());
        QVERIFY(section.findChild<QPushButton*>(QStringLiteral("cancelSaleButton"))->isEnabled());
        // Calling click on a disabled button does nothing in Qt, so the count proves both that an
        // enabled button reports once and that a disabled one stays silent.
        pay->click();
        QCOMPARE(paid, enabled ? 1 : 0);
    }

    void totals_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("rounding");
        QTest::addColumn<QStringList>("shown");  // label=value, in order
        // Rows whose value is 0 are left out, so a plain cart shows just the subtotal and the
        // grand total.
        QTest::newRow("plain") << 0.0 << 0.0 << 0.0
                               << QStringList{"Tạm tính=100.000\u00A0đ", "TỔNG CỘNG=100.000\u00A0đ"};
        // The rounding keeps its sign.
        QTest::newRow("rounded down") << 0.0 << 0.0 << -300.0
                                      << QStringList{"Tạm tính=100.000\u00A0đ", "Làm tròn=-300\u00A0đ", "TỔNG CỘNG=100.000\u00A0đ"};
        QTest::newRow("rounded up") << 0.0 << 0.0 << 400.0
                                    << QStringList{"Tạm tính=100.000\u00A0đ", "Làm tròn=400\u00A0đ", "TỔNG CỘNG=100.000\u00A0đ"};
        // The discount is stored as a positive 10000 and shown with a minus sign, while the tax is
        // shown as it is.
        QTest::newRow("discount and tax") << 10000.0 << 7200.0 << 0.0
                                          << QStringList{"Tạm tính=100.000\u00A0đ", "Giảm giá=-10.000\u00A0đ",
                                                         "Thuế=7.200\u00A0đ", "TỔNG CỘNG=100.000\u00A0đ"};
    }
    void totals()
    {
        QFETCH(double, discount);
        QFETCH(double, tax);
        QFETCH(double, rounding);
        QFETCH(QStringList, shown);
        TotalsSection section;
        Cart cart;
        cart.subtotal = 100000;
        cart.totalDiscount = discount;
        cart.totalTax = tax;
        cart.rounding = rounding;
        // The grand total stays at 100000 whatever the other values are, and the same figure is
        // expected in each row. The section therefore shows the total it is given and does not add
        // it up.
        cart.grandTotal = 100000;
        section.setCart(cart);
        section.show();
        testing::settle();
        QStringList rows;
        // The names are listed in the order the rows should be read. A row that is missing and a
        // row that exists but is hidden are treated alike, so either way of leaving it out passes.
        for (const QString& name : {"totalsSubtotal", "totalsDiscount", "totalsTax", "totalsRounding", "totalsGrandTotal"}) {
            auto* label = section.findChild<QLabel*>(name + QStringLiteral("Label"));
            auto* value = section.findChild<QLabel*>(name + QStringLiteral("Value"));
            if (label && value && label->isVisible())
                rows << label->text() + u'=' + value->text();
        }
        QCOMPARE(rows, shown);
    }

    void appliedPromotionsAreListed()
    {
        TotalsSection section;
        Cart cart;
        cart.subtotal = 200000;
        // The discount of 30000 equals the two promotions together, 20000 and 10000. The second
        // has a time range and the first has none, so both forms are passed to the section.
        cart.totalDiscount = 30000;
        cart.appliedPromotions = {AppliedPromotion{QStringLiteral("KM01"), QStringLiteral("Giảm 10% hóa đơn"),
                                                   QStringLiteral("invoice"), 20000, std::nullopt,
                                                   QStringLiteral("Giảm giá theo hóa đơn")},
                                  AppliedPromotion{QStringLiteral("KM02"), QStringLiteral("Trà sữa giờ vàng"),
                                                   QStringLiteral("product"), 10000, QStringLiteral("14:00 - 17:00"),
                                                   QStringLiteral("Giảm giá theo sản phẩm")}};
        section.setCart(cart);
        section.resize(500, 300);
        section.show();
        testing::settle();
        QVERIFY(section.findChild<QLabel*>(QStringLiteral("totalsDiscountInfo")));
        // Promotion names count from 0, so totalsPromotion1Value belongs to the second one. Its
        // amount is stored as 10000 and shown with a minus sign, like the discount itself.
        QCOMPARE(section.findChild<QLabel*>(QStringLiteral("totalsPromotion1Value"))->text(), QStringLiteral("-10.000\u00A0đ"));
        // The key goes straight to the discount row, which shows that the details open from the
        // keyboard and not by mouse alone. A QFrame has no such handling of its own.
        QTest::keyClick(section.findChild<QFrame*>(QStringLiteral("totalsDiscountRow")), Qt::Key_Return);
        testing::settle();
        auto* reason = section.findChild<QLabel*>(QStringLiteral("promotionDetail1Reason"));
        QVERIFY(reason);
        // The reason shown is the last text given to the promotion, with a lead in front. The
        // amount in the dialog carries the word for a reduction and so has no minus sign.
        QCOMPARE(reason->text(), QStringLiteral("Lý do: Giảm giá theo sản phẩm"));
        QCOMPARE(section.findChild<QLabel*>(QStringLiteral("promotionDetail1Amount"))->text(), QStringLiteral("Giảm: 10.000\u00A0đ"));
        section.findChild<QPushButton*>(QStringLiteral("promotionDetailsDialogClose"))->click();
        testing::settle();
    }

    void customer_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("toEarn");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("earned");  // "" when the row is hidden
        // Holding no points is still shown, as "0 điểm", but earning none takes the row away.
        QTest::newRow("no points yet") << qint64(0) << qint64(0) << "0 điểm" << "";
        QTest::newRow("points to earn") << qint64(120) << qint64(25) << "120 điểm" << "25 điểm";
    }
    void customer()
    {
        QFETCH(qint64, points);
        QFETCH(qint64, toEarn);
        QFETCH(QString, held);
        QFETCH(QString, earned);
        int cleared = 0;
        CustomerSection section({}, [&cleared] { ++cleared; });
        Customer customer{.id = QStringLiteral("KH001"), .name = QStringLiteral("Lê Văn An")};
        customer.phone = QStringLiteral("0912000001");
        customer.loyaltyTier = QStringLiteral("SILVER");
        customer.loyaltyPoints = points;
        section.setCustomer(customer, toEarn);
        section.resize(400, 300);
        section.show();
        testing::settle();
        QCOMPARE(section.findChild<QLabel*>(QStringLiteral("customerPoints"))->text(), held);
        auto* toEarnLabel = section.findChild<QLabel*>(QStringLiteral("customerPointsToEarn"));
        // A label that does not exist is read as a null string, which Qt compares as equal to the
        // empty text in the table.
        QCOMPARE(toEarnLabel ? toEarnLabel->text() : QString(), earned);
        QCOMPARE(section.findChild<QLabel*>(QStringLiteral("customerTier"))->text(), QStringLiteral("SILVER"));
        // Clicking reports the wish to clear once. The test then sets no customer itself, as the
        // owner of the section would in answer to the callback.
        section.findChild<QToolButton*>(QStringLiteral("clearCustomerButton"))->click();
        QCOMPARE(cleared, 1);

        section.setCustomer(std::nullopt, 0);
        // Deferred deletions have to run before the next checks, because findChild also returns
        // widgets that are hidden or waiting to be deleted. Without this the old points label
        // could still be found.
        testing::settleAndDelete();
        QVERIFY(section.findChild<QPushButton*>(QStringLiteral("selectCustomerButton")));
        QVERIFY(!section.findChild<QLabel*>(QStringLiteral("customerPoints")));
    }
};

BRIX_TEST_CLASS(CheckoutPanelsTest)
#include "checkout_panels_test.moc"
