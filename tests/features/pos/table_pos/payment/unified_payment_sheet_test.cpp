/*
 * Drives a UnifiedPaymentSheet by mouse, keyboard and direct calls, and checks what it shows and
 * what it asks to be paid. open() gives the sheet a pay callback that records its arguments in
 * calls, then answers true at once or waits on the answers gate until the test completes it. The
 * helpers reach widgets by object name. init() resets the recorded calls, the gate and the theme
 * before a test or data row; cleanup() takes down the sheet, then its window, and returns the
 * language to Vietnamese, which most expected texts rely on.
 */
#include "common_widgets/snack_bar.h"
#include "common_widgets/toggle_switch.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "localization/app_localizations.h"
#include "task_wait.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"
#include "typing.h"
#include "../table_pos_screen_support.h"
#include "../table_pos_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace brix;


namespace {

// The arguments of one pay callback. The breakdown is empty unless the payment was split between
// two methods.
struct PaymentSheetCall {
    OrderPaymentMethod method;
    double amount;
    std::optional<PaymentBreakdown> breakdown;
};

}  // namespace

class UnifiedPaymentSheetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // The window is the sheet's parent, so the pointer clears itself if the sheet is deleted with
    // it, and cleanup() can test it.
    QPointer<UnifiedPaymentSheet> sheet;
    QList<PaymentSheetCall> calls;
    // Answers of the pay callback: held until the test completes them, else true at once.
    bool holdAnswers = false;
    // Waiters are completed by index in the order they arrived. When holdAnswers is set before the
    // first payment, the index equals the position in calls: answers.complete(1, true) answers
    // calls[1].
    brix::testing::TablePosGate<bool> answers;

    // Shows the sheet over a fresh window of the given size and returns once it is exposed and
    // settled. The callback reads holdAnswers when a payment starts, so a test may set it before
    // or after opening.
    void open(double total, QSize size = QSize(1366, 800), bool phone = false,
              const QString& customer = QStringLiteral("Khách lẻ"))
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("paymentTestWindow"));
        window->resize(size);
        window->show();
        sheet = new UnifiedPaymentSheet(
            total, customer, phone,
            [this](OrderPaymentMethod method, double amount,
                   std::optional<PaymentBreakdown> breakdown) -> QCoro::Task<bool> {
                // Recorded before the answer is given, so a held payment already counts in calls.
                calls.append({method, amount, breakdown});
                if (!holdAnswers)
                    co_return true;
                co_return co_await answers.wait();
            },
            window.get());
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        brix::testing::settle();
    }
    // Null comes back, with the name in the log, when no descendant has that name or when it is
    // not of type T.
    template <class T = QWidget>
    T* find(const char* name) const
    {
        T* widget = sheet->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qWarning("missing %s", name);
        return widget;
    }
    // Tries a label, then a line edit, then a button of that name. The fallback text makes a
    // comparison fail readably where a null pointer would crash.
    QString text(const char* name) const
    {
        const QString objectName = QString::fromLatin1(name);
        if (auto* label = sheet->findChild<QLabel*>(objectName))
            return label->text();
        if (auto* field = sheet->findChild<QLineEdit*>(objectName))
            return field->text();
        if (auto* button = sheet->findChild<QPushButton*>(objectName))
            return button->text();
        return QStringLiteral("<missing>");
    }
    // Collects visible messages, so one that was hidden again does not count. Comparing with a
    // one-element list also shows that messages did not pile up.
    QStringList sheetMessages() const
    {
        QStringList texts;
        for (SnackBar* bar : sheet->findChildren<SnackBar*>(QStringLiteral("paymentSheetMessage")))
            if (bar->isVisible())
                texts << bar->text();
        return texts;
    }
    void click(const char* name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    // Sends the key to the widget that has the focus, as a real key press would go, and to the
    // sheet itself when nothing is focused. Tests use it to show that Enter works from wherever
    // the last click left the focus.
    void enter() { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet.data(), Qt::Key_Return); }

