/*
 * Checks how invoice print settings are saved and loaded per account: the flags, the number of
 * copies, the chosen printer, the list of printers and a paper size per printer. Keys are a fixed
 * prefix plus a cleaned account part, and tests write raw values under those keys to see what load
 * makes of old, foreign or damaged data. Damaged data falls back to defaults or is skipped, while
 * a failed write is reported as an exception. Copy counts are held between 1 and 99 on loading,
 * saving and copying alike.
 */
#include "printouts/settings/invoice_print_settings_storage.h"
#include "sales/store/store_sales_interface_storage.h"
#include "platform/storage/storage_error.h"
#include "test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;

namespace {

// The slash is there on purpose: expected keys end in 12_34, which shows that the account part was
// cleaned.
const std::optional<QString> kAccount = QStringLiteral("12/34");

// Each test builds its own, so nothing stored leaks from one to the next. preferences must stay
// declared before storage, which is initialised from it.
struct Fixture {
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>();
    InvoicePrintSettingsStorage storage{preferences};
};

// Back-office parameters with the one entry that the copy count is read from.
Json params(const Json& printNumber)
{
    return Json{{"SP_SELL_PRINT_NUMBER", printNumber}};
}

}  // namespace

class InvoicePrintSettingsStorageTest : public QObject {
    Q_OBJECT
private slots:
    void accountPartKeepsAsciiLettersDigitsUnderscoreAndDash_data()
    {
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QString>("part");
        QTest::newRow("slash") << std::optional<QString>(QStringLiteral("12/34")) << "12_34";
        QTest::newRow("kept") << std::optional<QString>(QStringLiteral("ab_C-9")) << "ab_C-9";
        // Letters outside ASCII are replaced, not stripped of their marks: ò, the blank, Đ and ứ
        // each give one underscore, so three stand in a row before the c.
        QTest::newRow("diacritics") << std::optional<QString>(QStringLiteral("Hòa Đức")) << "H_a___c";
        // An empty key and no key at all share the part "default", and so share their settings.
        QTest::newRow("empty") << std::optional<QString>(QString()) << "default";
        QTest::newRow("none") << std::optional<QString>() << "default";
    }
    void accountPartKeepsAsciiLettersDigitsUnderscoreAndDash()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(QString, part);
        QCOMPARE(StoreSalesInterfaceStorage::accountPart(key), part);
        // The key is built from the account part of the sales interface storage, so a change to
        // that cleaning would also move these settings to other keys.
        QCOMPARE(InvoicePrintSettingsStorage::enabledKey(key), QStringLiteral("invoice_print_enabled_") + part);
    }

    void nothingStoredMeansPrintingOnAndBackOfficeCopies()
    {
        Fixture f;
        const InvoicePrintSettingsSnapshot settings = f.storage.load(kAccount);
        QVERIFY(settings.invoicePrintEnabled);
        QVERIFY(settings.charMode);
        QVERIFY(settings.autoPrintOnPayment);
        // No local count is different from a count of 1: only when it is unset can the back-office
        // value decide, as the 3 does below. Without parameters the result is 1.
        QVERIFY(!settings.localCopyCount);
        QCOMPARE(settings.effectiveCopyCount(params(3)), 3);
        QCOMPARE(settings.effectiveCopyCount(std::nullopt), 1);
    }

    void localCopyCountComesFromTheOverrideThenTheLegacyKey_data()
    {
        QTest::addColumn<QVariant>("overrideCount");
        QTest::addColumn<QVariant>("legacy");
        QTest::addColumn<int>("expected");  // 0: no local count
        QTest::newRow("override") << QVariant(4) << QVariant() << 4;
        // An override that is present decides even when out of range: 0 is raised to 1, and the
        // legacy 7 is not looked at.
        QTest::newRow("override 0 loads as 1") << QVariant(0) << QVariant(7) << 1;
        QTest::newRow("override 150 loads as 99") << QVariant(150) << QVariant() << 99;
        QTest::newRow("legacy 3") << QVariant() << QVariant(3) << 3;
        // A legacy 1 is read as "nothing chosen", which leaves the back-office value in charge. An
        // override is not treated that way.
        QTest::newRow("legacy 1 means none") << QVariant() << QVariant(1) << 0;
        QTest::newRow("legacy 250 capped") << QVariant() << QVariant(250) << 99;
        // An override of the wrong type counts as absent, so the legacy 2 is used and "5" is not
        // converted.
        QTest::newRow("override as text is ignored") << QVariant(QStringLiteral("5")) << QVariant(2) << 2;
    }
    void localCopyCountComesFromTheOverrideThenTheLegacyKey()
    {
        QFETCH(QVariant, overrideCount);
        QFETCH(QVariant, legacy);
        QFETCH(int, expected);
        Fixture f;
        // An invalid QVariant matches neither type, so nothing is written and the key stays
        // absent, as the rows with QVariant() need.
        auto put = [&](const QString& key, const QVariant& value) {
            if (value.typeId() == QMetaType::Int)
                f.preferences->setInt(key, value.toInt());
            else if (value.typeId() == QMetaType::QString)
                f.preferences->setString(key, value.toString());
        };
        put(InvoicePrintSettingsStorage::copyCountOverrideKey(kAccount), overrideCount);
        put(InvoicePrintSettingsStorage::copyCountKey(kAccount), legacy);
        const auto count = f.storage.load(kAccount).localCopyCount;
        // Local counts lie between 1 and 99, so 0 is free to stand for "none" here.
        QCOMPARE(count.value_or(0), expected);
    }

    void saveWritesTheFlagsAndBothCopyKeys()
    {
        Fixture f;
        InvoicePrintSettingsSnapshot settings;
        settings.invoicePrintEnabled = false;
        settings.charMode = false;
        // Above the limit on purpose: save must write 99 under both keys, not 120.
        settings.localCopyCount = 120;
        f.storage.save(kAccount, settings);
        QCOMPARE(f.preferences->getBool(QStringLiteral("invoice_print_enabled_12_34")), std::optional<bool>(false));
        QCOMPARE(f.preferences->getBool(QStringLiteral("invoice_char_mode_12_34")), std::optional<bool>(false));
        // This flag was left at its default, yet it is written out as true along with the changed
        // ones.
        QCOMPARE(f.preferences->getBool(QStringLiteral("invoice_auto_on_payment_12_34")), std::optional<bool>(true));
        QCOMPARE(f.preferences->getInt(QStringLiteral("invoice_copy_count_override_12_34")), std::optional<qint64>(99));
        QCOMPARE(f.preferences->getInt(QStringLiteral("invoice_copy_count_12_34")), std::optional<qint64>(99));
        QCOMPARE(f.storage.load(kAccount).localCopyCount, std::optional<int>(99));

        // Both keys must go. If the legacy key stayed with 99, the next load would take it for a
        // local count again.
        settings.localCopyCount.reset();
        f.storage.save(kAccount, settings);
        QVERIFY(!f.preferences->containsKey(QStringLiteral("invoice_copy_count_override_12_34")));
        QVERIFY(!f.preferences->containsKey(QStringLiteral("invoice_copy_count_12_34")));
        // Another account's keys are untouched.
        QVERIFY(f.storage.load(QStringLiteral("other")).invoicePrintEnabled);
    }

    void refusedWritesReachTheCaller()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prefs.json"));
        // Built while the path does not exist yet; the folder is put there afterwards, so it is
        // the write in save that fails.
        auto preferences = std::make_shared<PreferencesStore>(path);
        InvoicePrintSettingsStorage storage(preferences);
        // A folder where the file goes makes every write fail.
        QVERIFY(QDir().mkpath(path));
        // The error must pass through save. If it were swallowed, the caller would take unsaved
        // settings for saved ones.
        QVERIFY_THROWS_EXCEPTION(StorageError, storage.save(kAccount, InvoicePrintSettingsSnapshot{}));
    }

    void copyWithKeepsWhatIsNotGivenAndClamps()
    {
        InvoicePrintSettingsSnapshot settings;
        settings.charMode = false;
        settings.localCopyCount = 5;
        // An empty set of changes keeps every field, among them the false flag and the count of 5.
        const auto same = settings.copyWith({});
        QCOMPARE(same, settings);
        // Values given here are clamped like stored ones: 500 becomes 99, and -3 below becomes 1.
        const auto changed = settings.copyWith({.autoPrintOnPayment = false, .localCopyCount = 500});
        QVERIFY(!changed.autoPrintOnPayment);
        QVERIFY(changed.invoicePrintEnabled);
        QVERIFY(!changed.charMode);
        QCOMPARE(changed.localCopyCount, std::optional<int>(99));
        QCOMPARE(settings.copyWith({.localCopyCount = -3}).localCopyCount, std::optional<int>(1));
        // Leaving out localCopyCount means "keep", so removing it takes a flag of its own. The
        // flag wins over a count given with it.
        QVERIFY(!settings.copyWith({.localCopyCount = 7, .clearLocalCopyCount = true}).localCopyCount);
    }

    // The order is local count, then SP_SELL_PRINT_NUMBER, then 1. A local count decides even when
    // it has to be clamped: 0 gives 1, although the parameter says 5.
    void copyCountResolution_data()
    {
        QTest::addColumn<std::optional<int>>("local");
        QTest::addColumn<QString>("parameters");  // JSON text, "" for none
        QTest::addColumn<int>("copies");
        QTest::newRow("local wins") << std::optional<int>(2) << R"({"SP_SELL_PRINT_NUMBER": "5"})" << 2;
        QTest::newRow("local 0 gives 1") << std::optional<int>(0) << R"({"SP_SELL_PRINT_NUMBER": "5"})" << 1;
        QTest::newRow("local capped") << std::optional<int>(300) << "" << 99;
        // The parameter may be a plain value or a record with the value under param_value. Numbers
        // and number texts are both accepted, blanks around them included.
        QTest::newRow("record value") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": {"param_value": "2"}})" << 2;
        QTest::newRow("plain number") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": 3})" << 3;
        // The fraction is cut, not rounded: 2.9 gives 2.
        QTest::newRow("fraction cut") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": 2.9})" << 2;
        QTest::newRow("text with blanks") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": " 4 "})" << 4;
        QTest::newRow("not a number") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": "abc"})" << 1;
        QTest::newRow("zero") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": 0})" << 1;
        QTest::newRow("null") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": null})" << 1;
        QTest::newRow("capped") << std::optional<int>() << R"({"SP_SELL_PRINT_NUMBER": 250})" << 99;
        QTest::newRow("missing") << std::optional<int>() << R"({"SP_OTHER": 5})" << 1;
        QTest::newRow("no parameters") << std::optional<int>() << "" << 1;
    }
    void copyCountResolution()
    {
        QFETCH(std::optional<int>, local);
        QFETCH(QString, parameters);
        QFETCH(int, copies);
        // Empty text becomes "no parameters" here, a case apart from a parameter object that lacks
        // the entry.
        const std::optional<Json> map = parameters.isEmpty() ? std::nullopt : tryParseJson(parameters);
        QCOMPARE(resolveInvoicePrintCopyCount(local, map), copies);
    }

    void selectedPrinterReadsTolerantly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<QString>("paperSize");
        QTest::newRow("list") << "[]" << false << "" << "";
        QTest::newRow("not json") << "{oops" << false << "" << "";
        QTest::newRow("empty") << "" << false << "" << "";
        // A printer without a paper size gets "1"; a missing name or address becomes an empty
        // text.
        QTest::newRow("id only") << R"({"printerId": "x"})" << true << "x" << "1";
        // Numbers are turned into texts, 7 into "7", and null is treated like a missing member.
        QTest::newRow("numbers as text") << R"({"printerId": 7, "paperSize": 3, "printerName": null})" << true << "7" << "3";
    }
    void selectedPrinterReadsTolerantly()
    {
        QFETCH(QString, stored);
        QFETCH(bool, present);
        QFETCH(QString, printerId);
        QFETCH(QString, paperSize);
        Fixture f;
        f.preferences->setString(InvoicePrintSettingsStorage::selectedPrinterKey(kAccount), stored);
        const auto printer = f.storage.loadSelectedPosInvoicePrinter(kAccount);
        QCOMPARE(printer.has_value(), present);
        // Rows that expect no printer end here; reading the fields of an empty optional would be
        // undefined.
        if (printer) {
            QCOMPARE(printer->printerId, printerId);
            QCOMPARE(printer->paperSize, paperSize);
            QCOMPARE(printer->printerName, QString());
            QCOMPARE(printer->ipAddress, QString());
        }
    }

    void selectedPrinterRoundTripsAndIsForgotten()
    {
        Fixture f;
        const PosInvoicePrinterSnapshot printer{QStringLiteral("saved_ip_192.168.1.20"), QStringLiteral("Quầy bar"),
                                                QStringLiteral("192.168.1.20"), QStringLiteral("3")};
        f.storage.saveSelectedPosInvoicePrinter(kAccount, printer);
        QCOMPARE(f.storage.loadSelectedPosInvoicePrinter(kAccount), std::optional(printer));
        // Saving no printer removes the key, so the next load finds nothing instead of an entry
        // with empty fields.
        f.storage.saveSelectedPosInvoicePrinter(kAccount, std::nullopt);
        QVERIFY(!f.preferences->containsKey(InvoicePrintSettingsStorage::selectedPrinterKey(kAccount)));
    }

    void printerEntriesReadTheirPaperFromCodeOrWidth_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("width");
        QTest::newRow("width as text") << R"({"ip": "10.0.0.9", "paperWidthMm": "58"})" << "K58" << 58;
        // Codes are compared with their case: "a4" is unknown, so the entry falls back to K80 and
        // 80. Blanks around a code do not matter, as the row with " K58 " shows.
        QTest::newRow("lower-case code") << R"({"paperSizeCode": "a4"})" << "K80" << 80;
        // The width follows from the code once the code is known: A4 gives 80, and the stored 58
        // is dropped.
        QTest::newRow("code wins over width") << R"({"paperSizeCode": "A4", "paperWidthMm": 58})" << "A4" << 80;
        QTest::newRow("trimmed code") << R"({"paperSizeCode": " K58 "})" << "K58" << 58;
        QTest::newRow("odd width") << R"({"paperWidthMm": 76})" << "K80" << 80;
        // 58.0 is not taken for the whole number 58 and ends at the default, although the text
        // "58" is accepted above.
        QTest::newRow("fraction width") << R"({"paperWidthMm": 58.0})" << "K80" << 80;
    }
    void printerEntriesReadTheirPaperFromCodeOrWidth()
    {
        QFETCH(QString, json);
        QFETCH(QString, code);
        QFETCH(int, width);
        const InvoicePrinterEntry entry = InvoicePrinterEntry::fromJson(*tryParseJson(json));
        QCOMPARE(entry.paperSizeCode, code);
        QCOMPARE(entry.paperWidthMm, width);
    }

    void printerListSkipsWhatIsNotAnObject()
    {
        Fixture f;
        // The number and the text in the list are skipped one by one; they do not spoil the object
        // between them.
        f.preferences->setString(InvoicePrintSettingsStorage::printersKey(kAccount),
                                 jsonToQString(Json::array({1, Json{{"name", "Bar"}}, "x"})));
        const auto printers = f.storage.loadPrinters(kAccount);
        QCOMPARE(printers.size(), size_t(1));
        // The object had only a name; the address stays empty, and the paper is the default K80
        // with 80 mm.
        QCOMPARE(printers[0], (InvoicePrinterEntry{QStringLiteral("Bar"), QString(), 80, QStringLiteral("K80")}));

        f.preferences->setString(InvoicePrintSettingsStorage::printersKey(kAccount), QStringLiteral("{}"));
        QVERIFY(f.storage.loadPrinters(kAccount).empty());

        const std::vector<InvoicePrinterEntry> saved{
            {QStringLiteral("Bếp"), QStringLiteral("192.168.1.30"), 58, QStringLiteral("K58")},
            {QStringLiteral("Quầy"), QStringLiteral("192.168.1.31"), 80, QStringLiteral("A5_LANDSCAPE")}};
        f.storage.savePrinters(kAccount, saved);
        QCOMPARE(f.storage.loadPrinters(kAccount), saved);
    }

    void paperSizeMapIsReadAsTextsAndUpdatedOneByOne()
    {
        Fixture f;
        const QString key = InvoicePrintSettingsStorage::printerPaperSizesKey(kAccount);
        // The size 4 is stored as a number and "3" as text; both come back as texts.
        f.preferences->setString(key, jsonToQString(Json{{"ipp://a", 4}, {"saved_ip_1.2.3.4", "3"}}));
        QCOMPARE(f.storage.loadPrinterPaperSizes(kAccount),
                 (QMap<QString, QString>{{"ipp://a", "4"}, {"saved_ip_1.2.3.4", "3"}}));
        f.storage.savePrinterPaperSize(kAccount, QStringLiteral("ipp://b"), QStringLiteral("2"));
        QCOMPARE(f.storage.loadPrinterPaperSizes(kAccount).value(QStringLiteral("ipp://b")), QStringLiteral("2"));
        QCOMPARE(f.storage.loadPrinterPaperSizes(kAccount).size(), 3);

        const QString before = *f.preferences->getString(key);
        // A blank printer id or an empty size is ignored. Comparing the raw text shows that the
        // entry is not changed at all.
        f.storage.savePrinterPaperSize(kAccount, QStringLiteral("  "), QStringLiteral("2"));
        f.storage.savePrinterPaperSize(kAccount, QStringLiteral("ipp://c"), QString());
        QCOMPARE(*f.preferences->getString(key), before);

        f.preferences->setString(key, QStringLiteral("[1]"));
        QVERIFY(f.storage.loadPrinterPaperSizes(kAccount).isEmpty());
    }
};

BRIX_TEST_CLASS(InvoicePrintSettingsStorageTest)
#include "invoice_print_settings_storage_test.moc"
