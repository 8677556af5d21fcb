/*
 * Checks the label print settings: four switches, the saved label printers, overlays that add a
 * name, size and products to a printer, and the chosen printer. The first tests call the storage
 * directly and compare loaded values, and in places the exact stored text. The last two go through
 * a provider container, where a controller loads the switches of the current account and saves
 * them to the same preferences. They cover two ways of changing account: replacing the session
 * manager, and setting another session on the same one.
 */
#include "core/account/session_providers.h"
#include "core/storage/storage_providers.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// Holds a slash, so the expected keys below end in 12_34.
const std::optional<QString> kLabelAccount = QStringLiteral("12/34");

// storage is initialised from preferences and shares it, so the declaration order matters, and
// text put in by storeText is seen by the next load.
struct LabelSettingsFixture {
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>();
    LabelPrintSettingsStorage storage{preferences};

    void storeText(const QString& key, const QString& text) { preferences->setString(key, text); }
};

// Builds a manager over the given preferences. Without an account key no session is set, which is
// the "no account" case. Every call makes a new in-memory secure store, so two managers have only
// the preferences in common.
std::shared_ptr<SessionManager> labelSessionManager(const std::shared_ptr<PreferencesStore>& preferences,
                                                    const std::optional<QString>& accountKey)
{
    auto storage = std::make_shared<AccountStorage>(std::make_shared<SharedPreferencesStorage>(preferences),
                                                    std::make_shared<SecureStorage>(std::make_shared<InMemorySecureStore>()));
    auto manager = std::make_shared<SessionManager>(storage);
    if (accountKey) {
        AccountConfig config;
        config.id = *accountKey;
        manager->setSession(AccountSession(config, QStringLiteral("token"), QStringLiteral("refresh")));
    }
    return manager;
}

}  // namespace

class LabelPrintSettingsStorageTest : public QObject {
    Q_OBJECT
private slots:
    void switchesAreOnUntilSaved()
    {
        LabelSettingsFixture f;
        // A default snapshot has all four switches on, and loading without stored keys must give
        // the same.
        QCOMPARE(f.storage.load(kLabelAccount), LabelPrintSettingsSnapshot{});
        const auto saved = LabelPrintSettingsSnapshot{}.copyWith({.separateFromPayment = false, .printWithLogo = false});
        // Positional: the second value is separateFromPayment and the fourth printWithLogo; the
        // other two keep their defaults.
        QCOMPARE(saved, (LabelPrintSettingsSnapshot{true, false, true, false}));
        f.storage.save(kLabelAccount, saved);
        QCOMPARE(f.preferences->getBool(QStringLiteral("label_separate_from_payment_12_34")), std::optional<bool>(false));
        // Unchanged switches are saved too, so the stored settings do not depend on later
        // defaults.
        QCOMPARE(f.preferences->getBool(QStringLiteral("label_print_enabled_12_34")), std::optional<bool>(true));
        QCOMPARE(f.storage.load(kLabelAccount), saved);
        // Another account, and no account at all, keep their own switches.
        QCOMPARE(f.storage.load(QStringLiteral("99")), LabelPrintSettingsSnapshot{});
        f.storage.save(std::nullopt, saved);
        QVERIFY(f.preferences->containsKey(QStringLiteral("label_print_with_logo_default")));
    }

