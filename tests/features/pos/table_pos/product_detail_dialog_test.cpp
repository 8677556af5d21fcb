/*
 * Opens the real product detail dialog and custom price keypad in a test window, works them with
 * mouse and keyboard, and checks both what they show and what they answer. A show function returns
 * a task that stays open as long as its dialog does; a test settles the event loop, finds the
 * parts by object name, acts on them, and then waits for the task, where an empty optional means
 * closed without a result. The window and the usual discount source are members: init() makes the
 * source, each test opens its window, and cleanup() tears it down.
 */
#include "core/exceptions/app_exception.h"
#include "features/pos/presentation/table_pos/custom_price_dialog.h"
#include "features/pos/presentation/table_pos/product_detail_dialog.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"
#include "pos_order_lines.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using namespace brix;

namespace {

// Discounts whose load waits until the test answers it.
class DetailGatedDiscounts final : public TablePosDiscountSource {
public:
    // Empty until a load is answered, so a dialog opened on this source has to wait for its
    // discounts.
    std::optional<QList<PosDiscount>> loadedList;
    brix::testing::TablePosGate<QList<PosDiscount>> gate;

    std::optional<QList<PosDiscount>> loaded() const override { return loadedList; }
    QCoro::Task<QList<PosDiscount>> load() override
    {
        // Every load waits at its own place in the gate, numbered in call order, so a test can
        // answer a later load before an earlier one.
        QList<PosDiscount> list = co_await gate.wait();
        loadedList = list;
        co_return list;
    }
};

using DetailFailingDiscounts = brix::testing::FailingTablePosDiscounts;

PosDiscount detailDiscount(const QString& id, const QString& name, double value, const QString& type)
{
    return brix::testing::posDiscount(id, name, value, type);
}

// Default size 25.000, a larger one at 30.000 and a smaller one at 20.000; two topping
// groups, the second without a name.
PosProduct detailCoffee()
{
    PosProduct product;
    product.productId = QStringLiteral("p1");
    product.productCode = QStringLiteral("CF01");
    product.productName = QStringLiteral("Cà phê muối kem phô mai đặc biệt");
    product.defaultProductUnitId = QStringLiteral("u-m");
    // The cards are named after these positions: productDetailUnit_0 is Nhỏ, _1 the default Vừa,
    // _2 Lớn.
    product.units = {{QStringLiteral("u-s"), QStringLiteral("Nhỏ"), 20000, std::nullopt, false},
                     {QStringLiteral("u-m"), QStringLiteral("Vừa"), 25000, std::nullopt, true},
                     {QStringLiteral("u-l"), QStringLiteral("Lớn"), 30000, std::nullopt, false}};
    // The option ids end up in the names of the cards, as in productDetailTopping_t1.
    product.toppings = {
        {QStringLiteral("Thêm"),
         {{QStringLiteral("t1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu trắng"), 5000, 1},
          {QStringLiteral("t2"), QStringLiteral("Thêm"), QStringLiteral("Thạch dừa"), 7000, 1}}},
        {QString(), {{QStringLiteral("t3"), QString(), QStringLiteral("Kem cheese"), 10000, 1}}}};
    return product;
}

// Id, name and price are passed separately and need not agree with the product, so a row can
// describe a line whose size has gone or changed its price.
PosOrderItem detailLine(const QString& unitId, const QString& unitName, double price)
{
    return brix::testing::posOrderLine(QStringLiteral("p1"), QStringLiteral("Cà phê muối"), QString(), unitName, unitId,
                                       price);
}

}  // namespace

// The helpers look the dialogs up by object name on each call, so the tests depend on these names,
// and the helpers hold no pointer to a dialog that has closed.
class ProductDetailDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    std::shared_ptr<brix::testing::FixedTablePosDiscounts> discounts;

    void showWindow(QSize size)
    {
        // Assigning destroys the window of an earlier call together with its children.
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("productDetailTestWindow"));
        window->resize(size);
        window->show();
    }
    ProductDetailDialog* dialog() const { return window->findChild<ProductDetailDialog*>(QStringLiteral("productDetailDialog")); }
    // Looked up under the window and not under the detail dialog, so it also serves the tests that
    // open the keypad on its own.
    TablePosCustomPriceDialog* keypad() const
    {
        return window->findChild<TablePosCustomPriceDialog*>(QStringLiteral("tablePosCustomPriceDialog"));
    }
    // Gives null for a part that is not there, which the tests use to check absence. The dialog
    // itself must be open.
    template <class T = QWidget>
    T* part(const QString& name) const
    {
        return dialog()->findChild<T*>(name);
    }
    void click(const QString& name) const
    {
        auto* button = part<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        // A click can change which parts exist or are shown; settling lets that finish before the
        // next lookup.
        brix::testing::settle();
    }
    // The label and the total in one text, such as Thêm vào đơn 25.000đ.
    QString saveText() const { return part<QAbstractButton>(QStringLiteral("productDetailSave"))->text(); }

