// What the order panel says of a paid table follows the sale's record, whoever writes it: a
// sale queued because the back office answered `{}` is said to wait only until the sync's
// push stores it, with nothing on the screen touched meanwhile.

#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "payment_test_support.h"
#include "selling_screen_walk.h"
#include "test_registry.h"
#include "../table_pos_screen_support.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::PaymentFixture;
using brix::testing::shownPaymentSheet;
using brix::testing::walkWaitFor;

class PaidTableWordTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<TablePosScreen> screen;

    template <class T = QWidget>
    T* part(const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    QString saidOnScreen() const
    {
        QStringList texts;
        for (SnackBar* bar : screen->window()->findChildren<SnackBar*>())
            texts << bar->text();
        return texts.join(QLatin1Char('|'));
    }
    // The paid table's word on the panel; empty when it says none.
    QString paidWord() const
    {
        auto* state = part<QLabel>("orderSummaryPaidState");
        return state && state->isVisible() ? state->text() : QString();
    }

    // The screen as the route opens it; its payment records sales in the fixture's outbox.
    void openScreen()
    {
        screen = brix::testing::openSellingScreen(*f.office.container, f.clock.get(), f.clock.get());
        QVERIFY(screen);
        auto* panel = screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"));
        QVERIFY(panel);
        panel->payment()->setDependencies(f.dependencies());
        panel->payment()->setPrintHooks(&f.hooks);
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        QVERIFY(f.start());
    }
    void cleanup()
    {
        if (auto* sheet = shownPaymentSheet())
            delete sheet;
        screen.reset();
        brix::testing::settle();
        f.stop();
        f.hooks = {};
        f.feedback = {};
        brix::testing::applyTablePosTheme(QString());
    }

    // The back office answers the sale `{}` (stored or not, nobody knows): the payment
    // queues it and the panel says the table's paid order waits to be sent. The back office
    // heals and the sync's push stores the sale: the panel stops saying so at once, and says
    // nothing of a wait while the paid order's deletion follows.
    void theWordFollowsASaleStoredByThePush()
    {
        openScreen();
        QVERIFY(brix::testing::chooseTableOn(*screen, QStringLiteral("Bàn 101")));
        QVERIFY(brix::testing::addProductByCodeOn(*screen, QStringLiteral("CF03")));
        QVERIFY(walkWaitFor([&] { return screen->controller().orderCode().has_value(); }));
        const QString reference = *screen->controller().orderCode();
        const QString orderId = screen->controller().orderId().value_or(QString());
        QVERIFY(!orderId.isEmpty());
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::body(Json::object()),
                              FakeBackOffice::Always);

        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        QTest::mouseClick(shownPaymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentCashPay")),
                          Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        QVERIFY(walkWaitFor([&] { return saidOnScreen().contains(QStringLiteral("thành công (đang chờ đồng bộ)")); }));
        QVERIFY(walkWaitFor([&] { return paidWord() == QStringLiteral("Đơn của bàn đã thanh toán, chờ gửi đi."); }));
        QCOMPARE(f.storedWithReference(reference), 0);

        // Healed; past the sale's first wait the sync's push (not the payment) stores it.
        f.office.server->clearFailures();
        f.clock->advance(std::chrono::seconds(10));
        brix::testing::wait(f.sync->pushOnly(PaymentFixture::kKey));
        QCOMPARE(f.storedWithReference(reference), 1);
        QVERIFY2(walkWaitFor([&] { return paidWord().isEmpty(); }), qPrintable(paidWord()));

        // The worker deletes the paid order: still no word of a wait.
        QVERIFY(f.serverHasOrder(orderId));
        f.letDeletionsLook();
        QVERIFY(walkWaitFor([&] { return !f.serverHasOrder(orderId); }));
        brix::testing::settle();
        QCOMPARE(paidWord(), QString());
        QCOMPARE(f.storedWithReference(reference), 1);
    }
};

BRIX_TEST_CLASS(PaidTableWordTest)
#include "paid_table_word_test.moc"
