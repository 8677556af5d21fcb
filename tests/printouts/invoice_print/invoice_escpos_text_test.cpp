/*
 * Checks the plain-text ESC/POS receipt: how Vietnamese text is folded to ASCII, which paper a
 * back-office code means, and which bytes and rows come out for a sample invoice. receiptDump
 * turns an invoice into a readable dump of its payload, with control bytes shown as hex in angle
 * brackets. The golden and copy tests compare that dump whole, while the row tests pass it through
 * printedLines and look for single texts. A change of column positions therefore fails the golden
 * test even where the row tests still pass.
 */
#include "printouts/invoice_print/invoice_escpos_text.h"
#include "printing/esc_pos_dump.h"
#include "sample_receipt.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace brix;
using brix::testing::escPosDump;
using brix::testing::sampleConfig;
using brix::testing::sampleVietnameseInvoice;

namespace {

QString receiptDump(const PrintableInvoice& invoice, const QString& paper = QStringLiteral("1"),
                    const InvoicePrintConfig& config = sampleConfig(), int copies = 1)
{
    // A missing payload becomes a marker text, so the comparison fails with a readable difference
    // instead of reading an empty optional.
    const auto bytes = buildInvoiceEscPosTextPayload(config, copies, invoice, paper);
    if (!bytes)
        return QStringLiteral("<no payload>");
    return escPosDump(*bytes);
}

// The printed texts of a dump, commands removed, one per printed line.
QStringList printedLines(const QString& dump)
{
    // The two arguments of ESC $ can each be a hex group or a plain character, since a byte in the
    // printable range is dumped as itself. Both forms must match, or stray characters stay in the
    // text.
    static const QRegularExpression command(QStringLiteral("<1B>\\$(<..>|.)(<..>|.)|<1B>a[012]|<1B>E<0[01]>|<1D>!<..>"));
    // A line feed is dumped as <0A> plus a real line break, so splitting there gives one entry per
    // printed line. Removing the ESC $ moves joins the columns without a gap: "Tra?", "x 2" and
    // "95.400" become "Tra?x 295.400".
    QStringList lines = dump.split(u'\n');
    for (QString& line : lines)
        line = line.remove(command).remove(QStringLiteral("<0A>"));
    return lines;
}

}  // namespace

