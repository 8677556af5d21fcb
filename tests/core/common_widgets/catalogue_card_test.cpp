/*
 * Checks how a card title is split into lines for a given width. Each row names a text that sets
 * the width, so the expected breaks hold whatever font the machine supplies.
 */
#include "common_widgets/catalogue/catalogue_card.h"
#include "core/theme/app_theme_data.h"
#include "test_registry.h"

#include <QFontMetrics>
#include <QTest>

using namespace brix;

// The title of the product, topping and discount cards: at most two lines, broken where a
// person expects, the rest elided.
class CatalogueCardTest : public QObject {
    Q_OBJECT

private slots:
    void titleLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fitting");  // the card is as wide as this text (+2 px)
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("secondStart");  // empty: one line
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "Trà sữa trân châu" << "Trà sữa trân châu" << "Trà sữa trân châu" << "" << false;
        QTest::newRow("at the last blank that fits")
            << "Trà sữa trân châu" << "Trà sữa trân" << "Trà sữa trân" << "châu" << false;
        QTest::newRow("the rest elided") << "Trà sữa trân châu đường đen nướng" << "Trà sữa trân"
                                         << "Trà sữa trân" << "châu" << true;
        // With no blank to break at, the word is cut between letters: "Caphesua" fills the first
        // line, and the second starts with "da" and ends in an ellipsis.
        QTest::newRow("one long word cut inside") << "Caphesuadaxaybanhflan" << "Caphesua" << "Caphesua"
                                                  << "da" << true;
    }
    void titleLines()
    {
        QFETCH(QString, title);
        QFETCH(QString, fitting);
        QFETCH(QString, first);
        QFETCH(QString, secondStart);
        QFETCH(bool, elided);
        const QFont font = catalogueCardFonts(AppThemeData::current()).title;
        // Measured in the same font the splitter gets. At the width of "Trà sữa trân" plus 2 px,
        // "châu" no longer fits and must open the second line.
        const int width = QFontMetrics(font).horizontalAdvance(fitting) + 2;
        const QStringList lines = catalogueCardTitleLines(font, title, width);
        // value(0) gives an empty string for an empty list, so a missing first line fails the
        // comparison instead of reading out of range.
        QCOMPARE(lines.value(0), first);
        QCOMPARE(lines.size(), secondStart.isEmpty() ? 1 : 2);
        if (secondStart.isEmpty())
            return;
        QVERIFY2(lines[1].startsWith(secondStart), qPrintable(lines[1]));
        QCOMPARE(lines[1].endsWith(QChar(0x2026)), elided);
        // The width is taken with the ellipsis included, so an elided line must have made room for
        // it.
        QVERIFY(QFontMetrics(font).horizontalAdvance(lines[1]) <= width);
    }
};

BRIX_TEST_CLASS(CatalogueCardTest)
#include "catalogue_card_test.moc"
