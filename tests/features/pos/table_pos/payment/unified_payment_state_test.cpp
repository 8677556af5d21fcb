/*
 * Tests the payment state directly, with no widgets: the cash and split tests type text into it
 * and compare the request or refusal it gives back, and the pay tests follow a request through the
 * callback. make() builds a state whose callback notes its arguments in calls and then waits on
 * answers, so a payment stays open until the test completes it by index. init() renews both, which
 * makes the indexes start at 0 in each test.
 */
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_state.h"
#include "task_wait.h"
#include "test_registry.h"
#include "../table_pos_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace brix;

// Lets the optional request travel through a QtTest data column, which stores its values as
// QVariant. The macro specialises a template, so it stands outside every namespace and ahead of
// the first use.
Q_DECLARE_METATYPE(std::optional<brix::UnifiedPaymentRequest>)

namespace {

std::optional<UnifiedPaymentRequest> request(OrderPaymentMethod method, double amount,
                                             std::optional<PaymentBreakdown> breakdown = std::nullopt)
{
    return UnifiedPaymentRequest{method, amount, breakdown};
}

}  // namespace

// The payment sheet's money path without its widgets: what the typed cash or split pays, the
// check against the total, and the pay run through the callback.
class UnifiedPaymentStateTest : public QObject {
    Q_OBJECT

    QList<UnifiedPaymentRequest> calls;
    brix::testing::TablePosGate<bool> answers;

    // The callback captures this, so a state must not outlive the test object. Each test keeps its
    // state in a local.
    std::unique_ptr<UnifiedPaymentState> make(double total)
    {
        return std::make_unique<UnifiedPaymentState>(
            total, [this](OrderPaymentMethod method, double amount,
                          std::optional<PaymentBreakdown> breakdown) -> QCoro::Task<bool> {
                // Noted before the wait, so a test can check the arguments while the payment is
                // still open.
                calls.append({method, amount, breakdown});
                co_return co_await answers.wait();
            });
    }

private slots:
    void init()
    {
        calls.clear();
        answers = {};
    }

