/*
 * Checks the free functions behind the label printer settings and the product picker, without
 * building a window or a host. The small builders in the unnamed namespace fill in the fields a
 * case does not care about, so a call shows just what varies. Most checks come in pairs: a "_data"
 * slot lists rows, and Qt Test runs the slot of the same name once per row, reading the columns
 * with QFETCH. The column names and types in both slots must agree, or the fetch aborts the run.
 */
#include "features/settings/presentation/printers/label_print_product_picker_controller.h"
#include "features/settings/presentation/printers/label_print_settings_page_controller.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

using LabelChoice = std::optional<PosInvoicePrinterSnapshot>;

// The name and the last field are fixed, so two choices differ by id and address alone.
PosInvoicePrinterSnapshot labelChoiceOf(const QString& id, const QString& ip)
{
    return {id, QStringLiteral("Máy in tem"), ip, QStringLiteral("1")};
}

LabelPrinterEntry labelEntryOf(const QString& name, const QString& ip, const QString& size = QStringLiteral("35x22"),
                               const QStringList& products = {})
{
    return {name, ip, size, products};
}

// The id stays optional so that a case can tell a missing id from a blank one.
ProductDto labelPickerProduct(const std::optional<QString>& id, const QString& name)
{
    ProductDto product;
    product.id = id;
    product.name = name;
    return product;
}

}  // namespace

class LabelPrinterChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void savedEntrySelectionByAddressElseById_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("other");
        QTest::newRow("address marks both entries of that address")
            << true << "whatever" << " 192.168.1.60 " << true << true << false;
        // With an empty address the trimmed id is matched as "saved_ip_" plus the entry's address.
        // It carries no name or size, so two entries sharing an address are both marked.
        QTest::newRow("id when no address") << true << " saved_ip_192.168.1.60 " << "" << true << true << false;
        QTest::newRow("a system printer marks none") << true << "ipp://tem" << "" << false << false << false;
        // With "chosen" false the choice is an empty optional, and the id and address columns are
        // not used.
        QTest::newRow("nothing chosen") << false << "" << "" << false << false << false;
    }
    void savedEntrySelectionByAddressElseById()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, id);
        QFETCH(QString, ip);
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(bool, other);
        const LabelChoice choice = chosen ? LabelChoice(labelChoiceOf(id, ip)) : LabelChoice();
        QCOMPARE(isSavedLabelIpPrinterSelected(choice, labelEntryOf(QStringLiteral("Quầy"), QStringLiteral("192.168.1.60"))),
                 first);
        // Same address as the first entry but another name and size, which shows that neither
        // takes part in the match.
        QCOMPARE(isSavedLabelIpPrinterSelected(
                     choice, labelEntryOf(QStringLiteral("Pha chế"), QStringLiteral("192.168.1.60"), QStringLiteral("50x30"))),
                 second);
        QCOMPARE(isSavedLabelIpPrinterSelected(choice, labelEntryOf(QStringLiteral("Kho"), QStringLiteral("192.168.1.61"))),
                 other);
    }

    // Rows after "equal" change one field each against the entry built in the test, so a failing
    // row names the field that was ignored.
    void sameEntryNeedsEveryFieldInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("same");
        const QStringList ids{QStringLiteral("101"), QStringLiteral("102")};
        QTest::newRow("equal") << "Quầy" << "192.168.1.60" << "35x22" << ids << true;
        QTest::newRow("name") << "Bếp" << "192.168.1.60" << "35x22" << ids << false;
        QTest::newRow("address") << "Quầy" << "192.168.1.61" << "35x22" << ids << false;
        QTest::newRow("size") << "Quầy" << "192.168.1.60" << "50x30" << ids << false;
        // The ids are compared as a list and not as a set: 102, 101 differs from 101, 102.
        QTest::newRow("ids in another order") << "Quầy" << "192.168.1.60" << "35x22" << QStringList{"102", "101"} << false;
        QTest::newRow("fewer ids") << "Quầy" << "192.168.1.60" << "35x22" << QStringList{"101"} << false;
    }
    void sameEntryNeedsEveryFieldInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(QString, size);
        QFETCH(QStringList, ids);
        QFETCH(bool, same);
        const auto entry = labelEntryOf(QStringLiteral("Quầy"), QStringLiteral("192.168.1.60"), QStringLiteral("35x22"),
                                        {QStringLiteral("101"), QStringLiteral("102")});
        QCOMPARE(isSameSavedLabelPrinter(entry, labelEntryOf(name, ip, size, ids)), same);
    }

    void locatesAnEntryByPositionElseByEquality()
    {
        const auto a = labelEntryOf(QStringLiteral("Quầy"), QStringLiteral("192.168.1.60"));
        const auto b = labelEntryOf(QStringLiteral("Bếp"), QStringLiteral("192.168.1.61"), QStringLiteral("50x30"));
        // The same entry sits at 0 and 2, so the result tells a hit by position from a hit by
        // search.
        const std::vector<LabelPrinterEntry> stored{a, b, a};
        // Position 2 holds an equal entry and wins over the earlier duplicate at 0.
        QCOMPARE(locateSavedLabelPrinter(stored, 2, a), std::optional<int>(2));
        // Position 1 holds b, so the position is dropped and the search returns the first equal
        // entry, 0.
        QCOMPARE(locateSavedLabelPrinter(stored, 1, a), std::optional<int>(0));
        // A negative position, and 9 in the next check, lie outside the three entries; both must
        // fall back to the search without indexing.
        QCOMPARE(locateSavedLabelPrinter(stored, -1, b), std::optional<int>(1));
        QCOMPARE(locateSavedLabelPrinter(stored, 9, b), std::optional<int>(1));
        // A position in range is not enough: the address ends in 99, nothing stored equals it, and
        // the result is empty.
        QCOMPARE(locateSavedLabelPrinter(stored, 0, labelEntryOf(QStringLiteral("Quầy"), QStringLiteral("192.168.1.99"))),
                 std::optional<int>());
    }

    void systemPrinterTitleFollowsTheOverlayName_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("title");
        QTest::newRow("no overlay name") << false << "" << "Máy in tem quầy";
        // A name of blanks counts as no name, so the title falls back to the system printer's own.
        QTest::newRow("blank overlay name") << true << "   " << "Máy in tem quầy";
        QTest::newRow("overlay name, trimmed") << true << " Tem pha chế " << "Tem pha chế";
    }
    void systemPrinterTitleFollowsTheOverlayName()
    {
        QFETCH(bool, named);
        QFETCH(QString, displayName);
        QFETCH(QString, title);
        const SystemPrinter printer{QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem quầy"), false};
        QMap<QString, LabelPrinterOverlay> overlays;
        LabelPrinterOverlay overlay;
        if (named)
            overlay.displayName = displayName;
        // The overlay is stored even when it has no name, which covers an entry without a name;
        // the last check covers a map without an entry.
        overlays.insert(labelPrinterOverlayKeyForSystem(printer.url), overlay);
        // Another printer's overlay is never taken.
        LabelPrinterOverlay other;
        other.displayName = QStringLiteral("Khác");
        overlays.insert(labelPrinterOverlayKeyForSystem(QStringLiteral("ipp://khac")), other);
        QCOMPARE(labelSystemPrinterTitle(printer, overlays), title);
        QCOMPARE(labelSystemPrinterTitle(printer, {}), printer.name);
    }

    void theTestLabelIsOneLabelWithoutExtras()
    {
        // A fixed time is passed in, so the printed time can be compared exactly.
        const QDateTime now(QDate(2026, 12, 15), QTime(9, 30));
        const PosLabelItem label = labelPrinterTestLabel(now);
        QCOMPARE(label.productName, QStringLiteral("Test in tem"));
        QVERIFY(label.toppingTexts.isEmpty());
        QVERIFY(!label.note);
        QCOMPARE(label.unitPrice, 0.0);
        QVERIFY(label.tableName.isEmpty());
        QCOMPARE(label.index, 1);
        QCOMPARE(label.total, 1);
        QCOMPARE(label.printedAt, now);
    }

    void initialsOfAProductName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two words") << "Trà sữa" << "TS";
        // Runs of blanks separate words as one blank does, and words after the second are ignored:
        // "bánh", "mì", "thịt" gives BM.
        QTest::newRow("more words") << "  bánh   mì thịt " << "BM";
        // A single word gives its first two letters in upper case, or one letter if it has no
        // more.
        QTest::newRow("one word") << "Cafe" << "CA";
        QTest::newRow("one letter") << "x" << "X";
        QTest::newRow("blank") << "   " << "?";
    }
    void initialsOfAProductName()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(labelProductInitials(name), initials);
    }

    // A missing id and an id of blanks are both dropped, and the remaining products keep their
    // order.
    void productsWithoutAnIdAreNotListed()
    {
        const QList<ProductDto> shown = labelPickerShownProducts(
            {labelPickerProduct(QStringLiteral("101"), QStringLiteral("Cà phê đen")),
             labelPickerProduct(std::nullopt, QStringLiteral("Không mã")),
             labelPickerProduct(QStringLiteral("  "), QStringLiteral("Mã trống")),
             labelPickerProduct(QStringLiteral("103"), QStringLiteral("Trà sữa"))});
        // A failed comparison leaves the test here, so the two lookups below cannot run past the
        // end of a shorter list.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(*shown[0].id, QStringLiteral("101"));
        QCOMPARE(*shown[1].id, QStringLiteral("103"));
    }
};

BRIX_TEST_CLASS(LabelPrinterChoiceTest)
#include "label_printer_choice_test.moc"