// Qt Test runs each private slot as a test, and one with a partner ending in _data once per row of
// that partner's table.
class InvoiceEscPosTextTest : public QObject {
    Q_OBJECT
private slots:
    void foldsToPrintableAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("vietnamese") << "Cà phê sữa đá" << "Ca phe sua da";
        QTest::newRow("upper case") << "ĐẶC BIỆT Ưu đãi" << "DAC BIET Uu dai";
        QTest::newRow("every vowel group") << "àáạảãâầấậẩẫăằắặẳẵ èéẹẻẽêềếệểễ ìíịỉĩ òóọỏõôồốộổỗơờớợởỡ ùúụủũưừứựửữ ỳýỵỷỹ"
                                           << "aaaaaaaaaaaaaaaaa eeeeeeeeeee iiiii ooooooooooooooooo uuuuuuuuuuu yyyyy";
        QTest::newRow("a star sign") << "Trà★" << "Tra?";
        // Folding works on UTF-16 units, so a character that needs two of them gives two question
        // marks.
        QTest::newRow("an emoji is two units") << "Trà😀" << "Tra??";
        QTest::newRow("line break and tab") << "Ít đá\nnhiều\tsữa" << "It da?nhieu?sua";
        // The separate accent becomes a question mark of its own, so text is not composed before
        // it is folded.
        QTest::newRow("decomposed mark") << QString::fromUtf8("a\xCC\x80") << "a?";
        QTest::newRow("other latin letters") << "Café ñ" << "Cafe ?";
    }
    void foldsToPrintableAscii()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(vn(text), folded);
    }

    void choosesThePaper_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("3") << "3" << true;
        QTest::newRow("3 with blanks") << " 3 " << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("5") << "5" << false;
        QTest::newRow("K58 is no back-office code") << "K58" << false;
    }
    void choosesThePaper()
    {
        QFETCH(QString, code);
        QFETCH(bool, narrow);
        QCOMPARE(paperSizeFromBoCode(code) == EscPosPaper::mm58, narrow);
    }

    // The whole receipt, byte for byte, as reviewed in the golden files.
    void printsTheReceiptExactly_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("golden");
        QTest::newRow("58 mm") << "3" << "receipt_58mm.txt";
        QTest::newRow("80 mm") << "1" << "receipt_80mm.txt";
    }
    void printsTheReceiptExactly()
    {
        QFETCH(QString, paper);
        QFETCH(QString, golden);
        const QString dump = receiptDump(sampleVietnameseInvoice(), paper);
        // When the variable names a directory, the current dump is written there. The comparison
        // below still reads the Qt resources, so a changed receipt keeps failing until those hold
        // the new file.
        const QString updateDir = qEnvironmentVariable("BRIX_UPDATE_GOLDEN");
        if (!updateDir.isEmpty()) {
            QDir().mkpath(updateDir);
            QFile out(updateDir + u'/' + golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(dump.toLatin1());
        }
        QFile file(QStringLiteral(":/escpos/") + golden);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(dump, QString::fromLatin1(file.readAll()));
    }

    void clampsTheCopies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("printed");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("150") << 150 << 99;
    }
    void clampsTheCopies()
    {
        QFETCH(int, copies);
        QFETCH(int, printed);
        const QString one = receiptDump(sampleVietnameseInvoice(), QStringLiteral("3"));
        // Each copy carries its own ESC @ reset and its own feed and GS V cut, so several copies
        // are the single receipt repeated. The number is held between 1 and 99.
        QVERIFY(one.startsWith(QStringLiteral("<1B>@")));
        QVERIFY(one.endsWith(QStringLiteral("<1B>d<02><0A>\n<0A>\n<0A>\n<0A>\n<0A>\n<1D>V0")));
        QCOMPARE(receiptDump(sampleVietnameseInvoice(), QStringLiteral("3"), sampleConfig(), copies), one.repeated(printed));
    }

    void printsOnlyTheRowsThatApply()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        invoice.discount = 0;
        invoice.surcharge = 0;
        invoice.bank = 0;
        invoice.voucher = 50000;
        // An empty customer name still prints its "KH: " label, whereas a blank staff name or an
        // empty note drops the whole row.
        invoice.customerName = QString();
        invoice.staffName = QStringLiteral("  ");
        invoice.note = QString();
        invoice.details = {invoice.details[1]};
        // Amounts are rounded to whole units: this prints as 1.234.568, directly after the
        // quantity "x 1.50" in the joined line checked below.
        invoice.details[0].lineTotal = 1234567.6;
        InvoicePrintConfig config = sampleConfig();
        config.showVat = false;
        config.footerText = QStringLiteral("Cảm ơn quý khách\n\n  Hẹn gặp lại  ");
        config.currencyUnit = QStringLiteral("đ");
        const QStringList lines = printedLines(receiptDump(invoice, QStringLiteral("1"), config));

        QVERIFY(lines.contains(QStringLiteral("KH: ")));
        QVERIFY(!lines.filter(QStringLiteral("NV:")).size());
        QVERIFY(!lines.filter(QStringLiteral("Ghi chu")).size());
        QVERIFY(lines.contains(QStringLiteral("Tra dao cam sax 1.501.234.568")));
        QVERIFY(!lines.filter(QStringLiteral("Giam gia")).size());
        QVERIFY(!lines.filter(QStringLiteral("Thue")).size());
        QVERIFY(!lines.filter(QStringLiteral("Phu phi")).size());
        QVERIFY(!lines.filter(QStringLiteral("Tien mat")).isEmpty());
        QVERIFY(lines.filter(QStringLiteral("The/chuyen")).isEmpty());
        QVERIFY(lines.contains(QStringLiteral("- Voucher: 50.000 d")));
        // The change is printed as the invoice holds it, still 19.651 although the payments were
        // altered above.
        QVERIFY(lines.contains(QStringLiteral("Tien thua: 19.651 d")));
        const qsizetype thanks = lines.indexOf(QStringLiteral("Cam on quy khach"));
        QVERIFY(thanks > 0);
        // Footer text is split at its line breaks, blank lines are dropped and the rest is
        // trimmed, so the second text follows the first directly.
        QCOMPARE(lines[thanks + 1], QStringLiteral("Hen gap lai"));
    }

    void printsToppingsDiscountsAndQuantities()
    {
        PrintableInvoice invoice = sampleVietnameseInvoice();
        invoice.details[0].productName = QStringLiteral("Trà★");
        const QStringList lines = printedLines(receiptDump(invoice, QStringLiteral("1")));
        QVERIFY(lines.contains(QStringLiteral("Tra?x 295.400")));
        QVERIFY(lines.contains(QStringLiteral("  + Tran chau: Den x2 10.000")));
        QVERIFY(lines.contains(QStringLiteral("  - Giam gia (10%) 10.600")));
        QVERIFY(lines.contains(QStringLiteral("   It da, nhieu sua")));
        QVERIFY(lines.contains(QStringLiteral("   Them trung op la")));
    }
};

// The .moc file included after this holds the meta-object code for a Q_OBJECT class defined in a
// .cpp file, so it has to come after the class.
BRIX_TEST_CLASS(InvoiceEscPosTextTest)
#include "invoice_escpos_text_test.moc"