    void cash_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enough");
        // The difference carries no sign: 13.600 of change and 1 đồng missing are both positive,
        // and the enough column tells them apart.
        QTest::addColumn<double>("difference");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<std::optional<UnifiedPaymentRequest>>("sent");
        QTest::newRow("exact") << 186400.0 << "186.400" << true << 0.0 << QString()
                               << request(OrderPaymentMethod::cash, 186400);
        // The request carries the cash handed over, 200.000, not the total of 186.400.
        QTest::newRow("change") << 186400.0 << "200.000" << true << 13600.0 << QString()
                                << request(OrderPaymentMethod::cash, 200000);
        QTest::newRow("one đồng short") << 186400.0 << "186399" << false << 1.0
                                        << "Số tiền chưa đủ để thanh toán." << std::optional<UnifiedPaymentRequest>();
        // Empty text counts as 0, so the whole 186.400 is missing.
        QTest::newRow("empty") << 186400.0 << "" << false << 186400.0 << "Số tiền chưa đủ để thanh toán."
                               << std::optional<UnifiedPaymentRequest>();
        // With nothing due, empty text is enough and a request for 0 goes out.
        QTest::newRow("nothing due") << 0.0 << "" << true << 0.0 << QString() << request(OrderPaymentMethod::cash, 0);
    }
    void cash()
    {
        QFETCH(double, total);
        QFETCH(QString, typed);
        QFETCH(bool, enough);
        QFETCH(double, difference);
        QFETCH(QString, refusal);
        QFETCH(std::optional<UnifiedPaymentRequest>, sent);
        auto state = make(total);
        // The field opens on the total, so an exact payment needs no typing; this has to be read
        // before setCashText.
        QCOMPARE(state->cashText(), NumberFormatter::formatNumber(total));
        state->setCashText(typed);
        QCOMPARE(state->cashEnough(), enough);
        QCOMPARE(state->cashDifference(), difference);
        QString said;
        QCOMPARE(state->cashRequest(&said), sent);
        QCOMPARE(said, refusal);
    }

    // A suggestion sets the cash; the one equal to the typed cash is marked.
    void suggestions()
    {
        auto state = make(186400);
        QCOMPARE(state->quickAmounts(), QList<double>({186400, 190000, 200000}));
        QVERIFY(state->quickAmountSelected(0));
        state->setCashAmount(200000);
        QCOMPARE(state->cashText(), QStringLiteral("200.000"));
        QVERIFY(!state->quickAmountSelected(0));
        QVERIFY(state->quickAmountSelected(2));
        // Index 3 is past the three suggestions and answers false.
        QVERIFY(!state->quickAmountSelected(3));
        QCOMPARE(state->cashRequest(), request(OrderPaymentMethod::cash, 200000));
    }

    void split_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<std::optional<UnifiedPaymentRequest>>("sent");
        // Kept as int so the columns need no metatype for the enum; split() casts them back.
        const auto cash = int(OrderPaymentMethod::cash);
        const auto card = int(OrderPaymentMethod::card);
        const auto voucher = int(OrderPaymentMethod::voucher);
        // The breakdown is in the order cash, card, voucher, whichever method comes first. The
        // request itself carries the first method and the whole total: 100.000 + 86.400 = 186.400.
        QTest::newRow("cash and card") << cash << card << "100.000" << "Thanh toán 100.000đ + 86.400đ" << QString()
                                       << request(OrderPaymentMethod::cash, 186400, PaymentBreakdown{100000, 86400, 0});
        QTest::newRow("card and voucher") << card << voucher << "1" << "Thanh toán 1đ + 186.399đ" << QString()
                                          << request(OrderPaymentMethod::card, 186400, PaymentBreakdown{0, 1, 186399});
        // Voucher comes first here, so the typed 186.399 lands in the last field and the remaining
        // 1 in the cash field.
        QTest::newRow("voucher and cash") << voucher << cash << "186.399" << "Thanh toán 186.399đ + 1đ" << QString()
                                          << request(OrderPaymentMethod::voucher, 186400, PaymentBreakdown{1, 0, 186399});
        QTest::newRow("the whole total") << cash << card << "186.400" << "Thanh toán 186.400đ + 0đ"
                                         << "Mỗi phương thức cần lớn hơn 0." << std::optional<UnifiedPaymentRequest>();
        // The first share is capped at the total, which leaves 0 and not a negative rest for the
        // second.
        QTest::newRow("more than the total") << cash << card << "999.999" << "Thanh toán 186.400đ + 0đ"
                                             << "Mỗi phương thức cần lớn hơn 0." << std::optional<UnifiedPaymentRequest>();
        QTest::newRow("nothing") << cash << card << "" << "Thanh toán 0đ + 186.400đ" << "Mỗi phương thức cần lớn hơn 0."
                                 << std::optional<UnifiedPaymentRequest>();
    }
    void split()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        QFETCH(std::optional<UnifiedPaymentRequest>, sent);
        auto state = make(186400);
        QVERIFY(state->setSplitMode(true));
        // The first method goes in before the second because setting it can move the second:
        // choosing card while the second is still card turns the second into cash.
        state->setSplitPrimaryMethod(OrderPaymentMethod(first));
        state->setSplitSecondaryMethod(OrderPaymentMethod(second));
        state->setSplitFirstText(typed);
        QCOMPARE(state->splitPayText(), shown);
        // The shares add up to the total for refused input too: 999.999 gives 186.400 + 0.
        QCOMPARE(state->splitFirst() + state->splitRest(), 186400.0);
        QString said;
        QCOMPARE(state->splitRequest(&said), sent);
        QCOMPARE(said, refusal);
    }

    // The second method never equals the first; a preset gives a share in whole đồng.
    void splitMethodsAndPresets()
    {
        auto state = make(186400);
        QCOMPARE(state->splitPrimaryMethod(), OrderPaymentMethod::cash);
        QCOMPARE(state->splitSecondaryMethod(), OrderPaymentMethod::card);
        state->setSplitPrimaryMethod(OrderPaymentMethod::card);
        QCOMPARE(state->splitSecondaryMethod(), OrderPaymentMethod::cash);
        QCOMPARE(state->splitSecondMethods(), QList<OrderPaymentMethod>({OrderPaymentMethod::cash, OrderPaymentMethod::voucher}));
        // Setting the second method to the first one is not corrected here; the request refuses
        // the pair instead.
        state->setSplitSecondaryMethod(OrderPaymentMethod::card);
        QString said;
        QVERIFY(!state->splitRequest(&said));
        QCOMPARE(said, QStringLiteral("Vui lòng chọn 2 phương thức khác nhau."));
        state->setSplitPrimaryMethod(OrderPaymentMethod::cash);
        // 0.7 × 186.400 = 130.480, and the rest is 55.920.
        state->applySplitPreset(0.7);
        QCOMPARE(state->splitFirstText(), QStringLiteral("130.480"));
        QCOMPARE(state->splitRequest(),
                 request(OrderPaymentMethod::cash, 186400, PaymentBreakdown{130480, 55920, 0}));
    }

    // One payment at a time: while the callback runs nothing else starts and the mode stays;
    // a refusal gives the state back, a recorded payment keeps it locked.
    void payRun()
    {
        auto state = make(186400);
        QSignalSpy ended(state.get(), &UnifiedPaymentState::payEnded);
        QSignalSpy started(state.get(), &UnifiedPaymentState::payStarted);
        // By the time pay() returns the state is locked and payStarted is out; the callback itself
        // is given time by the QTRY below.
        state->pay(state->wholeRequest(OrderPaymentMethod::card));
        QVERIFY(state->isPaying());
        QVERIFY(state->isPayInFlight());
        QCOMPARE(started.count(), 1);
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0], UnifiedPaymentRequest({OrderPaymentMethod::card, 186400, std::nullopt}));
        // This second payment is dropped, not queued: payStarted stays at 1, and calls still holds
        // one entry after the first has ended.
        state->pay(state->wholeRequest(OrderPaymentMethod::voucher));
        QVERIFY(!state->setSplitMode(true));
        QVERIFY(!state->cashRequest());
        QVERIFY(!state->splitRequest());
        QCOMPARE(started.count(), 1);

        answers.complete(0, false);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(!state->isPaying());
        QVERIFY(!state->isPayInFlight());
        QCOMPARE(calls.size(), 1);

        // The refusal has unlocked the state, so cashRequest() holds a value again and may be
        // dereferenced.
        state->pay(*state->cashRequest());
        QTRY_COMPARE(calls.size(), 2);
        answers.complete(1, true);
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(ended.last().first().toBool(), true);
        // The two flags part here: isPayInFlight() covers the running callback, isPaying() the
        // lock, which a recorded payment leaves on.
        QVERIFY(state->isPaying());
        QVERIFY(!state->isPayInFlight());
    }

    // A callback that throws recorded nothing: the state is usable again.
    void throwingCallbackIsARefusal()
    {
        // The co_return is never reached, but it makes the lambda a coroutine, so the exception is
        // stored in the task and comes out when the task is awaited. Without it the throw would
        // leave the plain call before any task exists.
        UnifiedPaymentState state(1000, [](OrderPaymentMethod, double, std::optional<PaymentBreakdown>) -> QCoro::Task<bool> {
            throw std::runtime_error("outbox closed");
            co_return true;
        });
        QSignalSpy ended(&state, &UnifiedPaymentState::payEnded);
        state.pay(state.wholeRequest(OrderPaymentMethod::cash));
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        QVERIFY(!state.isPaying());
    }
};

BRIX_TEST_CLASS(UnifiedPaymentStateTest)
#include "unified_payment_state_test.moc"