private slots:
    void init()
    {
        // A new source for every test and data row, so a list changed in one cannot reach the
        // next.
        discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        discounts->list = {detailDiscount(QStringLiteral("d10"), QStringLiteral("Giảm 10% khách quen"), 10, QStringLiteral("PERCENT")),
                           detailDiscount(QStringLiteral("d5k"), QStringLiteral("Giảm 5.000đ"), 5000, QStringLiteral("AMOUNT"))};
    }
    void cleanup()
    {
        // The window goes first, then the deletions still queued are run. The theme is set last,
        // when no widget of the test is left to restyle.
        window.reset();
        brix::testing::settleAndDelete();
        brix::testing::applyTablePosTheme(QString());
    }

    // ---- forms per device class

    void dialogOnDesktopSheetOnTablet_data()
    {
        // Somewhere between 1024 and 1300 wide the form changes: a sheet takes the full window
        // width with two size cards a row, the dialog a fixed 920 with three.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<int>("cardWidth");
        QTest::addColumn<int>("unitColumns");
        QTest::newRow("desktop 1366") << QSize(1366, 800) << false << 920 << 3;
        QTest::newRow("desktop 1300") << QSize(1300, 900) << false << 920 << 3;
        QTest::newRow("tablet 1024") << QSize(1024, 768) << true << 1024 << 2;
        QTest::newRow("tablet 1000") << QSize(1000, 700) << true << 1000 << 2;
    }
    void dialogOnDesktopSheetOnTablet()
    {
        // The fetched size hides the member window, hence this->window below.
        QFETCH(QSize, window);
        QFETCH(bool, sheet);
        QFETCH(int, cardWidth);
        QFETCH(int, unitColumns);
        showWindow(window);
        // The dialog is open while this task is unfinished, so the task is kept and awaited at the
        // end.
        auto task = showProductDetailDialog(this->window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        QVERIFY(dialog());
        QCOMPARE(dialog()->isBottomSheet(), sheet);
        QWidget* card = dialog()->card();
        QCOMPARE(card->width(), cardWidth);
        if (sheet) {
            // At the bottom, 0.82 of the window high; quantity beside the action.
            QCOMPARE(card->geometry().bottom(), dialog()->height() - 1);
            // For the 768 high window 768 × 0.82 = 629.76, cut to 629.
            QCOMPARE(card->height(), int(window.height() * 0.82));
            QVERIFY(part(QStringLiteral("productDetailDragHandle")));
            const QWidget* qty = part(QStringLiteral("productDetailQty"));
            const QWidget* save = part(QStringLiteral("productDetailSave"));
            QVERIFY(qty->mapTo(card, QPoint(0, 0)).x() < save->mapTo(card, QPoint(0, 0)).x());
            // The vertical centres are compared, with a few pixels of play, because the two parts
            // may differ in height.
            QVERIFY(std::abs(qty->mapTo(card, qty->rect().center()).y() - save->mapTo(card, save->rect().center()).y()) < 6);
            QVERIFY(save->width() >= 200 && save->width() <= 260);
        } else {
            // Centred, no higher than 0.88 of the window; the action below the quantity.
            QCOMPARE(card->geometry().center().x(), dialog()->rect().center().x());
            // For the 800 high window the limit is 704.
            QVERIFY(card->height() <= int(window.height() * 0.88));
            QVERIFY(!part(QStringLiteral("productDetailDragHandle")));
            const QWidget* qty = part(QStringLiteral("productDetailQty"));
            const QWidget* save = part(QStringLiteral("productDetailSave"));
            QVERIFY(save->mapTo(card, QPoint(0, 0)).y() > qty->mapTo(card, QPoint(0, 0)).y() + qty->height());
        }
        // Size cards per row: the first `unitColumns` share a row, the next starts another.
        const int firstY = part(QStringLiteral("productDetailUnit_0"))->y();
        for (int i = 1; i < unitColumns; ++i)
            QCOMPARE(part(QStringLiteral("productDetailUnit_%1").arg(i))->y(), firstY);
        // With three a row the sizes fill the first row and the custom price starts the second;
        // with two a row the third size does.
        const QString next = unitColumns < 3 ? QStringLiteral("productDetailUnit_%1").arg(unitColumns)
                                             : QStringLiteral("productDetailCustomPrice");
        QVERIFY(part(next)->y() > firstY);
        QTest::keyClick(dialog(), Qt::Key_Escape);
        // A task cannot be copied, so it is moved into wait(). The empty optional shows that
        // Escape answers nothing.
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<PosOrderItem>());
    }

    void onScreenKeyboardLiftsTheDialog_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("desktop dialog") << QSize(1366, 800);
        QTest::newRow("tablet sheet") << QSize(1024, 768);
    }
    void onScreenKeyboardLiftsTheDialog()
    {
        QFETCH(QSize, window);
        showWindow(window);
        auto task = showProductDetailDialog(this->window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        QWidget* card = dialog()->card();
        // Kept to check that the card comes back to exactly this place when the keyboard goes.
        const QRect before = card->geometry();
        dialog()->setKeyboardInset(300);
        // Animated: not there at once, there after the 180 ms.
        QVERIFY(dialog()->keyboardLift() < 300);
        QTRY_COMPARE(dialog()->keyboardLift(), 300);
        const QRect lifted = card->geometry();
        QVERIFY(lifted.bottom() <= dialog()->height() - 300);
        // A sheet rests on the keyboard: of 768 rows 468 stay free, and the last of them is 467,
        // the height − 301. The desktop card is centred in the free part instead, (800 − 300) / 2
        // = 250, give or take a pixel for rounding.
        if (dialog()->isBottomSheet())
            QCOMPARE(lifted.bottom(), dialog()->height() - 301);
        else
            QVERIFY(std::abs(lifted.center().y() - (dialog()->height() - 300) / 2) <= 1);
        dialog()->setKeyboardInset(0);
        QTRY_COMPARE(card->geometry(), before);
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<PosOrderItem>());
    }

    void sheetDraggedDownClosesWithoutAResult()
    {
        showWindow({1024, 768});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        QWidget* handle = part(QStringLiteral("productDetailDragHandle"));
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // The event names no button as its cause but the left one as held down, which is how Qt
        // reports a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 200)), handle->mapToGlobal(QPointF(start + QPoint(0, 200))),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &move);
        // Dragged 200 down: smaller, still open.
        QCOMPARE(dialog()->card()->height(), int(768 * (0.82 - 200.0 / 768)));
        QMouseEvent far(QEvent::MouseMove, QPointF(start + QPoint(0, 500)), handle->mapToGlobal(QPointF(start + QPoint(0, 500))),
                        Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(handle, &far);
        // After the longer pull the sheet closes, and the task ends empty as it does for Escape.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, 500));
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<PosOrderItem>());
    }

    void tapBesideTheDialogClosesWithoutAResult()
    {
        showWindow({1366, 800});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        // The dialog widget also covers the area around the card and takes this click: a 920 wide
        // card centred in 1366 starts at x = 223, far from 5.
        QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<PosOrderItem>());
    }

    // ---- content and result

    void sizeCardsAndTheConfiguredLine()
    {
        showWindow({1366, 800});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        QCOMPARE(part<QLabel>(QStringLiteral("productDetailBasePrice"))->text(), QStringLiteral("Giá gốc 25.000đ"));
        // The accessible name joins the two texts of a card, so one comparison covers both. Nhỏ is
        // cheaper than the default size and reads as free, not as a minus amount.
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailUnit_0"))->accessibleName(), QStringLiteral("Nhỏ Miễn phí"));
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailUnit_2"))->accessibleName(), QStringLiteral("Lớn +5.000đ"));
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailCustomPrice"))->accessibleName(),
                 QStringLiteral("Giá tùy chỉnh Nhập giá"));
        QCOMPARE(saveText(), QStringLiteral("Thêm vào đơn 25.000đ"));
        // No delete in add mode.
        QVERIFY(!part(QStringLiteral("productDetailDeleteButton")));

        click(QStringLiteral("productDetailUnit_2"));
        // Each click on a topping card adds one portion, so three clicks give x3.
        click(QStringLiteral("productDetailTopping_t1"));
        click(QStringLiteral("productDetailTopping_t1"));
        click(QStringLiteral("productDetailTopping_t1"));
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailTopping_t1"))->accessibleName(),
                 QStringLiteral("Trân châu trắng x3"));
        // Added here and taken out again with the minus below, so the saved line must carry one
        // topping and not two.
        click(QStringLiteral("productDetailTopping_t3"));
        // The minus at x1 removes the option.
        auto* minus = part<QToolButton>(QStringLiteral("productDetailToppingMinus_t3"));
        QVERIFY(minus->isVisible());
        QTest::mouseClick(minus, Qt::LeftButton);
        brix::testing::settle();
        // With the option gone its minus is hidden, not deleted, so the pointer can still be
        // asked.
        QVERIFY(!minus->isVisible());
        click(QStringLiteral("productDetailQtyPlus"));
        click(QStringLiteral("productDetailDiscount_d10"));
        // (30.000 + 3 × 5.000) × 2 = 90.000, less 10 %.
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailSave"))->text(), QStringLiteral("Thêm vào đơn 81.000đ"));
        // The blanks around the note are cut on saving: the line carries just the words.
        QVERIFY(brix::testing::clickAndType(part<QPlainTextEdit>(QStringLiteral("productDetailNote")), QStringLiteral("  ít đá  ")));
        click(QStringLiteral("productDetailSave"));

        const std::optional<PosOrderItem> line = brix::testing::wait(std::move(task));
        QVERIFY(line);
        QCOMPARE(line->productUnitId, QStringLiteral("u-l"));
        QCOMPARE(line->unitName, QStringLiteral("Lớn"));
        // The price is that of the size alone; the toppings stay in their own list with their
        // counts.
        QCOMPARE(line->price, 30000.0);
        QCOMPARE(line->quantity, 2.0);
        QCOMPARE(line->toppings.size(), 1);
        QCOMPARE(line->toppings.first().quantity, 3);
        QCOMPARE(line->description, std::optional<QString>(QStringLiteral("ít đá")));
        // The discount is the amount for the whole line, 10 % of 90.000, not for one cup.
        QCOMPARE(line->discount, 9000.0);
        QCOMPARE(line->discountIds, QStringList{QStringLiteral("d10")});
    }

    void quantityField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownWhileTyping");
        QTest::addColumn<QString>("price");  // on the action while typing
        QTest::addColumn<double>("saved");
        // 2,5 × 25.000 = 62.500.
        QTest::newRow("decimal comma") << "2,5" << "2,5" << "62.500đ" << 2.5;
        // The price already counts with the cap, 999 × 25.000 = 24.975.000, while the field still
        // shows 1000.
        QTest::newRow("above the limit") << "1000" << "1000" << "24.975.000đ" << 999.0;
        // The keys arrive one by one: 1.2 is readable and sets the quantity, then 1.2. and 1.2.3
        // are not and change nothing. 1.2 × 25.000 = 30.000.
        QTest::newRow("unreadable keeps the last readable quantity") << "1.2.3" << "1.2.3" << "30.000đ" << 1.2;
        // The field takes eight characters and drops the ninth; 12345678 is then capped at 999.
        QTest::newRow("nine characters refused") << "123456789" << "12345678" << "24.975.000đ" << 999.0;
    }
    void quantityField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shownWhileTyping);
        QFETCH(QString, price);
        QFETCH(double, saved);
        showWindow({1366, 800});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        auto* field = part<QLineEdit>(QStringLiteral("productDetailQty"));
        QVERIFY(brix::testing::clickAndType(field, typed));
        brix::testing::settle();
        // Read before Enter, because finishing the field rewrites its text.
        QCOMPARE(field->text(), shownWhileTyping);
        QVERIFY2(saveText().endsWith(price), qPrintable(saveText()));
        // Enter saves, committing the field first.
        QTest::keyClick(field, Qt::Key_Return);
        const std::optional<PosOrderItem> line = brix::testing::wait(std::move(task));
        QVERIFY(line);
        QCOMPARE(line->quantity, saved);
    }

    void minusAtOneGivesTheSmallestQuantity()
    {
        showWindow({1366, 800});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        // A full step down from 1 would give 0, so the quantity stops at 0,01 instead.
        click(QStringLiteral("productDetailQtyMinus"));
        QCOMPARE(part<QLineEdit>(QStringLiteral("productDetailQty"))->text(), QStringLiteral("0,01"));
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<PosOrderItem>());
    }

    // ---- edit mode

    void editedLineOpensOnItsUnit_data()
    {
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("highlighted");
        // The size is found by id, failing that by name, failing that by price; the first three
        // rows take away one clue after another.
        QTest::newRow("unit by id") << "u-l" << "Lớn" << 30000.0 << "productDetailUnit_2";
        QTest::newRow("unit by name") << "gone" << "Nhỏ" << 20000.0 << "productDetailUnit_0";
        QTest::newRow("unit by price") << "gone" << "?" << 25000.0 << "productDetailUnit_1";
        // The id finds Lớn, but 18.000 is not its 30.000, so the line opens as a custom price and
        // keeps its own amount.
        QTest::newRow("changed price: custom") << "u-l" << "Lớn" << 18000.0 << "productDetailCustomPrice";
        QTest::newRow("nothing matches: custom") << "gone" << "?" << 18000.0 << "productDetailCustomPrice";
    }
    void editedLineOpensOnItsUnit()
    {
        QFETCH(QString, unitId);
        QFETCH(QString, unitName);
        QFETCH(double, price);
        QFETCH(QString, highlighted);
        showWindow({1366, 800});
        auto task = showProductDetailDialogForEdit(window.get(), detailCoffee(), detailLine(unitId, unitName, price), discounts);
        brix::testing::settle();
        const QStringList cards{QStringLiteral("productDetailUnit_0"), QStringLiteral("productDetailUnit_1"),
                                QStringLiteral("productDetailUnit_2"), QStringLiteral("productDetailCustomPrice")};
        // Every card is compared, the unmarked ones too, so exactly one may be highlighted.
        for (const QString& name : cards)
            QCOMPARE(part(name)->property("highlighted").toBool(), name == highlighted);
        if (highlighted == QStringLiteral("productDetailCustomPrice"))
            QCOMPARE(part<QAbstractButton>(highlighted)->accessibleName(), QStringLiteral("Giá tùy chỉnh 18.000đ"));
        QVERIFY(saveText().startsWith(QStringLiteral("Lưu thay đổi")));
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<OrderItemEditResult>());
    }

    void editedLineIsSavedOrRemoved()
    {
        showWindow({1366, 800});
        auto saving = showProductDetailDialogForEdit(window.get(), detailCoffee(), detailLine("u-m", "Vừa", 25000), discounts);
        brix::testing::settle();
        click(QStringLiteral("productDetailUnit_0"));
        click(QStringLiteral("productDetailSave"));
        // The first dialog is finished before the second opens, since both go by the same object
        // name.
        const auto saved = brix::testing::wait(std::move(saving));
        // An edit answers in one of two ways: a changed line with deleteItem off, or, as below, no
        // line with deleteItem on. Escape gives neither, just an empty optional.
        QVERIFY(saved && saved->item && !saved->deleteItem);
        QCOMPARE(saved->item->productUnitId, QStringLiteral("u-s"));

        auto removing = showProductDetailDialogForEdit(window.get(), detailCoffee(), detailLine("u-m", "Vừa", 25000), discounts);
        brix::testing::settle();
        QCOMPARE(part<QToolButton>(QStringLiteral("productDetailDeleteButton"))->toolTip(), QStringLiteral("Xóa món"));
        click(QStringLiteral("productDetailDeleteButton"));
        QCOMPARE(brix::testing::wait(std::move(removing)), std::optional<OrderItemEditResult>(OrderItemEditResult{std::nullopt, true}));
    }

    void newestDiscountRecalculationWins()
    {
        // The line comes with a discount id while the list is still loading: the opening
        // recalculation waits, then a quantity change starts a newer one.
        auto gated = std::make_shared<DetailGatedDiscounts>();
        // One cup at 30.000, whose 10 % are the 3.000 set next.
        PosOrderItem line = detailLine("u-l", "Lớn", 30000);
        line.discount = 3000;
        line.discountIds = {QStringLiteral("d10")};
        showWindow({1366, 800});
        auto task = showProductDetailDialogForEdit(window.get(), detailCoffee(), line, gated);
        brix::testing::settle();
        // No load has been answered yet, so the section shows its progress.
        QVERIFY(part(QStringLiteral("productDetailDiscountProgress")));
        // Two cups from here on, which is what tells the newer recalculation's result from the
        // older one's.
        click(QStringLiteral("productDetailQtyPlus"));
        QCOMPARE(gated->gate.count(), 3);  // the section, the opening recalculation, the newer one
        const QList<PosDiscount> list{detailDiscount(QStringLiteral("d10"), QStringLiteral("Giảm 10%"), 10, QStringLiteral("PERCENT"))};
        // The newest load, at index 2, is answered first: 10 % of 2 × 30.000 = 6.000.
        gated->gate.complete(2, list);
        brix::testing::settle();
        QCOMPARE(dialog()->state().lineDiscountAmount(), 6000.0);
        gated->gate.complete(1, list);  // the older answer comes late: 10 % of one cup
        brix::testing::settle();
        // Taking the late answer would have put the discount back to 3.000.
        QCOMPARE(dialog()->state().lineDiscountAmount(), 6000.0);
        // Index 0 belongs to the section, which now gets its list and shows the card.
        gated->gate.complete(0, list);
        brix::testing::settle();
        QVERIFY(part(QStringLiteral("productDetailDiscount_d10")));
        // 60.000 − 6.000 = 54.000.
        QCOMPARE(saveText(), QStringLiteral("Lưu thay đổi 54.000đ"));
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<OrderItemEditResult>());
    }

    void discountListFailingToLoad()
    {
        // The section says so, and a line opened with discount ids keeps its discount.
        auto failing = std::make_shared<DetailFailingDiscounts>();
        PosOrderItem line = detailLine("u-l", "Lớn", 30000);
        line.discount = 3000;
        line.discountIds = {QStringLiteral("d10")};
        showWindow({1366, 800});
        auto task = showProductDetailDialogForEdit(window.get(), detailCoffee(), line, failing);
        brix::testing::settle();
        QCOMPARE(part<QLabel>(QStringLiteral("productDetailDiscountStatus"))->text(),
                 QStringLiteral("Không tải được danh sách giảm giá."));
        // What failed in the shop's words, and "Thử lại", which loads the list again.
        QCOMPARE(part<QLabel>(QStringLiteral("productDetailDiscountFailure"))->text(),
                 QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."));
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailDiscountRetry"))->text(), QStringLiteral("Thử lại"));
        // The source is switched over before the click, because the click starts the load.
        failing->failing = false;
        failing->list = {detailDiscount(QStringLiteral("d10"), QStringLiteral("Giảm 10% khách quen"), 10, QStringLiteral("PERCENT"))};
        click(QStringLiteral("productDetailDiscountRetry"));
        // The card appears some time after the click, so this polls instead of looking once.
        QTRY_VERIFY(part<QAbstractButton>(QStringLiteral("productDetailDiscount_d10")));
        click(QStringLiteral("productDetailSave"));
        const auto result = brix::testing::wait(std::move(task));
        QVERIFY(result && result->item);
        // The quantity and size are untouched, so 3.000 is right both as the kept amount and as 10
        // % of 30.000. The failed load must not have cleared it.
        QCOMPARE(result->item->discount, 3000.0);
        QCOMPARE(result->item->discountIds, QStringList{QStringLiteral("d10")});
    }

    void heldDiscountListFailingToLoadAgain()
    {
        // The earlier list stays to pick from, the section says the failed reading, and
        // "Thử lại" reads the list again.
        auto failing = std::make_shared<DetailFailingDiscounts>();
        failing->loadedList = QList<PosDiscount>{
            detailDiscount(QStringLiteral("d5"), QStringLiteral("Giảm 5%"), 5, QStringLiteral("PERCENT"))};
        // This flag marks the loaded list as out of date, so the dialog reads it again on opening,
        // and that reading fails.
        failing->held = true;
        showWindow({1366, 800});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), failing);
        brix::testing::settle();
        QVERIFY(part<QAbstractButton>(QStringLiteral("productDetailDiscount_d5")));
        QCOMPARE(part<QLabel>(QStringLiteral("productDetailDiscountStatus"))->text(),
                 QStringLiteral("Không tải được danh sách giảm giá."));
        QCOMPARE(part<QLabel>(QStringLiteral("productDetailDiscountFailure"))->text(),
                 QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."));
        failing->failing = false;
        failing->list = {detailDiscount(QStringLiteral("d10"), QStringLiteral("Giảm 10% khách quen"), 10, QStringLiteral("PERCENT"))};
        click(QStringLiteral("productDetailDiscountRetry"));
        QTRY_VERIFY(part<QAbstractButton>(QStringLiteral("productDetailDiscount_d10")));
        // The retry button has to go once a reading succeeds; this polls as well, since it need
        // not vanish in the same moment as the card appears.
        QTRY_VERIFY(!part(QStringLiteral("productDetailDiscountRetry")));
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<PosOrderItem>());
    }

    // ---- custom price keypad

    void customPriceKeys_data()
    {
        QTest::addColumn<double>("initial");
        QTest::addColumn<QStringList>("keys");  // key object suffixes, or "k:<text>" typed
        QTest::addColumn<QString>("display");
        QTest::newRow("opened on 25000") << 25000.0 << QStringList{} << "25.000";
        // 25000 with a 5 appended is 250005.
        QTest::newRow("a digit extends the amount") << 25000.0 << QStringList{"5"} << "250.005";
        // 250005 loses its last five digits.
        QTest::newRow("five backspaces") << 25000.0 << QStringList{"5", "bs", "bs", "bs", "bs", "bs"} << "2";
        // Deleting the last digit leaves 0, not an empty display.
        QTest::newRow("and one more") << 25000.0 << QStringList{"5", "bs", "bs", "bs", "bs", "bs", "bs"} << "0";
        QTest::newRow("000 on 0 does nothing") << 0.0 << QStringList{"000"} << "0";
        QTest::newRow("a digit replaces 0, then 000") << 0.0 << QStringList{"5", "000"} << "5.000";
        // Once there is a comma the display is padded to three decimals, so the 1,2 of the next
        // row reads 1,200.
        QTest::newRow("comma on 0") << 0.0 << QStringList{"comma"} << "0,000";
        QTest::newRow("second comma ignored") << 0.0 << QStringList{"1", "comma", "comma", "2"} << "1,200";
        // The amount already has fifteen digits, the most the keypad takes.
        QTest::newRow("sixteenth digit refused") << 123456789012345.0 << QStringList{"6"} << "123.456.789.012.345";
        // The point on the keyboard is a decimal sign like the comma key, not a thousands
        // separator.
        QTest::newRow("keyboard digits and a point") << 0.0 << QStringList{"k:12.5"} << "12,500";
        // The \b is turned into the Backspace key by the loop in the test.
        QTest::newRow("keyboard backspace") << 120.0 << QStringList{"k:\b"} << "12";
    }
    void customPriceKeys()
    {
        QFETCH(double, initial);
        QFETCH(QStringList, keys);
        QFETCH(QString, display);
        showWindow({1366, 800});
        auto task = showTablePosCustomPriceDialog(window.get(), QStringLiteral("Cà phê muối"), initial);
        brix::testing::settle();
        TablePosCustomPriceDialog* pad = keypad();
        QVERIFY(pad);
        for (const QString& key : keys) {
            if (key.startsWith(QStringLiteral("k:"))) {
                // Without its k: prefix the text is sent one character at a time, as key presses
                // to the keypad itself and not to a button.
                for (const QChar ch : key.mid(2)) {
                    if (ch == QLatin1Char('\b'))
                        QTest::keyClick(pad, Qt::Key_Backspace);
                    else
                        QTest::keyClick(pad, ch.toLatin1());
                }
            } else {
                // The suffix bs has a button name of its own; any other is appended as it is, so
                // 000 becomes customPriceKey_000.
                const QString name = key == QStringLiteral("bs") ? QStringLiteral("customPriceBackspace")
                                                                 : QStringLiteral("customPriceKey_") + key;
                auto* button = pad->findChild<QAbstractButton*>(name);
                QVERIFY2(button, qPrintable(name));
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        // Read before Escape, which closes the keypad.
        QCOMPARE(pad->findChild<QLabel*>(QStringLiteral("customPriceDisplay"))->text(), display);
        QTest::keyClick(pad, Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<double>());
    }

    void customPriceAnswers_data()
    {
        // Every value needs its branch in the test, since the wait at the end finishes only when a
        // key or click has answered the keypad.
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::newRow("Enter confirms") << "enter" << std::optional<double>(18000);
        QTest::newRow("keypad Enter confirms") << "keypadEnter" << std::optional<double>(18000);
        QTest::newRow("the plus key confirms") << "confirm" << std::optional<double>(18000);
        QTest::newRow("Escape closes") << "escape" << std::optional<double>();
        QTest::newRow("close button") << "close" << std::optional<double>();
        QTest::newRow("Ctrl with a digit types nothing") << "ctrl" << std::optional<double>(18000);
    }
    void customPriceAnswers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<double>, amount);
        showWindow({1024, 768});
        auto task = showTablePosCustomPriceDialog(window.get(), QStringLiteral("Cà phê muối"), 18000);
        brix::testing::settle();
        TablePosCustomPriceDialog* pad = keypad();
        // Qt gives the main Enter as Key_Return and the one on the number pad as Key_Enter, so
        // each has a branch.
        if (how == QStringLiteral("enter"))
            QTest::keyClick(pad, Qt::Key_Return);
        else if (how == QStringLiteral("keypadEnter"))
            QTest::keyClick(pad, Qt::Key_Enter, Qt::KeypadModifier);
        else if (how == QStringLiteral("confirm"))
            QTest::mouseClick(pad->findChild<QAbstractButton*>(QStringLiteral("customPriceConfirm")), Qt::LeftButton);
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(pad, Qt::Key_Escape);
        else if (how == QStringLiteral("close"))
            QTest::mouseClick(pad->findChild<QAbstractButton*>(QStringLiteral("customPriceCloseButton")), Qt::LeftButton);
        else if (how == QStringLiteral("ctrl")) {
            // Had the 5 been typed, Enter would answer 180.005 instead of 18.000.
            QTest::keyClick(pad, Qt::Key_5, Qt::ControlModifier);
            QTest::keyClick(pad, Qt::Key_Return);
        }
        QCOMPARE(brix::testing::wait(std::move(task)), amount);
    }

    void confirmingZeroAnswersZero()
    {
        showWindow({1366, 800});
        auto task = showTablePosCustomPriceDialog(window.get(), QStringLiteral("Cà phê"), 0);
        brix::testing::settle();
        QTest::keyClick(keypad(), Qt::Key_Return);
        // An answer of 0 is a value and differs from the empty optional of a closed keypad.
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<double>(0));
    }

    void customPriceBecomesTheLinesUnit()
    {
        showWindow({1366, 800});
        auto task = showProductDetailDialog(window.get(), detailCoffee(), discounts);
        brix::testing::settle();
        click(QStringLiteral("productDetailCustomPrice"));
        QVERIFY(keypad());
        // Starts on the chosen unit's price.
        QCOMPARE(keypad()->findChild<QLabel*>(QStringLiteral("customPriceDisplay"))->text(), QStringLiteral("25.000"));
        // Backspace takes the last digit, so 25.000 becomes 2.500.
        QTest::keyClick(keypad(), Qt::Key_Backspace);
        QTest::keyClick(keypad(), Qt::Key_Return);
        // The keypad's answer has to reach the dialog before the card is read.
        brix::testing::settle();
        QCOMPARE(part<QAbstractButton>(QStringLiteral("productDetailCustomPrice"))->accessibleName(),
                 QStringLiteral("Giá tùy chỉnh 2.500đ"));
        click(QStringLiteral("productDetailSave"));
        const auto line = brix::testing::wait(std::move(task));
        QVERIFY(line);
        QCOMPARE(line->price, 2500.0);
        QCOMPARE(line->unitName, QStringLiteral("Giá tùy chỉnh"));
        // Only the name and the price become custom; the unit id stays that of the size chosen
        // before.
        QCOMPARE(line->productUnitId, QStringLiteral("u-m"));
    }

    // A product without units is saved at once on its default unit id.
    void productWithoutUnitsKeepsItsDefaultUnitId()
    {
        showWindow({1366, 800});
        PosProduct product = detailCoffee();
        product.units.clear();
        // Unlike the unit ids in detailCoffee(), so the saved id can only come from this field.
        product.defaultProductUnitId = QStringLiteral("u-default");
        auto task = showProductDetailDialog(window.get(), product, discounts);
        brix::testing::settle();
        click(QStringLiteral("productDetailSave"));
        const auto line = brix::testing::wait(std::move(task));
        QVERIFY(line);
        // With no size and no typed price the amount is 0, and the line is saved all the same.
        QCOMPARE(line->price, 0.0);
        QCOMPARE(line->unitName, QStringLiteral("Giá tùy chỉnh"));
        QCOMPARE(line->productUnitId, QStringLiteral("u-default"));
    }

    // The rows supply the window size and the theme that looks() fetches.
    void looks_data() { brix::testing::addTablePosLooksRows(); }
    void looks()
    {
        QFETCH(QSize, window);
        QFETCH(QString, theme);
        // Set before the window is made, so the widgets are built under the theme being tested.
        brix::testing::applyTablePosTheme(theme);
        showWindow(window);
        PosOrderItem line = detailLine("u-l", "Lớn", 30000);
        line.discountIds = {QStringLiteral("d10")};
        line.discount = 3000;
        // Together with the discount this gives the dialog chosen cards and a counted topping to
        // lay out, not just its resting look.
        line.toppings = {{QStringLiteral("t1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu trắng"), 5000, 2}};
        auto task = showProductDetailDialogForEdit(this->window.get(), detailCoffee(), line, discounts);
        brix::testing::settle();
        // An empty list means that no label in the card is cut off, the long product name
        // included.
        QCOMPARE(brix::testing::clippedTablePosLabels(dialog()->card()), QStringList());
        const QString size = QStringLiteral("%1x%2-%3").arg(window.width()).arg(window.height()).arg(theme);
        QPixmap shot = this->window->grab();
        {
            // The painter has a block of its own because it must be finished before the pixmap is
            // saved. The dialog's picture goes in at 0, 0, the window's own corner.
            QPainter painter(&shot);
            painter.drawPixmap(0, 0, dialog()->grab());
        }
        brix::testing::saveTablePosGrab(shot, QStringLiteral("detail-") + size);
        click(QStringLiteral("productDetailCustomPrice"));
        QVERIFY(keypad());
        QPixmap padShot = keypad()->grab();
        brix::testing::saveTablePosGrab(padShot, QStringLiteral("keypad-") + size);
        // The keypad was opened from the dialog and is closed first; the second Escape then ends
        // the dialog's task without a result.
        QTest::keyClick(keypad(), Qt::Key_Escape);
        brix::testing::settle();
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(task)), std::optional<OrderItemEditResult>());
    }
};

BRIX_TEST_CLASS(ProductDetailDialogTest)
#include "product_detail_dialog_test.moc"
