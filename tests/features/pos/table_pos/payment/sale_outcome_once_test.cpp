// A sale's outcome is decided once: by the cashier's deadline or by the back office's
// answer, whichever comes first. A refusal that comes after the cashier was told the sale
// is queued keeps it, listed as refused with its order paid; one that comes first opens the
// order again, and the sheet stays open.

#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "payment_test_support.h"
#include "selling_screen_walk.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"
#include "../table_pos_screen_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace brix;
using brix::testing::Failure;
using brix::testing::PaymentFixture;
using brix::testing::shownPaymentSheet;

namespace {

const QString kDiscontinuedRefusal = QStringLiteral("Sản phẩm đã ngừng kinh doanh");

// Where the deadline falls against the refusal.
struct DeadlineAndRefusal {
    int answerAfterSeconds = 0;  // the back office holds its refusal this long
    // Set: the deadline fires in the step that reads the refusal, just before it reads it,
    // and this many loop turns run between the two.
    std::optional<int> deadlineTurnsBeforeAnswer;
};

}  // namespace

Q_DECLARE_METATYPE(DeadlineAndRefusal)

class SaleOutcomeOnceTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<QWidget> window;
    OrderSummaryPanel* panel = nullptr;
    // What the step reading the invoice's refusal does first.
    std::function<void()> beforeRefusalIsRead;

    void showPanel()
    {
        window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        panel = new OrderSummaryPanel(*f.controller, window.get());
        panel->payment()->setDependencies(f.dependencies());
        panel->setPrintHooks(&f.hooks);
        row->addWidget(panel);
        window->resize(QSize(1366, 800));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        brix::testing::settle();
    }
    QStringList screenMessages() const
    {
        QStringList texts;
        for (SnackBar* bar : window->findChildren<SnackBar*>(QStringLiteral("paymentMessage")))
            texts << bar->text();
        return texts;
    }
    std::vector<OutboxEvent> refused() const
    {
        return f.offline->outboxStore()->refused(PaymentFixture::kKey, QStringLiteral("invoice"));
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        // Only the payment's deadline and the back office's held answer end the wait, both
        // on the fake clock.
        f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        QVERIFY(f.start());
        f.answerOnTheClock();
        HttpInterceptor hook;
        hook.onError = [this](HttpError& error) -> std::optional<HttpResponse> {
            if (error.requestOptions().path.endsWith(QLatin1String("/api/invoice")) && beforeRefusalIsRead)
                std::exchange(beforeRefusalIsRead, nullptr)();
            return std::nullopt;
        };
        f.syncApi->clientRegistry()->clientFor(PaymentFixture::kKey)->http().addInterceptor(std::move(hook));
    }
    void cleanup()
    {
        beforeRefusalIsRead = nullptr;
        // An answer still held (a failed check) comes before the till goes.
        if (f.offline && f.clock) {
            f.clock->advance(std::chrono::minutes(3));
            const auto sending = [this] {
                const std::vector<OutboxEvent> unsent = f.offline->outboxStore()->unsent(PaymentFixture::kKey);
                return std::any_of(unsent.cbegin(), unsent.cend(),
                                   [](const OutboxEvent& event) { return event.status == OutboxStatus::inflight; });
            };
            QTRY_VERIFY(!sending());
        }
        if (auto* sheet = shownPaymentSheet())
            delete sheet;
        window.reset();
        panel = nullptr;
        f.stop();
        f.hooks = {};
    }

    void theFirstOfTheDeadlineAndTheRefusalDecides_data()
    {
        QTest::addColumn<DeadlineAndRefusal>("interleaving");
        QTest::addColumn<bool>("queued");
        QTest::newRow("refused well before the deadline") << DeadlineAndRefusal{20, std::nullopt} << false;
        QTest::newRow("refused a second before the deadline") << DeadlineAndRefusal{59, std::nullopt} << false;
        QTest::newRow("deadline in the refusal's own step") << DeadlineAndRefusal{30, 0} << true;
        QTest::newRow("deadline one turn before the refusal") << DeadlineAndRefusal{30, 1} << true;
        QTest::newRow("deadline two turns before the refusal") << DeadlineAndRefusal{30, 2} << true;
        QTest::newRow("deadline three turns before the refusal") << DeadlineAndRefusal{30, 3} << true;
        QTest::newRow("refusal released at the deadline") << DeadlineAndRefusal{60, std::nullopt} << true;
        QTest::newRow("refused long after the deadline") << DeadlineAndRefusal{90, std::nullopt} << true;
    }
    void theFirstOfTheDeadlineAndTheRefusalDecides()
    {
        QFETCH(DeadlineAndRefusal, interleaving);
        QFETCH(bool, queued);
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const qsizetype lines = f.controller->orderItems().size();
        showPanel();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              Failure::status(422, kDiscontinuedRefusal).withDelay(interleaving.answerAfterSeconds * 1000));
        const QDateTime pressed = f.clock->now();
        if (interleaving.deadlineTurnsBeforeAnswer) {
            const int turns = *interleaving.deadlineTurnsBeforeAnswer;
            beforeRefusalIsRead = [this, pressed, turns] {
                f.clock->advance(PaymentFixture::kAnswerDeadline
                                 - std::chrono::milliseconds(pressed.msecsTo(f.clock->now())));
                for (int turn = 0; turn < turns; ++turn)
                    QCoreApplication::sendPostedEvents();
            };
        }

        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPayButton")), Qt::LeftButton);
        QTRY_VERIFY(shownPaymentSheet());
        QTest::mouseClick(shownPaymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QTRY_COMPARE(f.invoicePosts().size(), 1);
        const int answerAt = interleaving.answerAfterSeconds;
        if (answerAt < 60) {
            // The refusal comes (and with the hook, the deadline in its step), then the
            // deadline where it is still to come.
            f.clock->advance(std::chrono::seconds(answerAt));
            QTRY_VERIFY(!beforeRefusalIsRead);
            QTRY_VERIFY(!screenMessages().isEmpty());
            f.clock->advance(std::chrono::seconds(60));
        } else {
            // The deadline, then the refusal.
            f.clock->advance(PaymentFixture::kAnswerDeadline);
            QTRY_VERIFY(!screenMessages().isEmpty());
            f.clock->advance(std::chrono::seconds(answerAt - 60));
        }
        if (queued)
            QTRY_COMPARE(refused().size(), size_t(1));
        brix::testing::settle();
        f.letDeletionsLook();

        QCOMPARE(f.invoicePosts().size(), 1);
        QVERIFY(f.serverHasOrder(orderId));
        if (queued) {
            // Told queued, and so it is: listed as refused with the back office's words, its
            // order paid on this device and kept on the back office until a person acts.
            QCOMPARE(screenMessages().last(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
            QVERIFY(!shownPaymentSheet());
            QVERIFY(f.controller->orderItems().isEmpty());
            QCOMPARE(refused().size(), size_t(1));
            QCOMPARE(refused().front().paidOrderId, std::optional<QString>(orderId));
            QCOMPARE(refused().front().lastErrorMessage, std::optional<QString>(kDiscontinuedRefusal));
            QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
            QCOMPARE(f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(),
                     0);
        } else {
            // Refused while the cashier waited: told so, the sheet open, the order as it was.
            QCOMPARE(screenMessages().last(), QStringLiteral("Không lưu được hoá đơn: ") + kDiscontinuedRefusal);
            QVERIFY(shownPaymentSheet());
            QCOMPARE(f.controller->orderItems().size(), lines);
            QVERIFY(refused().empty());
            QVERIFY(f.offline->outboxStore()->unsent(PaymentFixture::kKey).empty());
            QVERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
            QVERIFY(panel->payment()->canOpen());
        }
    }
};

BRIX_TEST_CLASS(SaleOutcomeOnceTest)

#include "sale_outcome_once_test.moc"