private slots:
    // Runs before each data row too. The theme is set again because looks() switches to dark.
    void init()
    {
        calls.clear();
        holdAnswers = false;
        answers = {};
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
    }
    void cleanup()
    {
        if (sheet) {
            // A payment still held is answered no before the sheet is deleted, so its callback
            // does not stay suspended across the deletion. The last waiter is the open one: after
            // two calls that is index 1.
            if (sheet->isPaying() && holdAnswers && answers.count() > 0)
                answers.complete(answers.count() - 1, false);
            // Deleting the child first detaches it from the window, so the window's own deletion
            // does not reach it again.
            delete sheet;
        }
        window.reset();
        AppLocalizations::activate(Locale{QStringLiteral("vi"), {}});
    }

    // Open: the total proposed and selected, the first suggestion marked, nothing missing;
    // Enter at once pays the exact total in cash.
    void opensWithTheTotalProposed()
    {
        open(120000, QSize(1366, 800), false, QStringLiteral("Chị Lan"));
        QCOMPARE(text("paymentSheetTitle"), QStringLiteral("Thanh toán đơn"));
        QCOMPARE(text("paymentSheetTotal"), QStringLiteral("120.000 VND"));
        QCOMPARE(text("paymentSheetFooterTotal"), QStringLiteral("120.000đ"));
        QCOMPARE(text("paymentSheetCustomer"), QStringLiteral("Chị Lan"));
        auto* field = find<QLineEdit>("paymentCashField");
        QCOMPARE(field->text(), QStringLiteral("120.000"));
        // Focus and a full selection together mean that the first digit typed replaces the
        // proposal instead of being added to it.
        QVERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), QStringLiteral("120.000"));
        QStringList chips;
        for (int i = 0; i < 4; ++i)
            chips << text(qPrintable(QStringLiteral("paymentQuickAmount_%1").arg(i)));
        QCOMPARE(chips, QStringList({"120.000", "125.000", "130.000", "140.000"}));
        QVERIFY(find("paymentQuickAmount_0")->property("selected").toBool());
        QVERIFY(!find("paymentQuickAmount_1")->property("selected").toBool());
        QCOMPARE(text("paymentCashStatusLabel"), QStringLiteral("Tiền thừa trả khách"));
        QCOMPARE(text("paymentCashStatusValue"), QStringLiteral("0đ"));
        // isHidden() reads the widget's own hidden state, whereas isVisible() would also depend on
        // its parents.
        QVERIFY(find("paymentSplitSection")->isHidden());

        enter();
        // Retried because the payment runs as a coroutine and the sheet closes once the answer is
        // in.
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, OrderPaymentMethod::cash);
        QCOMPARE(calls[0].amount, 120000.0);
        QVERIFY(!calls[0].breakdown);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(QDialog::Accepted));
    }

    // Typed amounts keep their digits only, grouped as they are typed.
    void typedAmounts_data()
    {
        // The expected values belong to the 100000 opened in typedAmounts(): 100000 - 123 leaves
        // 99877 missing, 100000 - 99999 leaves 1, and 150000 - 100000 gives 50000 change.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("value");
        QTest::newRow("letters dropped") << "12a3" << "123" << "Số tiền còn thiếu" << "99.877đ";
        QTest::newRow("one đồng short") << "99999" << "99.999" << "Số tiền còn thiếu" << "1đ";
        QTest::newRow("change") << "150000" << "150.000" << "Tiền thừa trả khách" << "50.000đ";
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, status);
        QFETCH(QString, value);
        open(100000);
        auto* field = find<QLineEdit>("paymentCashField");
        QVERIFY(brix::testing::clickAndType(field, typed));  // replaces the proposal
        QCOMPARE(field->text(), shown);
        QCOMPARE(text("paymentCashStatusLabel"), status);
        QCOMPARE(text("paymentCashStatusValue"), value);
        // The first suggestion is the exact total, and its mark must go as soon as the field holds
        // something else.
        QVERIFY(!find("paymentQuickAmount_0")->property("selected").toBool());
    }

    // A pasted amount may already carry its grouping dots, and they must not be doubled or cut the
    // number short. An emptied field stays empty and counts as 0, so the whole 100000 is missing.
    void pastedAndEmptiedAmounts()
    {
        open(100000);
        auto* field = find<QLineEdit>("paymentCashField");
        QVERIFY(brix::testing::clickInto(field));
        // Selects the proposal so that the paste replaces it.
        brix::testing::typeKey(Qt::Key_A, Qt::ControlModifier);
        brix::testing::pasteText(QStringLiteral("1.000.000"));
        QCOMPARE(field->text(), QStringLiteral("1.000.000"));
        brix::testing::typeKey(Qt::Key_A, Qt::ControlModifier);
        brix::testing::typeKey(Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        QCOMPARE(text("paymentCashStatusLabel"), QStringLiteral("Số tiền còn thiếu"));
        QCOMPARE(text("paymentCashStatusValue"), QStringLiteral("100.000đ"));
    }

    // One đồng short is enough for a refusal, by the button and by Enter alike: neither reaches
    // the callback and the sheet stays open.
    void tooLittleCashIsRefused()
    {
        open(100000);
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>("paymentCashField"), QStringLiteral("99999")));
        click("paymentCashPay");
        QCOMPARE(sheetMessages(), QStringList({"Số tiền chưa đủ để thanh toán."}));
        enter();
        QVERIFY(calls.isEmpty());
        QVERIFY(sheet->isVisible());
    }

    // Under English the sheet speaks English: its labels, the split button and its refusals.
    void speaksTheActiveLanguage()
    {
        // Activated before open(), so the sheet is built with English texts. cleanup() switches
        // back, which keeps the Vietnamese expectations of the other tests valid.
        AppLocalizations::activate(Locale{QStringLiteral("en"), {}});
        open(100000);
        QCOMPARE(text("paymentSheetTitle"), QStringLiteral("Pay the order"));
        QCOMPARE(text("paymentCashStatusLabel"), QStringLiteral("Change for the customer"));
        QCOMPARE(text("paymentCashPay"), QStringLiteral("Pay"));
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>("paymentCashField"), QStringLiteral("99999")));
        QCOMPARE(text("paymentCashStatusLabel"), QStringLiteral("Amount still missing"));
        click("paymentCashPay");
        QCOMPARE(sheetMessages(), QStringList({"The amount is not enough to pay."}));
        QTest::mouseClick(find<ToggleSwitch>("paymentSplitSwitch"), Qt::LeftButton);
        // With 0 as the first part the whole total falls to the second, which the split refuses.
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>("paymentSplitAmount1"), QStringLiteral("0")));
        click("paymentSplitPay");
        // Uses contains because the cash refusal from a moment ago may still be showing.
        QVERIFY(sheetMessages().contains(QStringLiteral("Each method needs more than 0.")));
        click("paymentSplitPreset_1");  // 70 / 30
        // The preset overwrites the typed 0: 70 percent of 100000 is 70000, and the remaining
        // 30000 goes to the second method.
        QCOMPARE(find("paymentSplitPay")->toolTip(), QStringLiteral("Pay 70.000đ + 30.000đ"));
        QVERIFY(calls.isEmpty());
    }

    // The callback gets the cash handed over, not the total: 130000 for an order of 120000, with
    // 130000 - 120000 = 10000 shown as change.
    void suggestionsSetTheCash()
    {
        open(120000);
        click("paymentQuickAmount_2");
        QCOMPARE(text("paymentCashField"), QStringLiteral("130.000"));
        QVERIFY(find("paymentQuickAmount_2")->property("selected").toBool());
        // The mark moves with the choice, so the exact total no longer carries it.
        QVERIFY(!find("paymentQuickAmount_0")->property("selected").toBool());
        QCOMPARE(text("paymentCashStatusValue"), QStringLiteral("10.000đ"));
        click("paymentCashPay");
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].amount, 130000.0);
    }

    // A click on a suggestion or a split preset leaves Enter to pay what it chose.
    void enterPaysWhatWasClicked_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<double>("amount");
        QTest::addColumn<std::optional<PaymentBreakdown>>("breakdown");
        QTest::newRow("suggested amount") << false << "paymentQuickAmount_2" << 130000.0
                                          << std::optional<PaymentBreakdown>();
        // 70 percent of 186400 is 130480, and 186400 - 130480 = 55920 is left for the card. The
        // first field of the breakdown is the cash part and the second the card part.
        QTest::newRow("split preset") << true << "paymentSplitPreset_1" << 186400.0
                                      << std::optional<PaymentBreakdown>(PaymentBreakdown{130480, 55920, 0});
    }
    void enterPaysWhatWasClicked()
    {
        QFETCH(bool, split);
        QFETCH(QString, clicked);
        QFETCH(double, amount);
        QFETCH(std::optional<PaymentBreakdown>, breakdown);
        // The expected breakdown fits the total of 186400, so the split row needs that amount; the
        // other row needs 120000 for its third suggestion to be 130000.
        open(split ? 186400 : 120000);
        if (split)
            QTest::mouseClick(find<ToggleSwitch>("paymentSplitSwitch"), Qt::LeftButton);
        click(qPrintable(clicked));
        // The clicked button may have taken the focus, and Enter must still pay rather than press
        // that button again.
        enter();
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].amount, amount);
        QCOMPARE(calls[0].breakdown, breakdown);
        QTRY_VERIFY(!sheet->isVisible());
    }

    // With a total of 0 there is nothing to suggest, so the row of suggestions is hidden, and the
    // status shows neither change nor a shortage.
    void nothingDueShowsNoSuggestions()
    {
        open(0);
        QVERIFY(find("paymentQuickAmounts")->isHidden());
        QCOMPARE(text("paymentCashStatusValue"), QStringLiteral("0đ"));
    }

    // Split by mouse: a preset, the rest to the second method, paid as one amount in parts.
    void splitByMouse()
    {
        open(186400);
        QTest::mouseClick(find<ToggleSwitch>("paymentSplitSwitch"), Qt::LeftButton);
        QVERIFY(sheet->isSplitMode());
        QVERIFY(!find("paymentSplitSection")->isHidden());
        QVERIFY(find("paymentCashSection")->isHidden());
        click("paymentSplitPreset_1");  // 70 / 30
        // The first part can be typed and is a plain number in a field; the second is worked out
        // from it and shown with its currency sign.
        QCOMPARE(text("paymentSplitAmount1"), QStringLiteral("130.480"));
        QCOMPARE(text("paymentSplitAmount2"), QStringLiteral("55.920đ"));
        QCOMPARE(find("paymentSplitPay")->toolTip(), QStringLiteral("Thanh toán 130.480đ + 55.920đ"));
        click("paymentSplitPay");
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, OrderPaymentMethod::cash);
        // One call carries the whole sum, 130480 + 55920 = 186400, together with its parts, and
        // names the first method.
        QCOMPARE(calls[0].amount, 186400.0);
        QCOMPARE(calls[0].breakdown, std::optional<PaymentBreakdown>(PaymentBreakdown{130480, 55920, 0}));
    }

    // Split by keyboard: the switch with Space, the first method with the arrow keys, the
    // amount typed, Enter pays.
    void splitByKeyboard()
    {
        open(186400);
        auto* splitSwitch = find<ToggleSwitch>("paymentSplitSwitch");
        QVERIFY(brix::testing::tabInto(splitSwitch));
        brix::testing::typeKey(Qt::Key_Space);
        // Space on the focused switch must do the same as the mouse click in splitByMouse().
        QVERIFY(sheet->isSplitMode());
        auto* method1 = find<QComboBox>("paymentSplitMethod1");
        QVERIFY(brix::testing::tabInto(method1));
        brix::testing::typeKey(Qt::Key_Down);  // card; the second method was card
        QCOMPARE(sheet->splitPrimaryMethod(), OrderPaymentMethod::card);
        // The two methods may not be the same, so when the first takes card, the second gives it
        // up and moves to cash.
        QCOMPARE(sheet->splitSecondaryMethod(), OrderPaymentMethod::cash);
        auto* method2 = find<QComboBox>("paymentSplitMethod2");
        QCOMPARE(method2->currentText(), QStringLiteral("tiền mặt"));
        // The second box is left with two choices, so its list is checked as well as the method it
        // shows.
        QCOMPARE(method2->count(), 2);
        auto* amount = find<QLineEdit>("paymentSplitAmount1");
        QVERIFY(brix::testing::clickAndType(amount, QStringLiteral("100000")));
        QCOMPARE(amount->text(), QStringLiteral("100.000"));
        // The rest follows the typing: 186400 - 100000 = 86400.
        QCOMPARE(text("paymentSplitAmount2"), QStringLiteral("86.400đ"));
        QTest::keyClick(amount, Qt::Key_Return);
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, OrderPaymentMethod::card);
        // The parts are placed by method and not by position in the form. Card was chosen first
        // with 100000, yet the 86400 in cash stands first.
        QCOMPARE(calls[0].breakdown, std::optional<PaymentBreakdown>(PaymentBreakdown{86400, 100000, 0}));
    }

    void splitRefusals_data()
    {
        // The first two rows leave nothing above 0 for the second method: 186400 - 186400 is 0,
        // and 999999 is more than the total. The last two leave the first method at 0, an empty
        // field counting the same as a typed zero.
        QTest::addColumn<QString>("first");
        QTest::newRow("the whole total") << "186400";
        QTest::newRow("more than the total") << "999999";
        QTest::newRow("nothing") << "0";
        QTest::newRow("empty") << "";
    }
    void splitRefusals()
    {
        QFETCH(QString, first);
        open(186400);
        // Set directly, since the switch itself is covered by the two split tests above.
        sheet->setSplitMode(true);
        auto* amount = find<QLineEdit>("paymentSplitAmount1");
        QVERIFY(brix::testing::clickAndType(amount, first));
        click("paymentSplitPay");
        QCOMPARE(sheetMessages(), QStringList({"Mỗi phương thức cần lớn hơn 0."}));
        QVERIFY(calls.isEmpty());
    }

    // While the callback runs a second press of anything does nothing; a refusal gives the
    // sheet back with the entries as they were.
    void payingLocksTheSheet()
    {
        // Set before the first press, because the callback looks at it when the payment starts.
        holdAnswers = true;
        open(120000);
        // Differs from the total of 120000, so the later check can tell a kept entry from a
        // freshly proposed one.
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>("paymentCashField"), QStringLiteral("125000")));
        click("paymentCardTile");
        // Compared without a retry: the callback is reached within the click itself, and the
        // payment is then held at the gate.
        QCOMPARE(calls.size(), 1);
        QVERIFY(sheet->isPaying());
        QVERIFY(!find("paymentVoucherTile")->isEnabled());
        QVERIFY(!find("paymentCashField")->isEnabled());
        QVERIFY(!find("paymentSheetClose")->isEnabled());
        QVERIFY(!find("paymentSplitSwitch")->isEnabled());
        // The pay button loses its text while the payment runs and gets it back after a refusal.
        QCOMPARE(text("paymentCashPay"), QString());
        click("paymentVoucherTile");
        click("paymentCashPay");
        QTest::keyClick(sheet, Qt::Key_Return);
        // A direct call passes by the disabled widgets, so the sheet must itself refuse to start a
        // second payment.
        sheet->payCash();
        QCOMPARE(calls.size(), 1);
        QVERIFY(sheet->isVisible());

        answers.complete(0, false);
        QTRY_VERIFY(!sheet->isPaying());
        QVERIFY(find("paymentVoucherTile")->isEnabled());
        QCOMPARE(text("paymentCashField"), QStringLiteral("125.000"));
        QCOMPARE(text("paymentCashPay"), QStringLiteral("Thanh toán"));
        QVERIFY(sheet->isVisible());

        // The refused sheet must be able to pay again. This second call is the gate's second
        // waiter, hence index 1 below.
        click("paymentVoucherTile");
        QCOMPARE(calls.size(), 2);
        answers.complete(1, true);
        QTRY_VERIFY(!sheet->isVisible());
    }

    // The payment found the order holds more than the sheet was opened for: it answers no
    // and hands the sheet the whole order's total, which the header, the footer, the cash,
    // its suggestions and the card tile take; the next press pays that.
    void aNewTotalIsWhatTheNextPressPays()
    {
        holdAnswers = true;
        open(25000);
        click("paymentCashPay");
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().amount, 25000.0);
        // The new total arrives while the payment is still held, ahead of the refusal, as when the
        // callback itself finds the larger order. The sheet must accept it while busy.
        sheet->setTotal(192500);
        answers.complete(0, false);
        QTRY_VERIFY(!sheet->isPaying());
        QVERIFY(sheet->isVisible());
        QCOMPARE(text("paymentSheetTotal"), QStringLiteral("192.500 VND"));
        QCOMPARE(text("paymentSheetFooterTotal"), QStringLiteral("192.500đ"));
        // The field held the old proposal of 25.000 and now proposes the new total, so the status
        // returns to 0.
        QCOMPARE(text("paymentCashField"), QStringLiteral("192.500"));
        QCOMPARE(text("paymentCashStatusValue"), QStringLiteral("0đ"));
        QStringList chips;
        for (int i = 0; i < kPaymentQuickAmountsMax; ++i) {
            QPushButton* chip = find<QPushButton>(qPrintable(QStringLiteral("paymentQuickAmount_%1").arg(i)));
            // This total has three suggestions where 120000 had four. A spare button is hidden,
            // and its text must not be read as a suggestion.
            if (chip && !chip->isHidden())
                chips << chip->text();
        }
        QCOMPARE(chips, QStringList({"192.500", "195.000", "200.000"}));
        click("paymentQuickAmount_2");
        QCOMPARE(text("paymentCashField"), QStringLiteral("200.000"));
        // 200000 - 192500 leaves 7500 as change.
        QCOMPARE(text("paymentCashStatusValue"), QStringLiteral("7.500đ"));
        click("paymentCashPay");
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.last().method, OrderPaymentMethod::cash);
        QCOMPARE(calls.last().amount, 200000.0);
        // Refused on purpose, so that the sheet stays open for the card tile to be tried with the
        // new total.
        answers.complete(1, false);
        QTRY_VERIFY(!sheet->isPaying());
        click("paymentCardTile");
        QCOMPARE(calls.size(), 3);
        // The card takes the order's total of 192500, not the 200000 still chosen as cash.
        QCOMPARE(calls.last().amount, 192500.0);
        answers.complete(2, true);
        QTRY_VERIFY(!sheet->isVisible());
    }

    // While the payment runs, Enter (wherever the focus went) and a press of the busy pay
    // button say that the order is being paid, in the active language; nothing is paid again.
    void aBusySheetSaysTheOrderIsBeingPaid_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("vi") << "vi" << "Đơn hàng này đang được thanh toán. Vui lòng chờ kết quả.";
        QTest::newRow("en") << "en" << "This order is being paid. Please wait for the outcome.";
    }
    void aBusySheetSaysTheOrderIsBeingPaid()
    {
        QFETCH(QString, language);
        QFETCH(QString, said);
        AppLocalizations::activate({language, {}});
        // Switches the language back on leaving the function, also when a failed check returns
        // early.
        struct Vietnamese {
            ~Vietnamese() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }
        } restore;
        holdAnswers = true;
        open(120000);
        enter();
        QCOMPARE(calls.size(), 1);
        QVERIFY(sheet->isPaying());
        // The press that starts the payment says nothing; the message is for the presses that
        // follow.
        QVERIFY(sheetMessages().isEmpty());

        enter();
        QTRY_COMPARE(sheetMessages(), QStringList{said});
        QTest::keyClick(sheet, Qt::Key_Return);
        click("paymentCashPay");
        // Two more presses, one on the sheet and one on the busy button, still leave a single
        // message, so repeated presses do not stack them.
        QTRY_COMPARE(sheetMessages(), QStringList{said});
        QCOMPARE(calls.size(), 1);

        answers.complete(0, true);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(calls.size(), 1);
    }

    // Esc, or a tap outside, leaves the sheet while the payment runs: nothing is sent again,
    // and the payment's answer is still heard, recorded or not.
    void leftWhilePaying_data()
    {
        // The last column is the answer given after the sheet was left. Both outcomes are needed,
        // since a late refusal must end the payment just as a late success does.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("paid");
        QTest::newRow("Esc, then recorded") << "esc" << true;
        QTest::newRow("Esc, then refused") << "esc" << false;
        QTest::newRow("a tap outside, then recorded") << "outside" << true;
    }
    void leftWhilePaying()
    {
        QFETCH(QString, how);
        QFETCH(bool, paid);
        holdAnswers = true;
        open(120000);
        // Connected before the payment starts, so that its end cannot be missed.
        QSignalSpy ended(sheet.data(), &UnifiedPaymentSheet::payEnded);
        enter();
        QCOMPARE(calls.size(), 1);
        QVERIFY(sheet->isPayInFlight());
        // Both ways out are tried while the answer is held. The point (4, 4) lies in the sheet's
        // corner, outside the card.
        if (how == QLatin1String("esc"))
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(!sheet->isVisible());
        // The dialog result tells how the sheet was left, not whether the order was paid: it is
        // Rejected even in the rows where the payment is recorded later. The outcome comes through
        // payEnded.
        QCOMPARE(sheet->result(), int(QDialog::Rejected));
        // Hiding the sheet does not end the payment. The sheet object has to live on until the
        // answer comes, because it is the one that emits payEnded.
        QVERIFY(sheet->isPayInFlight());
        QCOMPARE(calls.size(), 1);

        answers.complete(0, paid);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), paid);
        QVERIFY(!sheet->isPayInFlight());
        QVERIFY(!sheet->isVisible());
        QCOMPARE(calls.size(), 1);
    }

    // The tiles pay the whole total whatever the cash field or split form hold.
    void tilesPayTheWholeTotal_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::newRow("card") << "paymentCardTile" << OrderPaymentMethod::card;
        QTest::newRow("voucher") << "paymentVoucherTile" << OrderPaymentMethod::voucher;
    }
    void tilesPayTheWholeTotal()
    {
        QFETCH(QString, tile);
        QFETCH(OrderPaymentMethod, method);
        open(120000);
        // An amount of 5 would be refused as cash, so a payment that goes through has not looked
        // at this field.
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>("paymentCashField"), QStringLiteral("5")));
        auto* button = find<QPushButton>(qPrintable(tile));
        // With the focus on the tile, Enter must press the tile and not take its usual role of
        // paying in cash.
        QVERIFY(brix::testing::tabInto(button));
        brix::testing::typeKey(Qt::Key_Return);  // Enter on a focused tile presses it
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].method, method);
        QCOMPARE(calls[0].amount, 120000.0);
        QVERIFY(!calls[0].breakdown);
    }

    void closesWithoutPaying_data()
    {
        // No payment has been started in these rows, unlike in leftWhilePaying(), so leaving must
        // reject the sheet without a single call.
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("a tap outside") << "outside";
        QTest::newRow("a downward swipe on the phone sheet") << "swipe";
    }
    void closesWithoutPaying()
    {
        QFETCH(QString, how);
        // The swipe belongs to the phone form, so that row alone opens the narrow window with the
        // phone sheet.
        const bool phone = how == QLatin1String("swipe");
        open(120000, phone ? QSize(390, 844) : QSize(1366, 800), phone);
        if (phone) {
            // A sideways move leaves it open; a swipe down closes it.
            QWidget* card = sheet->card();
            // The first drag moves 150 to the right and 50 down, so it is mostly sideways. The
            // second moves 10 to the right and 190 down. No move events are sent, so the positions
            // of press and release must be enough to judge the gesture.
            QTest::mousePress(card, Qt::LeftButton, {}, QPoint(150, 10));
            QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(300, 60));
            brix::testing::settle();
            QVERIFY(sheet->isVisible());
            QTest::mousePress(card, Qt::LeftButton, {}, QPoint(150, 10));
            QTest::mouseRelease(card, Qt::LeftButton, {}, QPoint(160, 200));
        } else if (how == QLatin1String("button"))
            click("paymentSheetClose");
        else if (how == QLatin1String("esc"))
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(sheet->result(), int(QDialog::Rejected));
        QVERIFY(calls.isEmpty());
    }

    void formPerDeviceClass_data()
    {
        // The tablet's card is 1024 - 976 = 48 narrower than its window, the desktop's is 980 wide
        // in a window of 1366, and the phone's fills the full 390.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("cardWidth");
        QTest::newRow("desktop") << QSize(1366, 800) << false << 980;
        QTest::newRow("tablet") << QSize(1024, 768) << false << 976;
        QTest::newRow("phone") << QSize(390, 844) << true << 390;
    }
    void formPerDeviceClass()
    {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        QFETCH(int, cardWidth);
        open(186400, size, phone);
        QCOMPARE(sheet->isPhoneSheet(), phone);
        QCOMPARE(sheet->card()->width(), cardWidth);
        if (phone) {
            // QRect::bottom() is the last row inside the rectangle, so a card resting on the lower
            // edge ends at height - 1.
            QCOMPARE(sheet->card()->geometry().bottom(), sheet->height() - 1);
            // The conversion cuts off the fraction: 844 * 0.88 = 742.72 gives 742.
            QCOMPARE(sheet->card()->height(), int(size.height() * 0.88));
        }
        // Compared with the sheet's own spec, so the check holds for the row height of whichever
        // device class is open.
        QCOMPARE(find("paymentCashPay")->height(), sheet->spec().cashRowHeight);
    }

    // Grabs in light and dark at each device class, in cash and split mode, for a look.
    void looks_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("theme");
        // Two themes by three device classes give six rows, and each row saves a cash picture and
        // a split picture.
        for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            QTest::newRow(qPrintable(QStringLiteral("desktop ") + theme)) << QSize(1366, 800) << false << theme;
            QTest::newRow(qPrintable(QStringLiteral("tablet ") + theme)) << QSize(1024, 768) << false << theme;
            QTest::newRow(qPrintable(QStringLiteral("phone ") + theme)) << QSize(390, 844) << true << theme;
        }
    }
    void looks()
    {
        QFETCH(QSize, size);
        QFETCH(bool, phone);
        QFETCH(QString, theme);
        // Applied before open(), so the sheet is built under the theme of the row, replacing the
        // light one from init().
        brix::testing::applyTablePosTheme(theme);
        // The long customer name puts the labels under pressure, so the clipping checks below have
        // something to catch, above all at phone width.
        open(186400, size, phone, QStringLiteral("Nguyễn Thị Thanh Hương - khách quen quận Bình Thạnh"));
        // Less than the total, so the picture shows the shortage: 186400 - 150000 = 36400 missing.
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>("paymentCashField"), QStringLiteral("150000")));
        brix::testing::settle();
        // Size and theme go into the name, for example payment-1366x800-light, so the rows do not
        // overwrite one another's pictures.
        const QString name = QStringLiteral("payment-%1x%2-%3").arg(size.width()).arg(size.height()).arg(theme);
        brix::testing::saveTablePosGrab(sheet->grab(), name + QStringLiteral("-cash"));
        // Returns the labels found cut off; joined into the failure text, they say where to look.
        QStringList clipped = brix::testing::clippedTablePosLabels(sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char(','))));
        sheet->setSplitMode(true);
        // The form has just changed, so the layout must come to rest before it is grabbed and
        // measured.
        brix::testing::settle();
        brix::testing::saveTablePosGrab(sheet->grab(), name + QStringLiteral("-split"));
        clipped = brix::testing::clippedTablePosLabels(sheet);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char(','))));
    }
};

// Registers the class with the shared test program, where it can be picked by name as the crash
// test does with its child.
BRIX_TEST_CLASS(UnifiedPaymentSheetTest)
#include "unified_payment_sheet_test.moc"
