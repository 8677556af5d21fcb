/*
 * Pins down how Vietnamese text is reduced for searching. foldForSearch swaps letters one for one
 * and leaves all else alone, while normalizeText also turns punctuation into blanks, squeezes
 * blanks and drops combining marks. Normalised text is then followed into tokenize, and plain word
 * lists into NameIndexer::buildPrefixes; foldContains and BarcodeIndexer::normalize are checked on
 * their own. A slot with a _data twin runs once per row, and QFETCH finds columns by name, so the
 * names must agree in both.
 */
#include "core/offline/index_store.h"
#include "core/offline/text_folding.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class TextFoldingTest : public QObject {
    Q_OBJECT
private slots:
    void everyVietnameseLetterFolds_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QChar>("plain");
        const struct {
            const char16_t* small;
            const char16_t* capital;
            char plain;
        } groups[] = {
            {u"àáạảãâầấậẩẫăằắặẳẵ", u"ÀÁẠẢÃÂẦẤẬẨẪĂẰẮẶẲẴ", 'a'},
            {u"èéẹẻẽêềếệểễ", u"ÈÉẸẺẼÊỀẾỆỂỄ", 'e'},
            {u"ìíịỉĩ", u"ÌÍỊỈĨ", 'i'},
            {u"òóọỏõôồốộổỗơờớợởỡ", u"ÒÓỌỎÕÔỒỐỘỔỖƠỜỚỢỞỠ", 'o'},
            {u"ùúụủũưừứựửữ", u"ÙÚỤỦŨƯỪỨỰỬỮ", 'u'},
            {u"ỳýỵỷỹ", u"ỲÝỴỶỸ", 'y'},
            {u"đ", u"Đ", 'd'},
        };
        for (const auto& g : groups) {
            // The letter goes into the row name through the format, which keeps the names
            // distinct: "a small", "e small" and so on.
            QTest::addRow("%c small", g.plain) << QString::fromUtf16(g.small) << QChar(QLatin1Char(g.plain));
            // Capitals expect the small plain letter too, so folding must change case as well as
            // remove marks.
            QTest::addRow("%c capital", g.plain) << QString::fromUtf16(g.capital) << QChar(QLatin1Char(g.plain));
        }
    }
    void everyVietnameseLetterFolds()
    {
        QFETCH(QString, letters);
        QFETCH(QChar, plain);
        // One plain letter per input letter: "ìíịỉĩ" must give "iiiii", so a letter that is
        // dropped or expanded fails as well as one left unfolded.
        const QString expected(letters.size(), plain);
        QCOMPARE(foldForSearch(letters), expected);
        QCOMPARE(brix::normalizeText(letters), expected);
    }

    void normalizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("marks, case, punctuation, blanks") << "  Cà Phê  Sữa-Đá!! " << "ca phe sua da";
        // Here ï is not folded to i but becomes a blank, which splits the word in two.
        QTest::newRow("letter outside the map") << "naïve" << "na ve";
        // The mark U+0301 after the e vanishes without leaving a blank, so "cafe" stays one word.
        QTest::newRow("combining mark") << QStringLiteral("Cafe\u0301 đen") << "cafe den";
        QTest::newRow("digits and underscore") << "Trà_sữa 500ml" << "tra_sua 500ml";
        QTest::newRow("unicode spaces") << QStringLiteral("Bánh\u00A0mì\u3000thịt\u2003nướng") << "banh mi thit nuong";
        QTest::newRow("only punctuation") << "!?-" << "";
        QTest::newRow("empty") << "" << "";
    }
    void normalizeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(brix::normalizeText(text), normalized);
    }

    void tokenizeSplitsAtBlanks()
    {
        QCOMPARE(tokenize(brix::normalizeText(QStringLiteral("  Cà Phê  Sữa-Đá!! "))),
                 (QStringList{"ca", "phe", "sua", "da"}));
        // Blanks at the ends or in a row must not produce empty tokens, even in text that has not
        // been normalised.
        QCOMPARE(tokenize(QStringLiteral(" a  b ")), (QStringList{"a", "b"}));
        QVERIFY(tokenize(QString()).isEmpty());
    }

    void foldForSearchOnlyFoldsLetters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("capital d") << "Đường" << "duong";
        QTest::newRow("punctuation and spaces kept") << " Cà-Phê! " << " ca-phe! ";
        // Unlike normalizeText, folding keeps the combining mark.
        QTest::newRow("combining mark kept") << QStringLiteral("Cafe\u0301") << QStringLiteral("cafe\u0301");
        QTest::newRow("other letters kept") << "Naïve" << "naïve";
        QTest::newRow("empty") << "" << "";
    }
    void foldForSearchOnlyFoldsLetters()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldForSearch(text), folded);
    }

    void foldContains_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("contains");
        QTest::newRow("padded query") << "Bánh Mì Thịt" << " mi " << true;
        QTest::newRow("marked query") << "banh mi thit" << "THỊT" << true;
        // A query with nothing left after trimming matches, whatever the text.
        QTest::newRow("blank query") << "anything" << " \t " << true;
        QTest::newRow("empty text, blank query") << "" << "" << true;
        QTest::newRow("absent") << "Trà đào" << "sữa" << false;
        // Only the ends of the query are trimmed; its two inner blanks do not match the single one
        // in the text.
        QTest::newRow("inner blanks matter") << "Cà phê sữa" << "ca  phe" << false;
    }
    void foldContains()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, contains);
        QCOMPARE(brix::foldContains(text, query), contains);
    }

    void barcodeNormalisation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("separators and blanks") << "  ab-12_3 4 " << "AB1234";
        QTest::newRow("tab and no-break space") << QStringLiteral("89\t36\u00A0001") << "8936001";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only separators") << " - _ " << "";
    }
    void barcodeNormalisation()
    {
        QFETCH(QString, code);
        QFETCH(QString, normalized);
        QCOMPARE(BarcodeIndexer::normalize(code), normalized);
    }

    void prefixesOfTwoToSixCharacters()
    {
        // Prefixes follow word order and start at two characters, so "a" yields none.
        QCOMPARE(NameIndexer::buildPrefixes({"nguyen", "van", "a"}),
                 (QStringList{"ng", "ngu", "nguy", "nguye", "nguyen", "va", "van"}));
        // The long word stops at six characters with "caphes", and the second word adds nothing
        // because "ca" is already in the list.
        QCOMPARE(NameIndexer::buildPrefixes({"caphesua", "ca"}), (QStringList{"ca", "cap", "caph", "caphe", "caphes"}));
        QVERIFY(NameIndexer::buildPrefixes({"a", "b"}).isEmpty());
    }
};

BRIX_TEST_CLASS(TextFoldingTest)
#include "text_folding_test.moc"
