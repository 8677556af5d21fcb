/*
 * Checks the state around selling that lives on the device: the class of a screen size, the table
 * drafts and the records that hand an invoice or an unpaid order over to the selling page. The
 * draft tests change the store, the recorded sales or the session and then read what is left,
 * keeping a subscription open meanwhile. The hand-over tests call the opening function with a
 * recording host and, for invoices, a small router, then compare the pending record, the location
 * and the messages shown.
 */
#include "core/account/session_providers.h"
#include "core/offline/offline_providers.h"
#include "common_widgets/error_handler_service.h"
#include "sales/state/models/pos_viewport.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_session_scope.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "platform/routing/router.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>
#include <QWidget>

using namespace brix;

// Lets the enum travel through addColumn and QFETCH. The macro has to stand outside any namespace
// and before the first use of the type.
Q_DECLARE_METATYPE(brix::PosDeviceType)

namespace {

// Stands in for the screen that shows messages: requests are stored in order instead of displayed,
// so a test can count them and read their text and duration.
class RecordingHandOverHost : public SnackBarHost {
public:
    bool mounted = true;
    QList<SnackBarRequest> shown;
    bool isMounted() const override { return mounted; }
    void showSnackBar(const SnackBarRequest& request) override { shown << request; }
};

// The router starts on /sales-history, and /table-pos is its only other route, so a hand-over that
// opens the selling page shows up as a changed location.
std::unique_ptr<Router> handOverTestRouter()
{
    const auto page = [](const RouterState&) -> QWidget* { return new QWidget; };
    return std::make_unique<Router>(std::vector<RouteNode>{RouteDef{QStringLiteral("/sales-history"), page},
                                                           RouteDef{QStringLiteral("/table-pos"), page}},
                                    RouterOptions{QStringLiteral("/sales-history")});
}

// The surcharge serves as a mark that tells one draft from another when they are read back.
PosTableOrderDraft stateTestDraft(double surcharge)
{
    PosTableOrderDraft draft;
    draft.surchargeAmount = surcharge;
    return draft;
}

}  // namespace

class SellingScopeStateTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { brix::testing::settleAndDelete(); }

    void deviceClass_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<PosDeviceType>("type");
        // The rows sit on the limits. Width 1200 is desktop and 1199 is not. Below that, a side of
        // 499 or 480 makes the device mobile, whichever side it is, while 500x500 is still a
        // tablet.
        QTest::newRow("1200x700") << QSize(1200, 700) << PosDeviceType::desktop;
        QTest::newRow("1199x800") << QSize(1199, 800) << PosDeviceType::tablet;
        QTest::newRow("1199x499") << QSize(1199, 499) << PosDeviceType::mobile;
        QTest::newRow("480x1000") << QSize(480, 1000) << PosDeviceType::mobile;
        QTest::newRow("800x1280") << QSize(800, 1280) << PosDeviceType::tablet;
        QTest::newRow("500x500") << QSize(500, 500) << PosDeviceType::tablet;
    }
    void deviceClass()
    {
        QFETCH(QSize, size);
        QFETCH(PosDeviceType, type);
        QCOMPARE(PosViewport::fromSize(size), type);
    }

    void draftsNotifyAsTheStoreChanges()
    {
        ProviderContainer container;
        // Declared before the subscription, whose callback refers to it, so the counter outlives
        // the listener.
        int notified = 0;
        auto sub = container.listen(posTableDraftsStoreProvider, [&](const auto&, const auto&) { ++notified; });
        auto store = container.notifier(posTableDraftsStoreProvider);
        store->upsert(QStringLiteral("t1"), stateTestDraft(1));
        store->upsert(QStringLiteral("t2"), stateTestDraft(2));
        // A copy taken after two upserts; the checks below show that it still has surcharge 1 for
        // t1 once the store holds 3.
        const PosTableDrafts held = container.read(posTableDraftsStoreProvider);
        store->upsert(QStringLiteral("t1"), stateTestDraft(3));
        store->upsert(QStringLiteral("t1"), stateTestDraft(3));  // equal, still heard
        QCOMPARE(notified, 4);
        // Replacing t1 neither adds a second entry nor moves it behind t2.
        QCOMPARE(container.read(posTableDraftsStoreProvider).keys(), QStringList({QStringLiteral("t1"), QStringLiteral("t2")}));
        QCOMPARE(container.read(posTableDraftsStoreProvider).find(QStringLiteral("t1"))->surchargeAmount, 3.0);
        QCOMPARE(held.find(QStringLiteral("t1"))->surchargeAmount, 1.0);  // copy on write
        // Removing an unknown key changes nothing, so listeners are not told and the count stays
        // at 4. Removing t2 then raises it to 5.
        store->remove(QStringLiteral("missing"));
        QCOMPARE(notified, 4);
        store->remove(QStringLiteral("t2"));
        QCOMPARE(notified, 5);
        QCOMPARE(container.read(posTableDraftsStoreProvider).size(), 1);
    }

    // The drafts of a server order go the moment a sale paying it is recorded on this
    // device, with no screen looking; the others stay.
    void draftsOfAnOrderGoWhenItsSaleIsRecorded()
    {
        auto offline = std::make_shared<OfflineModule>();
        // The container is given the very module that the test holds, so tellOrderPaid below
        // reaches the drafts store.
        ProviderContainer container({offlineModuleProvider.overrideWithValue(offline)});
        auto sub = container.listen(posTableDraftsStoreProvider, [](const auto&, const auto&) {});
        auto store = container.notifier(posTableDraftsStoreProvider);
        PosTableOrderDraft paid = stateTestDraft(1);
        paid.orderId = QStringLiteral("o-1");
        PosTableOrderDraft open = stateTestDraft(2);
        open.orderId = QStringLiteral("o-2");
        store->upsert(QStringLiteral("t1"), paid);
        store->upsert(QStringLiteral("t2"), open);
        // This draft has no order id and must outlive any payment.
        store->upsert(QStringLiteral("t3"), stateTestDraft(3));

        offline->tellOrderPaid(QStringLiteral("1"), QStringLiteral("o-1"));
        QCOMPARE(container.read(posTableDraftsStoreProvider).keys(), QStringList({QStringLiteral("t2"), QStringLiteral("t3")}));
        // No draft belongs to o-9, so t2 and t3 both stay.
        offline->tellOrderPaid(QStringLiteral("1"), QStringLiteral("o-9"));
        QCOMPARE(container.read(posTableDraftsStoreProvider).size(), 2);
    }

    void draftsFollowTheScope()
    {
        brix::testing::SignedInBackOffice office;
        ProviderContainer& container = *office.container;
        auto sub = container.listen(posTableDraftsStoreProvider, [](const auto&, const auto&) {});
        // Read before the sign-in, so the scope starts out as none and the step to "1:1" is a
        // change that the drafts store goes through.
        QCOMPARE(container.read(posSessionScopeProvider), std::optional<QString>());
        const AccountSession session = office.signIn(1);
        // Stored while the scope still reads none. Gaining a first scope keeps such a draft;
        // losing or changing a scope empties the store.
        container.notifier(posTableDraftsStoreProvider)->upsert(kPosNoTableDraftKey, stateTestDraft(1));
        container.invalidate(activeAccountProvider);  // none -> "1:1": drafts kept
        brix::testing::settle();
        QCOMPARE(container.read(posSessionScopeProvider), std::optional<QString>(QStringLiteral("1:1")));
        QCOMPARE(container.read(posTableDraftsStoreProvider).size(), 1);
        container.read(sessionManagerProvider)->removeSession(session.config.id);
        container.invalidate(activeAccountProvider);  // "1:1" -> none: emptied
        brix::testing::settle();
        QVERIFY(container.read(posTableDraftsStoreProvider).isEmpty());
    }

    void editInvoiceIsForOwnersOnly_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("invoiceId");
        QTest::addColumn<bool>("opened");
        // The id is padded on purpose, as the record must hold it trimmed. Among these rows, only
        // user type "1" with a non-blank id opens the page.
        QTest::newRow("owner") << "1" << " INV-9 " << true;
        QTest::newRow("staff") << "2" << "INV-9" << false;
        QTest::newRow("owner, blank id") << "1" << "   " << false;
        QTest::newRow("staff, blank id") << "2" << "  " << false;
    }
    void editInvoiceIsForOwnersOnly()
    {
        QFETCH(QString, userType);
        QFETCH(QString, invoiceId);
        QFETCH(bool, opened);
        brix::testing::SignedInBackOffice office;
        AccountSession session = office.signIn(1);
        AccountConfig config = session.config;
        config.userType = userType;
        office.container->read(sessionManagerProvider)->setSession(session.withConfig(config));
        auto router = handOverTestRouter();
        RecordingHandOverHost host;
        // The task is kept instead of awaited at once, so the location and the record can be
        // checked while /table-pos is still open.
        auto open = openEditInvoiceInPos(*office.container, &host, router.get(), QStringLiteral("1"), invoiceId, 1);
        brix::testing::settle();
        QCOMPARE(router->location(), opened ? QStringLiteral("/table-pos") : QStringLiteral("/sales-history"));
        const auto record = office.container->read(pendingEditInvoiceProvider);
        QCOMPARE(record.has_value(), opened);
        if (opened) {
            QCOMPARE(record->invoiceId, QStringLiteral("INV-9"));
            // Closes the selling page before waiting for the task, so the wait does not depend on
            // a page that nobody would leave.
            router->pop();
            brix::testing::wait(std::move(open));
        } else {
            brix::testing::wait(std::move(open));
        }
        // Staff with "INV-9" get the message. A blank id ends quietly for owner and staff alike,
        // so the id is looked at even where the user type already refuses.
        const bool warned = !opened && !invoiceId.trimmed().isEmpty();
        QCOMPARE(host.shown.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(host.shown.first().message, kOnlyOwnerEditsInvoiceText);
            QCOMPARE(host.shown.first().duration, std::chrono::milliseconds(4000));
        }
    }

    void unpaidOrderHandOverTrimsItsFields()
    {
        ProviderContainer container;
        auto router = handOverTestRouter();
        RecordingHandOverHost host;
        // No router is passed: the record is written without one, and no page has to be opened for
        // it.
        brix::testing::wait(openUnpaidOrderInPos(container, &host, nullptr, QStringLiteral(" 1 "), QStringLiteral(" DH01 "),
                                                 QStringLiteral(" O1 "), QStringLiteral(" 5 "), QStringLiteral("   ")));
        // The record starts with the order id, so its values stand in another order than the
        // arguments. The blank last argument becomes an empty text.
        PendingOpenOrder expected{QStringLiteral("O1"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("DH01"), QString()};
        QCOMPARE(container.read(pendingOpenOrderProvider), std::optional<PendingOpenOrder>(expected));
        brix::testing::wait(openUnpaidOrderInPos(container, &host, nullptr, {}, {}, QStringLiteral("O2"), {}));
        // Arguments left out are kept apart from blank ones: tableName has no value here, not an
        // empty text.
        QCOMPARE(container.read(pendingOpenOrderProvider)->tableName, std::optional<QString>());
        brix::testing::wait(openUnpaidOrderInPos(container, &host, nullptr, {}, {}, QStringLiteral("  "), {}));
        // A blank order id is ignored, and the record of O2 from the call before stays as it was.
        QCOMPARE(container.read(pendingOpenOrderProvider)->orderId, QStringLiteral("O2"));
        container.notifier(pendingOpenOrderProvider)->clear();
        QCOMPARE(container.read(pendingOpenOrderProvider), std::optional<PendingOpenOrder>());
    }
};

BRIX_TEST_CLASS(SellingScopeStateTest)
#include "selling_scope_state_test.moc"
