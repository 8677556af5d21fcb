/*
 * Checks the small conversions behind a printed invoice: paper codes and the texts for quantities,
 * amounts, discounts and the table line. Papers have two sets of codes, short numbers from the
 * back office and names from the screen, and both must lead to the same enum value, with 80 mm as
 * the answer to unknown input. The formatting cases fix rounding, digit grouping and what is
 * printed when a value is missing.
 */
#include "printouts/invoice_print/invoice_paper_size.h"
#include "../pos_test_metatypes.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;


class PrintableInvoiceTest : public QObject {
    Q_OBJECT
private slots:
    void backOfficeAndScreenCodesNameTheSamePapers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<InvoicePaperSize>("paper");
        QTest::newRow("1") << "1" << InvoicePaperSize::k80;
        QTest::newRow("K80") << "K80" << InvoicePaperSize::k80;
        QTest::newRow(" 3 ") << " 3 " << InvoicePaperSize::k58;
        QTest::newRow("K58") << "K58" << InvoicePaperSize::k58;
        // Case matters: k58 is an unknown code and falls back to 80 mm, while the blanks around "
        // 3 " above are trimmed.
        QTest::newRow("k58 lower case") << "k58" << InvoicePaperSize::k80;
        QTest::newRow("4") << "4" << InvoicePaperSize::a4;
        QTest::newRow("A4") << "A4" << InvoicePaperSize::a4;
        QTest::newRow("2") << "2" << InvoicePaperSize::a5;
        // A bare A5 means landscape; portrait needs its own code.
        QTest::newRow("A5") << "A5" << InvoicePaperSize::a5;
        QTest::newRow("A5_LANDSCAPE") << "A5_LANDSCAPE" << InvoicePaperSize::a5;
        QTest::newRow("5") << "5" << InvoicePaperSize::a5Portrait;
        QTest::newRow("A5_PORTRAIT") << "A5_PORTRAIT" << InvoicePaperSize::a5Portrait;
        QTest::newRow("empty") << "" << InvoicePaperSize::k80;
        QTest::newRow("other") << "Letter" << InvoicePaperSize::k80;
    }
    void backOfficeAndScreenCodesNameTheSamePapers()
    {
        QFETCH(QString, code);
        QFETCH(InvoicePaperSize, paper);
        QCOMPARE(invoicePaperSizeFromBoCode(code), paper);
    }

    // The two directions must stay inverse to each other, or a saved paper would change when it is
    // loaded and stored again.
    void codesConvertBothWays_data()
    {
        QTest::addColumn<QString>("bo");
        QTest::addColumn<QString>("ui");
        QTest::newRow("80") << "1" << "K80";
        QTest::newRow("58") << "3" << "K58";
        QTest::newRow("A4") << "4" << "A4";
        QTest::newRow("A5 landscape") << "2" << "A5_LANDSCAPE";
        QTest::newRow("A5 portrait") << "5" << "A5_PORTRAIT";
    }
    void codesConvertBothWays()
    {
        QFETCH(QString, bo);
        QFETCH(QString, ui);
        QCOMPARE(uiPaperSizeCodeFromBo(bo), ui);
        QCOMPARE(uiPaperSizeCodeFromBo(QStringLiteral(" ") + bo + QStringLiteral(" ")), ui);
        QCOMPARE(boPaperSizeFromUiCode(ui), bo);
        // The enum reader accepts either kind of code, so callers need not convert first.
        QCOMPARE(invoicePaperSizeFromBoCode(bo), invoicePaperSizeFromBoCode(ui));
    }

    void unknownPapersFallBackTo80mmBothWays()
    {
        QCOMPARE(boPaperSizeFromUiCode(QStringLiteral("a4")), QStringLiteral("1"));
        // A5 is read by invoicePaperSizeFromBoCode() but is not a screen code here. The screen
        // name must say landscape or portrait, otherwise the result is 80 mm.
        QCOMPARE(boPaperSizeFromUiCode(QStringLiteral("A5")), QStringLiteral("1"));
        QCOMPARE(uiPaperSizeCodeFromBo(QStringLiteral("9")), QStringLiteral("K80"));
        QCOMPARE(paperWidthMmFromUiCode(QStringLiteral(" K58 ")), 58);
        // Sheet papers have no width of their own here and report 80.
        QCOMPARE(paperWidthMmFromUiCode(QStringLiteral("A4")), 80);
        QVERIFY(isThermalBoPaperSize(QStringLiteral(" 3")));
        QVERIFY(isThermalBoPaperSize(QStringLiteral("1")));
        // This check knows back office codes alone, so a screen code has to be converted first,
        // even for a thermal paper.
        QVERIFY(!isThermalBoPaperSize(QStringLiteral("K80")));
        QVERIFY(!isThermalBoPaperSize(QStringLiteral("4")));
        QCOMPARE(invoicePaperSizeName(InvoicePaperSize::a5Portrait), QStringLiteral("InvoicePaperSize.a5Portrait"));
    }

    void quantities_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("quarter") << 2.25 << "2.25";
        QTest::newRow("third") << 0.3333 << "0.33";
        // A fraction gets exactly two decimals, so 1.5 becomes 1.50, while a whole quantity gets
        // none.
        QTest::newRow("half") << 1.5 << "1.50";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void quantities()
    {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QCOMPARE(formatQuantity(quantity), text);
    }

    void amounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // Rounding comes before grouping: 999.5 becomes 1000 and so gains a separator.
        QTest::newRow("half up") << 999.5 << "1.000";
        QTest::newRow("million") << 1000000.0 << "1.000.000";
        QTest::newRow("grouping") << 1234567.0 << "1.234.567";
        QTest::newRow("negative") << -2500.0 << "-2.500";
        // Halves round away from zero on both sides, so -2.5 gives -3, not -2.
        QTest::newRow("negative half away from zero") << -2.5 << "-3";
        // Rounds to zero and must lose its sign; "-0" would look wrong on a receipt.
        QTest::newRow("tiny negative") << -0.4 << "0";
        QTest::newRow("hundreds") << 950.0 << "950";
        // NaN prints as 0 so that a failed calculation cannot put "nan" on paper.
        QTest::newRow("not a number") << std::nan("") << "0";
    }
    void amounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(formatCurrency(amount), text);
    }

    void discountLabels_data()
    {
        QTest::addColumn<std::optional<double>>("percent");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << std::optional<double>() << "- Giảm giá";
        // A percent of 0 is treated like a missing one: the label is printed without brackets.
        QTest::newRow("zero") << std::optional<double>(0) << "- Giảm giá";
        QTest::newRow("whole") << std::optional<double>(10) << "- Giảm giá (10%)";
        QTest::newRow("half") << std::optional<double>(12.5) << "- Giảm giá (12.5%)";
        // At most one decimal is kept, 33.333… becoming 33.3, and a whole percent such as 10 shows
        // none.
        QTest::newRow("third") << std::optional<double>(100.0 / 3) << "- Giảm giá (33.3%)";
    }
    void discountLabels()
    {
        QFETCH(std::optional<double>, percent);
        QFETCH(QString, label);
        PrintableInvoiceDetail detail;
        detail.discountAmount = 5000;
        detail.discountPercent = percent;
        QCOMPARE(printableInvoiceDetailDiscountLabel(detail), label);
    }

    void tableLines_data()
    {
        QTest::addColumn<std::optional<QString>>("table");
        QTest::addColumn<std::optional<QString>>("area");
        QTest::addColumn<std::optional<QString>>("line");
        using T = std::optional<QString>;
        QTest::newRow("both") << T(QStringLiteral("5")) << T(QStringLiteral("2")) << T(QStringLiteral("(Bàn 5 - Tầng 2)"));
        // The unaccented prefix is recognised, so no second one is added. The area is set but
        // empty, which counts as missing and drops the dash too.
        QTest::newRow("ascii prefix kept") << T(QStringLiteral("ban 3")) << T(QString()) << T(QStringLiteral("(ban 3)"));
        QTest::newRow("prefix kept") << T(QStringLiteral(" Bàn VIP ")) << T() << T(QStringLiteral("(Bàn VIP)"));
        // Without a blank after it, the prefix is taken as part of the name, and the word is added
        // in front.
        QTest::newRow("prefix needs a blank") << T(QStringLiteral("Bàn5")) << T() << T(QStringLiteral("(Bàn Bàn5)"));
        // Prefixes match in any case, and the text keeps the case it came in.
        QTest::newRow("upper-case prefix") << T(QStringLiteral("BÀN 7")) << T(QStringLiteral("TẦNG 1"))
                                           << T(QStringLiteral("(BÀN 7 - TẦNG 1)"));
        QTest::newRow("area only") << T() << T(QStringLiteral("Sân vườn")) << T(QStringLiteral("(Tầng Sân vườn)"));
        QTest::newRow("ascii area prefix") << T() << T(QStringLiteral("tang 3")) << T(QStringLiteral("(tang 3)"));
        // With neither part usable the result is no value, not empty brackets, so the caller can
        // tell that there is no line to print.
        QTest::newRow("blank") << T(QStringLiteral("  ")) << T() << T();
    }
    void tableLines()
    {
        QFETCH(std::optional<QString>, table);
        QFETCH(std::optional<QString>, area);
        QFETCH(std::optional<QString>, line);
        PrintableInvoice invoice;
        invoice.tableName = table;
        invoice.areaName = area;
        QCOMPARE(formatInvoiceTableFloorLine(invoice), line);
    }
};

BRIX_TEST_CLASS(PrintableInvoiceTest)
#include "printable_invoice_test.moc"
