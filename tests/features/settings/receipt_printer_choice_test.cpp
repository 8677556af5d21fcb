/*
 * Checks the functions that settle which receipt printer and paper size apply, using plain values
 * only: no window, container or storage is set up. A slot ending in _data fills a table, and QTest
 * then runs the slot of the same name once per row, fetching the columns by name. The rows are
 * chosen so that competing rules would give different answers, which lets the expected value show
 * which rule won. The helpers at the top build the choices, LAN entries and system printer list
 * that the rows share.
 */
#include "features/settings/presentation/printers/invoice_print_settings_controller.h"
#include "features/settings/presentation/printers/invoice_printer_sheet_controller.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

using PaperMap = QMap<QString, QString>;
using Choice = std::optional<PosInvoicePrinterSnapshot>;
using OptText = std::optional<QString>;

// The printer name is the same in each choice, so a result here can only depend on the id, the
// address or the paper code.
PosInvoicePrinterSnapshot choiceOf(const QString& id, const QString& ip, const QString& paper)
{
    return {id, QStringLiteral("Máy in"), ip, paper};
}

// Width follows the code: "K58" gives 58, and any other code, the default "K80" included, gives
// 80. Two entries with the same name and address but different codes are therefore different
// values.
InvoicePrinterEntry lanEntry(const QString& name, const QString& ip, const QString& code = QStringLiteral("K80"))
{
    return {name, ip, code == QStringLiteral("K58") ? 58 : 80, code};
}

// The first printer is not flagged as default while the two after it are. A rule taking the first
// entry, the first flagged one or the last flagged one would thus return three different urls.
const QList<SystemPrinter> kListed{{QStringLiteral("ipp://quay"), QStringLiteral("Quầy"), false},
                                   {QStringLiteral("ipp://bep"), QStringLiteral("Bếp"), true},
                                   {QStringLiteral("ipp://kho"), QStringLiteral("Kho"), true}};

}  // namespace

// QTest keeps column values in a QVariant, which needs the type registered with the meta-type
// system. The macro has to be used outside any namespace, hence the full names.
Q_DECLARE_METATYPE(brix::SystemPrinter)
Q_DECLARE_METATYPE(std::optional<brix::PosInvoicePrinterSnapshot>)

class ReceiptPrinterChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // The order under test is the explicit code, the size remembered for this printer, the paper
    // of the choice if it is this printer, then the fallback, and "1" at the end. Blank text
    // counts as absent in the first two steps and in the fallback.
    void resolvePaperSizeBoTriesItsRulesInOrder_data()
    {
        QTest::addColumn<PaperMap>("map");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<OptText>("explicitCode");
        QTest::addColumn<OptText>("fallback");
        QTest::addColumn<QString>("expected");
        const PaperMap remembered{{QStringLiteral("ipp://quay"), QStringLiteral(" 3 ")}};
        const Choice chosen = choiceOf(QStringLiteral("ipp://quay"), QString(), QStringLiteral("4"));
        // Four sources compete with 2, 3, 4 and 5, so "2" proves that the explicit code comes
        // first, and that its spaces are removed.
        QTest::newRow("explicit wins, trimmed") << remembered << chosen << OptText(" 2 ") << OptText("5") << "2";
        QTest::newRow("blank explicit: remembered") << remembered << chosen << OptText("  ") << OptText() << "3";
        // The map has an entry for the printer, but it is blank, so the search goes on to the
        // choice's "4" and stops before the fallback "5".
        QTest::newRow("blank remembered: the choice's")
            << PaperMap{{QStringLiteral("ipp://quay"), QStringLiteral(" ")}} << chosen << OptText() << OptText("5") << "4";
        // Once the choice is for this printer the fallback is out of reach: its missing paper
        // gives "1", not the offered "5".
        QTest::newRow("choice without paper: 1")
            << PaperMap{} << Choice(choiceOf(QStringLiteral("ipp://quay"), QString(), QString())) << OptText()
            << OptText("5") << "1";
        // The paper "4" belongs to another printer and must not leak to this one, so the trimmed
        // fallback is used.
        QTest::newRow("another printer chosen: fallback") << PaperMap{}
                                                          << Choice(choiceOf(QStringLiteral("ipp://bep"), QString(), "4"))
                                                          << OptText() << OptText(" 5 ") << "5";
        QTest::newRow("nothing: 1") << PaperMap{} << Choice() << OptText() << OptText(" ") << "1";
    }
    void resolvePaperSizeBoTriesItsRulesInOrder()
    {
        QFETCH(PaperMap, map);
        QFETCH(Choice, choice);
        QFETCH(OptText, explicitCode);
        QFETCH(OptText, fallback);
        QFETCH(QString, expected);
        QCOMPARE(resolvePaperSizeBo(QStringLiteral("ipp://quay"), map, choice, explicitCode, fallback), expected);
    }

    void carryOverAddsTheChoicesPaperOnce_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<PaperMap>("map");
        QTest::addColumn<bool>("writes");
        const PaperMap other{{QStringLiteral("ipp://bep"), QStringLiteral("4")}};
        QTest::newRow("no choice") << Choice() << other << false;
        QTest::newRow("blank id") << Choice(choiceOf(QStringLiteral("  "), QString(), "3")) << other << false;
        // The map holds "4" for this printer and the choice says "3". The remembered size stays
        // and nothing is written.
        QTest::newRow("already remembered")
            << Choice(choiceOf(QStringLiteral("ipp://bep"), QString(), "3")) << other << false;
        QTest::newRow("carried") << Choice(choiceOf(QStringLiteral("ipp://quay"), QString(), "3")) << other << true;
    }
    void carryOverAddsTheChoicesPaperOnce()
    {
        QFETCH(Choice, choice);
        QFETCH(PaperMap, map);
        QFETCH(bool, writes);
        const std::optional<PaperMap> carried = paperSizeCarryOver(choice, map);
        QCOMPARE(carried.has_value(), writes);
        // Leaves before the choice is dereferenced below, since one of the rows without a write
        // has no choice at all.
        if (!carried)
            return;
        PaperMap expected = map;
        expected.insert(choice->printerId, choice->paperSize);
        QCOMPARE(*carried, expected);
        // What was written is not written again.
        QVERIFY(!paperSizeCarryOver(choice, *carried));
    }

    void refreshTargetKeepsOrReplacesTheChoice_data()
    {
        QTest::addColumn<QList<SystemPrinter>>("printers");
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QString>("target");  // empty: none
        // Neither entry is flagged here, which forces the last resort of taking the first printer
        // in the list.
        const QList<SystemPrinter> noDefault{kListed[0], {QStringLiteral("ipp://kho"), QStringLiteral("Kho"), false}};
        QTest::newRow("no choice: first flagged default") << kListed << Choice() << "ipp://bep";
        QTest::newRow("no choice, no flag: the first") << noDefault << Choice() << "ipp://quay";
        QTest::newRow("listed choice is kept")
            << kListed << Choice(choiceOf(QStringLiteral(" ipp://kho "), QString(), "3")) << "ipp://kho";
        // The id "x" is not in the list either, so without the address this choice would look like
        // a vanished system printer and be replaced by the default.
        QTest::newRow("LAN choice by address is never replaced")
            << kListed << Choice(choiceOf(QStringLiteral("x"), QStringLiteral("192.168.1.50"), "3")) << "";
        // With no address given, the saved_ip_ prefix of the id is what marks the choice as a LAN
        // printer.
        QTest::newRow("LAN choice by id is never replaced")
            << kListed << Choice(choiceOf(QStringLiteral("saved_ip_192.168.1.50"), QString(), "3")) << "";
        // The url is neither listed nor marked as LAN, so the first flagged printer takes its
        // place.
        QTest::newRow("vanished system printer: default")
            << kListed << Choice(choiceOf(QStringLiteral("ipp://cu"), QString(), "3")) << "ipp://bep";
        QTest::newRow("Bluetooth id: default")
            << kListed << Choice(choiceOf(QStringLiteral("bluetooth_AA:BB"), QString(), "3")) << "ipp://bep";
        QTest::newRow("empty list: nothing") << QList<SystemPrinter>{} << Choice() << "";
    }
    void refreshTargetKeepsOrReplacesTheChoice()
    {
        QFETCH(QList<SystemPrinter>, printers);
        QFETCH(Choice, choice);
        QFETCH(QString, target);
        const std::optional<SystemPrinter> found = systemPrinterRefreshTarget(printers, choice);
        QCOMPARE(found ? found->url : QString(), target);
    }

    void savedPrinterSelectionByAddressElseById_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("other");
        // The id matches nothing, yet both entries at the address are marked: a filled address
        // decides alone, after trimming.
        QTest::newRow("address marks both entries of that address")
            << Choice(choiceOf(QStringLiteral("whatever"), QStringLiteral(" 192.168.1.50 "), "1")) << true << true << false;
        // Without an address the id is compared with saved_ip_ plus the entry's address, again
        // ignoring outer spaces.
        QTest::newRow("id when no address")
            << Choice(choiceOf(QStringLiteral(" saved_ip_192.168.1.50 "), QString(), "1")) << true << true << false;
        QTest::newRow("system printer") << Choice(choiceOf(QStringLiteral("ipp://quay"), QString(), "1")) << false
                                        << false << false;
        QTest::newRow("none") << Choice() << false << false << false;
    }
    void savedPrinterSelectionByAddressElseById()
    {
        QFETCH(Choice, choice);
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(bool, other);
        // The first two entries share an address but differ in name and paper code, and the third
        // differs in address. Selection must ignore the former and respect the latter.
        QCOMPARE(isSavedPrinterSelected(choice, lanEntry(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"))), first);
        QCOMPARE(isSavedPrinterSelected(choice, lanEntry(QStringLiteral("Bếp"), QStringLiteral("192.168.1.50"), "K58")),
                 second);
        QCOMPARE(isSavedPrinterSelected(choice, lanEntry(QStringLiteral("Kho"), QStringLiteral("192.168.1.51"))), other);
    }

    void locatesASavedEntryByIndexElseByEquality()
    {
        const auto a = lanEntry(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"));
        const auto b = lanEntry(QStringLiteral("Bếp"), QStringLiteral("192.168.1.51"), QStringLiteral("K58"));
        // The same value sits at 0 and 2, so the index is needed to tell the two apart.
        const std::vector<InvoicePrinterEntry> stored{a, b, a};
        QCOMPARE(locateSavedPrinter(stored, 2, a), std::optional<int>(2));
        // Index 1 holds b, not a, so the index is stale and the first equal entry, at 0, is
        // returned.
        QCOMPARE(locateSavedPrinter(stored, 1, a), std::optional<int>(0));
        // Index 7 is past the end of three entries; it must not be read, and equality finds b at
        // 1.
        QCOMPARE(locateSavedPrinter(stored, 7, b), std::optional<int>(1));
        // Name and address match the entry at 0, but the paper code differs, so neither the index
        // nor the search accepts it.
        QCOMPARE(locateSavedPrinter(stored, 0, lanEntry(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"),
                                                        QStringLiteral("K58"))),
                 std::optional<int>());
    }

    // Valid means four parts of one to three digits, each at most 255, once outer spaces are gone.
    void ipv4Rule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "192.168.1.50" << true;
        QTest::newRow("trimmed") << " 10.0.0.1 " << true;
        QTest::newRow("leading zeros") << "192.168.010.001" << true;
        QTest::newRow("bounds") << "0.0.0.255" << true;
        QTest::newRow("256") << "192.168.1.256" << false;
        QTest::newRow("three parts") << "192.168.1" << false;
        QTest::newRow("five parts") << "192.168.1.1.1" << false;
        QTest::newRow("empty part") << "192..1.1" << false;
        // The value would be 1, but the part has four digits. The length is limited as well as the
        // number, while "010" above still passes.
        QTest::newRow("four digits") << "192.168.0001.1" << false;
        QTest::newRow("empty") << "  " << false;
        QTest::newRow("letters") << "ipp://quay" << false;
        // A number parser such as QString::toInt accepts "+1", so digits have to be checked apart
        // from the value.
        QTest::newRow("sign") << "+1.2.3.4" << false;
    }
    void ipv4Rule()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(isValidPrinterIpv4(address), valid);
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs its meta-object code compiled where the full definition is visible.
BRIX_TEST_CLASS(ReceiptPrinterChoiceTest)
#include "receipt_printer_choice_test.moc"
