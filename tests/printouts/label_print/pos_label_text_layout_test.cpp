/*
 * Checks how label text is broken into lines, how a size id turns into millimetres and how the
 * footer line is joined. Qt Test runs each slot ending in _data first and then its namesake once
 * per row; QFETCH reads the columns by name, so names and types must match on both sides. The
 * width is measured by a function the test passes in, so no font is needed.
 */
#include "printouts/label_print/pos_label_text_layout.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class PosLabelTextLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Widths counted in characters; "…" counts as one.
    void wrapsParagraphsToTheLineBudget_data()
    {
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("truncated");

        QTest::newRow("fits") << QStringList{"  Cà phê  "} << 2 << 10.0 << QStringList{"Cà phê"} << false;
        QTest::newRow("breaks at the last blank")
            << QStringList{"Trà đào cam sả"} << 2 << 10.0 << QStringList{"Trà đào", "cam sả"} << false;
        // "bbbbbbbb" fills all 8 characters. With "cccc" left out, one b makes way for the
        // ellipsis: 7 + 1 = 8.
        QTest::newRow("third line left out: ellipsis shortened to fit")
            << QStringList{"aaaa bbbbbbbb cccc"} << 2 << 8.0 << QStringList{"aaaa", "bbbbbbb…"} << true;
        // Twelve letters at width 5 give 5 + 5 + 2. A hard cut loses no text, so truncated stays
        // false.
        QTest::newRow("a word wider than the line is cut at the longest prefix")
            << QStringList{"abcdefghijkl"} << 3 << 5.0 << QStringList{"abcde", "fghij", "kl"} << false;
        QTest::newRow("blank paragraphs skipped")
            << QStringList{" ", "+ Ít đường", "", "+ Trân châu"} << 5 << 20.0
            << QStringList{"+ Ít đường", "+ Trân châu"} << false;
        QTest::newRow("no line left for a later paragraph")
            << QStringList{"+ Ít đường", "+ Trân châu"} << 1 << 20.0 << QStringList{"+ Ít đường…"} << true;
        // truncated tells whether text was lost: "x" without a line gives true, a blank paragraph
        // gives false.
        QTest::newRow("no lines") << QStringList{"x"} << 0 << 20.0 << QStringList{} << true;
        QTest::newRow("no lines, nothing to say") << QStringList{" "} << 0 << 20.0 << QStringList{} << false;
        QTest::newRow("no width") << QStringList{"x"} << 2 << 0.0 << QStringList{} << true;
        QTest::newRow("not one character fits") << QStringList{"x"} << 2 << 0.5 << QStringList{} << true;
    }
    void wrapsParagraphsToTheLineBudget()
    {
        QFETCH(QStringList, paragraphs);
        QFETCH(int, maxLines);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        QFETCH(bool, truncated);
        const auto characters = [](const QString& text) { return double(text.size()); };
        const PosLabelWrappedText wrapped = wrapPosLabelParagraphs(paragraphs, maxLines, characters, width);
        QCOMPARE(wrapped.lines, lines);
        QCOMPARE(wrapped.truncated, truncated);
    }

    void theEllipsisAloneWhenNothingElseFits()
    {
        const auto characters = [](const QString& text) { return double(text.size()); };
        // The dots are 3 wide and the line only 2, yet they come back whole: the marker itself is
        // not cut.
        const auto wrapped = wrapPosLabelParagraphs({"ab cd"}, 1, characters, 2, QStringLiteral("..."));
        QCOMPARE(wrapped.lines, QStringList{"..."});
    }

    void readsLabelSizes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("35x22") << "35x22" << 35.0 << 22.0;
        QTest::newRow("capitals and blanks") << " 75X50 " << 75.0 << 50.0;
        QTest::newRow("decimals") << "40.5x30" << 40.5 << 30.0;
        // One unusable side discards both: "0x30" gives 35 x 22, not 35 x 30.
        QTest::newRow("zero width") << "0x30" << 35.0 << 22.0;
        QTest::newRow("missing height") << "50x" << 35.0 << 22.0;
        QTest::newRow("nonsense") << "large" << 35.0 << 22.0;
    }
    void readsLabelSizes()
    {
        QFETCH(QString, id);
        QFETCH(double, width);
        QFETCH(double, height);
        QCOMPARE(labelSizeMmFromId(id), (PosLabelSizeMm{width, height}));
    }

    void joinsTheStoreLine()
    {
        QCOMPARE(posLabelFooterLine(QStringLiteral(" Brix Coffee "), QStringLiteral(" 0909 123 456 ")),
                 std::optional<QString>(QStringLiteral("Brix Coffee - 0909 123 456")));
        // The separator needs both parts. A blank part counts as absent, and with neither part
        // there is no line at all.
        QCOMPARE(posLabelFooterLine(std::nullopt, QStringLiteral("0909")), std::optional<QString>(QStringLiteral("0909")));
        QVERIFY(!posLabelFooterLine(QStringLiteral(" "), std::nullopt));
    }
};

BRIX_TEST_CLASS(PosLabelTextLayoutTest)
#include "pos_label_text_layout_test.moc"
