/*
 * Drives the Bluetooth scan page, its controller and the two plugin guards against a fake BLE
 * central, so no radio is needed. Most cases open the page on a ReceiptPrinterHost, push sightings
 * into host.bluetooth and read back the listed rows or the fake's call counters. Two cases build
 * the controller directly, with a RecordingScanView in place of the page, to look at its state.
 * Calls that return a task are run to their end with testing::wait(), while changes that reach the
 * page by events are given testing::settle() before the check.
 */
#include "features/settings/data/bluetooth_plugin_guards.h"
#include "features/settings/presentation/printers/bluetooth_devices_scan_screen.h"
#include "receipt_printer_fixture.h"
#include "test_registry.h"

#include <QLabel>
#include <QToolButton>

using namespace brix;
using brix::testing::FakeBleCentral;
using brix::testing::ReceiptPrinterHost;

namespace {

const QString kBluetoothPage = QStringLiteral("/home/settings/print-invoice/bluetooth-scan");

// Keeps the messages in the order they came instead of showing them. Comparing the whole list also
// catches a message that is announced twice.
class RecordingScanView final : public BluetoothDevicesScanView {
public:
    QStringList snacks;
    void showSnackBar(const QString& text) override { snacks.append(text); }
};

// The advertised name lies beside the device, while the cached and the platform name lie inside it
// after the id. A name left out is an empty string, so a case can fill just one source and see
// which one the row title came from.
BleScanResult seen(const QString& id, int rssi, const QString& advertisement = {}, const QString& cached = {},
                   const QString& platform = {})
{
    return {{id, cached, platform}, advertisement, rssi};
}

// Gives the page, or null when it did not come up, which is why callers check the result before
// they use it.
BluetoothDevicesScanScreen* openBluetoothPage(ReceiptPrinterHost& host, QSize size = {1366, 800})
{
    host.open(kBluetoothPage, size);
    // Opening runs asynchronous steps. Callers count on them being through on return:
    // nearbyDevicesAreListedStrongestFirstWithTheirNames expects startScanCalls to be 1 with no
    // further wait.
    for (int i = 0; i < 4; ++i)
        testing::settle();
    return host.find<BluetoothDevicesScanScreen>(QStringLiteral("bluetoothDevicesScanScreen"));
}

}  // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row.
class BluetoothDevicesScanTest : public QObject {
    Q_OBJECT

private slots:
    // The last two rows leave "supported" true, so their "false" has to come from the failing
    // question or the missing platform part, not from a plain no.
    void theGuardsNeverThrow_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("failQuery");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("usable");
        QTest::newRow("supported") << true << false << false << true;
        QTest::newRow("not supported") << false << false << false << false;
        QTest::newRow("question fails") << true << true << false << false;
        QTest::newRow("platform part missing") << true << false << true << false;
    }
    void theGuardsNeverThrow()
    {
        QFETCH(bool, supported);
        QFETCH(bool, failQuery);
        QFETCH(bool, missing);
        QFETCH(bool, usable);
        auto central = std::make_shared<FakeBleCentral>();
        central->supported = supported;
        central->failSupportQuery = failQuery;
        central->platformMissing = missing;
        // The same column breaks stopScan(), so the "question fails" row also covers a stop that
        // fails. The guard has to swallow that error.
        central->failStopScan = failQuery;
        QCOMPARE(testing::wait(isBluetoothPluginUsable(central)), usable);
        // Also with no scan running.
        testing::wait(stopBluetoothScanSafe(central));
        // One call is expected in each row, also where the central counts as not usable. The guard
        // passes the stop on without asking first whether Bluetooth is supported.
        QCOMPARE(central->stopScanCalls, 1);
        // A null central counts as not usable. The stop below has no result to compare, so getting
        // past it is the check.
        QVERIFY(!testing::wait(isBluetoothPluginUsable(nullptr)));
        testing::wait(stopBluetoothScanSafe(nullptr));
    }

    void aScanStartsEmptyStopsARunningOneAndEndsByItself()
    {
        FakeBleCentral central;
        QList<QList<BleScanResult>> reported;
        QObject::connect(&central.events(), &BleCentralEvents::scanResultsChanged,
                         [&reported](const QList<BleScanResult>& results) { reported.append(results); });
        testing::wait(central.startScan(BleCentral::scanLimit));
        central.see(seen(QStringLiteral("AA:01"), -60));
        // The first scan is still running and has found AA:01. The second start has to clear that
        // result itself, or the new round would open with an old device in it.
        testing::wait(central.startScan(BleCentral::scanLimit));
        // The page's hint text speaks of about 30 seconds ("khoảng 30 giây"), so this limit and
        // that text have to change together.
        QCOMPARE(central.lastScanLimit, std::chrono::milliseconds(30000));
        QVERIFY(central.isScanning());
        QVERIFY(central.scanResults().isEmpty());
        // Three steps touch the list, namely a start, a sighting and a second start, and three
        // reports are expected. The last is empty, so listeners learn of the clearing and need not
        // ask for it.
        QCOMPARE(reported.size(), 3);
        QVERIFY(reported.last().isEmpty());
        // Ends the scan at once, so that the test need not wait for the limit to run out.
        central.finishScan();
        QVERIFY(!central.isScanning());
    }

    void notUsableShowsOnlyTheNotAvailableText()
    {
        ReceiptPrinterHost host;
        host.bluetooth->supported = false;
        QVERIFY(openBluetoothPage(host));
        QVERIFY(host.visible(QStringLiteral("bluetoothNotAvailable")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("bluetoothNotAvailable"))->text(),
                 QStringLiteral("Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth."));
        // The button stays on the page but is disabled, in line with canRescan() being false when
        // the central is not usable.
        QVERIFY(!host.visible(QStringLiteral("bluetoothScanAgain"))->isEnabled());
        // visible() gives null for a widget that is not shown, so a negated result covers both a
        // hidden and an absent one.
        QVERIFY(!host.visible(QStringLiteral("bluetoothDeviceList")));
        QCOMPARE(host.bluetooth->startScanCalls, 0);
    }

    void aMissingPlatformPartCountsAsNotUsable()
    {
        auto central = std::make_shared<FakeBleCentral>();
        RecordingScanView view;
        // Built without a page and with null as the second argument, which this path has to get
        // along with.
        BluetoothDevicesScanController controller(central, nullptr, view);
        central->platformMissing = true;
        // Rules out a failing question, so the missing platform part alone decides the outcome.
        central->failSupportQuery = false;
        testing::wait(controller.start());
        QVERIFY(!controller.isUsable());
        // Giving up early still has to end the busy state, just as a start that runs through does.
        QVERIFY(!controller.isBusy());
        QVERIFY(!controller.canRescan());
    }

    void switchingTheAdapterOnStartsAScanWithoutATap()
    {
        ReceiptPrinterHost host;
        // Set before the page opens, so the start already finds the adapter off and shows the
        // message in place of the list.
        host.bluetooth->adapter = BleAdapterState::off;
        QVERIFY(openBluetoothPage(host));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("bluetoothOffMessage"))->text(),
                 QStringLiteral("Bluetooth đang tắt. Bật Bluetooth để xem thiết bị gần bạn."));
        host.click(QStringLiteral("bluetoothOpenSettings"));
        QCOMPARE(host.opener->opened, 1);
        // Neither opening the page nor going to the system settings may scan. With the count still
        // at 0, the 1 further down can come only from the adapter change.
        QCOMPARE(host.bluetooth->startScanCalls, 0);
        host.bluetooth->setAdapter(BleAdapterState::on);
        // Two rounds give the adapter event and the scan it sets off time to reach the page.
        testing::settle();
        testing::settle();
        QCOMPARE(host.bluetooth->startScanCalls, 1);
        QVERIFY(host.visible(QStringLiteral("bluetoothDeviceList")));
        QVERIFY(host.visible(QStringLiteral("bluetoothScanProgress")));
    }

    void nearbyDevicesAreListedStrongestFirstWithTheirNames()
    {
        ReceiptPrinterHost host;
        auto* page = openBluetoothPage(host);
        QVERIFY(page);
        QCOMPARE(host.bluetooth->startScanCalls, 1);
        // With nothing found the section still shows its heading, followed by the empty text and
        // the hint on how long a scan lasts.
        QCOMPARE(page->listedRows(),
                 (QStringList{QStringLiteral("THIẾT BỊ GẦN (BLE)"), QStringLiteral("Chưa thấy thiết bị nào."),
                              QStringLiteral("Giữ thiết bị bật và gần điện thoại. Quét khoảng 30 giây; chạm biểu "
                                             "tượng làm mới để quét lại.")}));
        // The sightings come in as -80, -50, -60, -70 and must be listed as -50, -60, -70, -80, so
        // arrival order cannot pass for sorting. Each device has its name from another source:
        // advertisement, cache, platform, and none at all, which gives "Thiết bị không tên".
        host.bluetooth->see(seen(QStringLiteral("AA:80"), -80, QStringLiteral("Máy in bếp")));
        host.bluetooth->see(seen(QStringLiteral("AA:50"), -50, QString(), QStringLiteral("XP-58 quầy")));
        host.bluetooth->see(seen(QStringLiteral("AA:60"), -60, QString(), QString(), QStringLiteral("Loa")));
        host.bluetooth->see(seen(QStringLiteral("AA:70"), -70));
        testing::settle();
        QCOMPARE(page->listedRows(), (QStringList{QStringLiteral("THIẾT BỊ GẦN (BLE)"),
                                                  QStringLiteral("XP-58 quầy\nAA:50 · RSSI -50 dBm"),
                                                  QStringLiteral("Loa\nAA:60 · RSSI -60 dBm"),
                                                  QStringLiteral("Thiết bị không tên\nAA:70 · RSSI -70 dBm"),
                                                  QStringLiteral("Máy in bếp\nAA:80 · RSSI -80 dBm")}));
    }

    void pairedDevicesAreListedOnceAboveTheNearbyOnes()
    {
        ReceiptPrinterHost host;
        host.bluetooth->paired = {{QStringLiteral("AA:01"), QString(), QStringLiteral("Máy in quầy")}};
        auto* page = openBluetoothPage(host);
        QVERIFY(page);
        // The same id as the paired printer, with a strong signal. It must not show up a second
        // time among the nearby devices, and the paired row shows no RSSI.
        host.bluetooth->see(seen(QStringLiteral("AA:01"), -40, QStringLiteral("Máy in quầy")));
        testing::settle();
        // The empty text differs from the one on a page without paired devices: it says that
        // nothing new is in range and points to the list above.
        QCOMPARE(page->listedRows(),
                 (QStringList{QStringLiteral("ĐÃ GHÉP ĐÔI"), QStringLiteral("Máy in quầy\nAA:01"),
                              QStringLiteral("THIẾT BỊ GẦN (BLE)"),
                              QStringLiteral("Không có thiết bị BLE mới trong tầm. Các máy đã ghép nằm ở trên."),
                              QStringLiteral("Giữ thiết bị bật và gần điện thoại. Quét khoảng 30 giây; chạm biểu "
                                             "tượng làm mới để quét lại.")}));
    }

    void scanAgainStopsEmptiesAndStartsANewRound()
    {
        ReceiptPrinterHost host;
        auto* page = openBluetoothPage(host);
        QVERIFY(page);
        host.bluetooth->see(seen(QStringLiteral("AA:50"), -50, QStringLiteral("Máy in")));
        testing::settle();
        host.click(QStringLiteral("bluetoothScanAgain"));
        testing::settle();
        // The scan begun by opening the page is stopped once, and the second start belongs to the
        // tap. Stopping without starting, or starting on top, would give other counts.
        QCOMPARE(host.bluetooth->stopScanCalls, 1);
        QCOMPARE(host.bluetooth->startScanCalls, 2);
        QVERIFY(page->controller().scanResults().isEmpty());
        QVERIFY(host.bluetooth->isScanning());
    }

    void aRefusedScanIsSaidAndTheResultsStay()
    {
        auto central = std::make_shared<FakeBleCentral>();
        RecordingScanView view;
        BluetoothDevicesScanController controller(central, nullptr, view);
        testing::wait(controller.start());
        central->see(seen(QStringLiteral("AA:50"), -50));
        // Set only after the first start, so that one succeeds and just the repeat is refused.
        central->failStartScan = true;
        testing::wait(controller.rescan());
        QCOMPARE(view.snacks, QStringList{QStringLiteral("Không thể bắt đầu quét Bluetooth.")});
        // A refused scan must clear the busy state, or scanning again would stay blocked.
        QVERIFY(!controller.isBusy());

        // On the page: the message, the paired printer still listed and "Quét lại" usable.
        ReceiptPrinterHost host;
        host.bluetooth->paired = {{QStringLiteral("AA:01"), QString(), QStringLiteral("Máy in quầy")}};
        auto* page = openBluetoothPage(host);
        QVERIFY(page);
        host.bluetooth->see(seen(QStringLiteral("AA:50"), -50, QStringLiteral("Máy in bếp")));
        testing::settle();
        host.bluetooth->failStartScan = true;
        host.click(QStringLiteral("bluetoothScanAgain"));
        testing::settle();
        QCOMPARE(host.snackText(), QStringLiteral("Không thể bắt đầu quét Bluetooth."));
        // Only the first three rows are compared, which are the paired section and the heading
        // below it.
        QCOMPARE(page->listedRows().mid(0, 3),
                 (QStringList{QStringLiteral("ĐÃ GHÉP ĐÔI"), QStringLiteral("Máy in quầy\nAA:01"),
                              QStringLiteral("THIẾT BỊ GẦN (BLE)")}));
        QVERIFY(host.visible(QStringLiteral("bluetoothScanAgain"))->isEnabled());
        QVERIFY(!host.bluetooth->isScanning());
    }

    void leavingThePageStopsTheScan()
    {
        ReceiptPrinterHost host;
        QVERIFY(openBluetoothPage(host));
        QVERIFY(host.bluetooth->isScanning());
        // Dropping the router takes the page away, which is how leaving is played here.
        host.router.reset();
        testing::settle();
        QCOMPARE(host.bluetooth->stopScanCalls, 1);
        QVERIFY(!host.bluetooth->isScanning());
        // Events after leaving reach nobody.
        host.bluetooth->setAdapter(BleAdapterState::on);
        testing::settle();
        // The one start is from opening the page. A listener left behind would answer the adapter
        // event with another.
        QCOMPARE(host.bluetooth->startScanCalls, 1);
    }

    // Writes pictures for people to look at and compares nothing, so it is skipped unless the
    // variable names a folder. Two themes, three sizes and two adapter states give 12 files, such
    // as bluetooth_light_1366.png and bluetooth_light_1366_off.png.
    void grabs()
    {
        const QString dir = qEnvironmentVariable("BRIX_SETTINGS_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("BRIX_SETTINGS_GRAB_DIR is not set");
        QDir().mkpath(dir);
        for (const QString theme : {"light", "dark"}) {
            // Created before the host, so the page is built under this theme and is gone again
            // before the scope ends.
            testing::SettingsThemeScope scope(theme);
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)}) {
                ReceiptPrinterHost host;
                host.bluetooth->paired = {{QStringLiteral("66:55:44:33:22:11"), QString(), QStringLiteral("Máy in quầy")}};
                QVERIFY(openBluetoothPage(host, size));
                host.bluetooth->see(seen(QStringLiteral("00:11:22:33:44:55"), -67, QStringLiteral("Máy in hóa đơn XP-58")));
                host.bluetooth->see(seen(QStringLiteral("00:11:22:33:44:66"), -80));
                testing::settle();
                QTest::qWait(50);
                const QString stem = QStringLiteral("%1/bluetooth_%2_%3").arg(dir, theme).arg(size.width());
                QVERIFY(host.top()->grab().save(stem + QStringLiteral(".png")));
                host.bluetooth->setAdapter(BleAdapterState::off);
                testing::settle();
                QVERIFY(host.top()->grab().save(stem + QStringLiteral("_off.png")));
            }
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included below it. Without
// that include the meta object is missing at link time.
BRIX_TEST_CLASS(BluetoothDevicesScanTest)
#include "bluetooth_devices_scan_test.moc"