    void normalizesLabelSizes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("size");
        QTest::newRow("kept") << "60x40" << "60x40";
        QTest::newRow("trimmed") << " 50x30 " << "50x30";
        // The old id is mapped to its successor and not treated as unknown, so these users do not
        // drop to 35x22.
        QTest::newRow("old 70x50") << "70x50" << "75x50";
        // Stored ids are compared with their case, unlike in labelSizeMmFromId, which reads "
        // 75X50 " as 75 x 50.
        QTest::newRow("capitals") << "75X50" << "35x22";
        QTest::newRow("blank") << "  " << "35x22";
        QTest::newRow("unknown") << "100x150" << "35x22";
    }
    void normalizesLabelSizes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, size);
        QCOMPARE(normalizeStoredLabelSizeId(stored), size);
        // Independent of the row: no stored id gives the default size.
        QCOMPARE(normalizeStoredLabelSizeId(std::nullopt), QStringLiteral("35x22"));
    }

    void readsSavedPrintersTolerantly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        // Stores an empty text under the key instead of leaving the key out; it reads as an empty
        // list.
        QTest::newRow("absent") << "" << 0;
        QTest::newRow("not json") << "[{" << 0;
        QTest::newRow("an object") << "{\"name\":\"Tem\"}" << 0;
        // Only objects count as printers. The number, the text and null are passed over, and the
        // entry after them is still read.
        QTest::newRow("non-objects skipped") << "[1,\"x\",{\"name\":\"Tem\"},null]" << 1;
    }
    void readsSavedPrintersTolerantly()
    {
        QFETCH(QString, stored);
        QFETCH(int, count);
        LabelSettingsFixture f;
        f.storeText(LabelPrintSettingsStorage::printersKey(kLabelAccount), stored);
        QCOMPARE(int(f.storage.loadLabelPrinters(kLabelAccount).size()), count);
    }

    void readsAndWritesASavedPrinter()
    {
        LabelSettingsFixture f;
        f.storeText(LabelPrintSettingsStorage::printersKey(kLabelAccount),
                    QStringLiteral("[{\"name\":\" Quầy \",\"ip\":\"192.168.1.50\",\"labelSizeId\":\"70x50\","
                                   "\"productIds\":[12,\"P-7\",1.5]},{\"productIds\":\"P-1\"}]"));
        const auto printers = f.storage.loadLabelPrinters(kLabelAccount);
        QCOMPARE(int(printers.size()), 2);
        // The name keeps its blanks, while the size is normalised from 70x50 to 75x50 and product
        // ids become texts: 12 gives "12" and 1.5 gives "1.5".
        QCOMPARE(printers[0], (LabelPrinterEntry{" Quầy ", "192.168.1.50", "75x50", {"12", "P-7", "1.5"}}));
        // A text in place of the product list gives an empty list, not a list of one; the printer
        // itself is kept with defaults.
        QCOMPARE(printers[1], (LabelPrinterEntry{"", "", "35x22", {}}));
        f.storage.saveLabelPrinters(kLabelAccount, {printers[0]});
        // Saving writes the normalised values back, so old ids leave the entry with the first
        // save. The exact text also fixes the order of the members.
        QCOMPARE(*f.preferences->getString(LabelPrintSettingsStorage::printersKey(kLabelAccount)),
                 QStringLiteral("[{\"name\":\" Quầy \",\"ip\":\"192.168.1.50\",\"labelSizeId\":\"75x50\","
                                "\"productIds\":[\"12\",\"P-7\",\"1.5\"]}]"));
    }

    void keepsOverlaysPerPrinter()
    {
        LabelSettingsFixture f;
        f.storeText(LabelPrintSettingsStorage::overlaysKey(kLabelAccount),
                    QStringLiteral("{\"sys:ipp://tem\":{\"displayName\":\"  \",\"labelSizeId\":\"50x30\"},"
                                   "\"\":{\"labelSizeId\":\"50x30\"},\"bo:5\":[1]}"));
        const auto overlays = f.storage.loadLabelPrinterOverlays(kLabelAccount);
        // The empty key and the overlay that is a list are dropped; one sound overlay remains.
        QCOMPARE(overlays.keys(), QStringList{"sys:ipp://tem"});
        // A blank display name counts as none, so the overlay does not hide the printer's own name
        // behind blanks.
        QCOMPARE(overlays.first(), (LabelPrinterOverlay{std::nullopt, "50x30", {}}));

        // The helper puts "bluetooth:" before the address, which the load below spells out, so a
        // change of the prefix would show here.
        f.storage.saveLabelPrinterOverlay(kLabelAccount, labelPrinterOverlayKeyForBluetooth(QStringLiteral("AA:BB")),
                                          LabelPrinterOverlay{QStringLiteral(" Tem quầy "), "60x40", {"P1"}});
        QCOMPARE(f.storage.loadLabelPrinterOverlay(kLabelAccount, QStringLiteral("bluetooth:AA:BB")),
                 std::optional<LabelPrinterOverlay>({QStringLiteral("Tem quầy"), "60x40", {"P1"}}));
        // A blank display name is not written.
        QCOMPARE(LabelPrinterOverlay{QStringLiteral(" ")}.toJson().dump(), std::string("{\"labelSizeId\":\"35x22\",\"productIds\":[]}"));

        // Removing an unknown key writes nothing: the malformed members stay in the entry.
        f.storeText(LabelPrintSettingsStorage::overlaysKey(kLabelAccount), QStringLiteral("{\"bo:5\":[1],\"sys:a\":{}}"));
        f.storage.removeLabelPrinterOverlay(kLabelAccount, QStringLiteral("sys:b"));
        QCOMPARE(*f.preferences->getString(LabelPrintSettingsStorage::overlaysKey(kLabelAccount)),
                 QStringLiteral("{\"bo:5\":[1],\"sys:a\":{}}"));
        // With a known key the entry does change. "bo:5" holds a list and does not count as an
        // overlay, so nothing is left to load.
        f.storage.removeLabelPrinterOverlay(kLabelAccount, QStringLiteral("sys:a"));
        QVERIFY(f.storage.loadLabelPrinterOverlays(kLabelAccount).isEmpty());
    }

    void keepsTheChosenLabelPrinter()
    {
        LabelSettingsFixture f;
        QVERIFY(!f.storage.loadSelectedPosLabelPrinter(kLabelAccount));
        // Valid JSON that is not an object counts as no printer chosen.
        f.storeText(LabelPrintSettingsStorage::selectedPrinterKey(kLabelAccount), QStringLiteral("[1]"));
        QVERIFY(!f.storage.loadSelectedPosLabelPrinter(kLabelAccount));
        f.storeText(LabelPrintSettingsStorage::selectedPrinterKey(kLabelAccount), QStringLiteral("{\"printerId\":\"bluetooth_AA\"}"));
        QCOMPARE(f.storage.loadSelectedPosLabelPrinter(kLabelAccount),
                 std::optional<PosInvoicePrinterSnapshot>({"bluetooth_AA", "", "", "1"}));
        const PosInvoicePrinterSnapshot lan{"saved_ip_192.168.1.50", "Quầy", "192.168.1.50", "1"};
        f.storage.saveSelectedPosLabelPrinter(kLabelAccount, lan);
        QCOMPARE(f.storage.loadSelectedPosLabelPrinter(kLabelAccount), std::optional<PosInvoicePrinterSnapshot>(lan));
        // Saving no printer deletes the key, so a later load is the same as before the first
        // choice.
        f.storage.saveSelectedPosLabelPrinter(kLabelAccount, std::nullopt);
        QVERIFY(!f.preferences->containsKey(LabelPrintSettingsStorage::selectedPrinterKey(kLabelAccount)));
    }

    // The controller shows the switches of the current account and follows account changes.
    void oneControllerPerAccount()
    {
        auto preferences = std::make_shared<PreferencesStore>();
        std::shared_ptr<SessionManager> manager = labelSessionManager(preferences, QStringLiteral("A"));
        ProviderContainer container{{
            sharedPreferencesProvider.overrideWithValue(preferences),
            sessionManagerProvider.overrideWith([&manager](Ref&) { return manager; }),
        }};
        QCOMPARE(container.read(labelPrintSettingsProvider), LabelPrintSettingsSnapshot{});
        auto controller = container.notifier(labelPrintSettingsProvider);
        const auto off = LabelPrintSettingsSnapshot{}.copyWith({.labelPrintEnabled = false});
        // Saving through the controller must change both the state the container gives out and the
        // stored key of account A.
        controller->save(off);
        QCOMPARE(container.read(labelPrintSettingsProvider), off);
        QCOMPARE(preferences->getBool(QStringLiteral("label_print_enabled_A")), std::optional<bool>(false));

        manager = labelSessionManager(preferences, QStringLiteral("B"));
        container.invalidate(sessionManagerProvider);
        QCOMPARE(container.read(labelPrintSettingsProvider), LabelPrintSettingsSnapshot{});
        // The account change brings a new controller, so code that holds one must take it from the
        // container again.
        QVERIFY(container.notifier(labelPrintSettingsProvider) != controller);
        QCOMPARE(container.notifier(labelPrintSettingsProvider)->accountKey(), std::optional<QString>(QStringLiteral("B")));

        manager = labelSessionManager(preferences, QStringLiteral("A"));
        container.invalidate(sessionManagerProvider);
        // This manager is new as well, so the switches of A can only have come back from the
        // shared preferences.
        QCOMPARE(container.read(labelPrintSettingsProvider), off);

        manager = labelSessionManager(preferences, std::nullopt);
        container.invalidate(sessionManagerProvider);
        // Without an account the controller still saves, under the suffix "default".
        container.notifier(labelPrintSettingsProvider)->save(off);
        QCOMPARE(preferences->getBool(QStringLiteral("label_print_enabled_default")), std::optional<bool>(false));
    }

    // "Quản lý tài khoản" switches account on the same session manager and then renews the
    // active account; whoever holds the switches (the order panel) gets the new account's.
    void followsAnAccountSwitchOnTheSameManager()
    {
        auto preferences = std::make_shared<PreferencesStore>();
        const std::shared_ptr<SessionManager> manager = labelSessionManager(preferences, QStringLiteral("A"));
        ProviderContainer container{{
            sharedPreferencesProvider.overrideWithValue(preferences),
            sessionManagerProvider.overrideWith([manager](Ref&) { return manager; }),
        }};
        // Starts empty and keeps the latest value only, so the last check tells what the listener
        // heard in the end.
        std::optional<LabelPrintSettingsSnapshot> heard;
        auto held = container.listen(labelPrintSettingsProvider,
                                     [&heard](const auto&, const LabelPrintSettingsSnapshot& next) { heard = next; });
        const auto off = LabelPrintSettingsSnapshot{}.copyWith({.labelPrintEnabled = false, .printTableName = false});
        // Two switches are turned off for A, so the all-on switches expected for B cannot be
        // mistaken for leftovers.
        container.notifier(labelPrintSettingsProvider)->save(off);
        QCOMPARE(container.read(labelPrintSettingsProvider), off);

        AccountConfig second;
        second.id = QStringLiteral("B");
        manager->setSession(AccountSession(second, QStringLiteral("token"), QStringLiteral("refresh")));
        // The manager itself is not replaced, so sessionManagerProvider stays as it is;
        // invalidating the active account is what makes the settings follow.
        container.invalidate(activeAccountProvider);
        QCOMPARE(container.notifier(labelPrintSettingsProvider)->accountKey(), std::optional<QString>(QStringLiteral("B")));
        QCOMPARE(container.read(labelPrintSettingsProvider), LabelPrintSettingsSnapshot{});
        // The listener was registered under A and not renewed, and still it received the switches
        // of B.
        QCOMPARE(heard, std::optional<LabelPrintSettingsSnapshot>(LabelPrintSettingsSnapshot{}));
    }
};

BRIX_TEST_CLASS(LabelPrintSettingsStorageTest)
#include "label_print_settings_storage_test.moc"
