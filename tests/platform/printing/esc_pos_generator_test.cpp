/*
 * Checks the exact bytes an EscPosGenerator returns for text, rows, rules, cuts and images on 80
 * mm and 58 mm paper. The generator remembers the style it last sent and emits only the
 * differences, so the bytes of a call depend on the calls before it, and several cases make two
 * calls for that reason. Images are also decoded back into pixels, as a second check beside the
 * raw bytes.
 */
#include "platform/printing/esc_pos_generator.h"
#include "platform/printing/printing_error.h"
#include "test_registry.h"

#include <QTest>

#include <functional>

using namespace brix;

// Lets the function type travel in a QVariant, which test data columns need. The macro has to
// stand outside any namespace; the Operation alias below names the same type and so is covered
// too.
Q_DECLARE_METATYPE(std::function<QByteArray(brix::EscPosGenerator&)>)

namespace {

using Operation = std::function<QByteArray(EscPosGenerator&)>;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Decodes one GS v 0 image back into black (true) and white pixels, row by row.
QList<QList<bool>> decodeRaster(const QByteArray& bytes, qsizetype at = 0)
{
    // Width in bytes and height in rows follow the four command bytes, low byte first. The offset
    // points at the 1d that starts the command, so anything sent before it has to be skipped by
    // the caller.
    const int widthBytes = uchar(bytes[at + 4]) | (uchar(bytes[at + 5]) << 8);
    const int height = uchar(bytes[at + 6]) | (uchar(bytes[at + 7]) << 8);
    QList<QList<bool>> rows;
    for (int y = 0; y < height; ++y) {
        QList<bool> row;
        // A row is read to its full byte width, leftmost pixel in the highest bit. An image 10
        // pixels wide therefore gives 16 entries, the last six being padding.
        for (int x = 0; x < widthBytes * 8; ++x)
            row.append((uchar(bytes[at + 8 + y * widthBytes + x / 8]) & (0x80 >> (x % 8))) != 0);
        rows.append(row);
    }
    return rows;
}

}  // namespace

class EscPosGeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void producesTheCommandBytes_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("expected");
        const EscPosStyle centeredBold{EscPosAlign::center, true};

        QTest::newRow("reset") << Operation([](EscPosGenerator& g) { return g.reset(); }) << hex("1b40");
        QTest::newRow("plain text: position 0, no style change")
            << Operation([](EscPosGenerator& g) { return g.text(QStringLiteral("Ca phe")); })
            << hex("1b240000") + "Ca phe\n";
        // The first line reads 1b24 0000 for the position, 1b61 31 for centre, 1b45 01 for bold,
        // then 41, the letter A. The second line needs the position alone.
        QTest::newRow("centred bold, then the same style again sends no style")
            << Operation([=](EscPosGenerator& g) {
                   // The first result is stored before the second call because the operands of +
                   // have no fixed order of evaluation, and here the order decides which bytes
                   // each call returns.
                   QByteArray bytes = g.text(QStringLiteral("A"), centeredBold);
                   return bytes + g.text(QStringLiteral("B"), centeredBold);
               })
            << hex("1b2400001b61311b450141") + "\n" + hex("1b240000") + "B\n";
        QTest::newRow("right, then left without bold")
            << Operation([](EscPosGenerator& g) {
                   QByteArray bytes = g.text(QStringLiteral("R"), {EscPosAlign::right, true});
                   return bytes + g.text(QStringLiteral("L"));
               })
            << hex("1b2400001b61321b450152") + "\n" + hex("1b2400001b61301b45004c") + "\n";
        // The byte after 1d21 holds width minus 1 and height minus 1, one in each half: 2 by 2
        // gives 0x11, normal size 0x00.
        QTest::newRow("double size and back")
            << Operation([](EscPosGenerator& g) {
                   QByteArray bytes = g.text(QStringLiteral("T"), {EscPosAlign::left, false, 2, 2});
                   return bytes + g.text(QStringLiteral("t"));
               })
            << hex("1b2400001d211154") + "\n" + hex("1b2400001d210074") + "\n";
        QTest::newRow("reset forgets the style")
            << Operation([=](EscPosGenerator& g) {
                   // The returned bytes are dropped on purpose; the call is there to leave a style
                   // behind. After the reset, y goes out without commands for left or bold off.
                   g.text(QStringLiteral("x"), centeredBold);
                   QByteArray bytes = g.reset();
                   return bytes + g.text(QStringLiteral("y"));
               })
            << hex("1b401b240000") + "y\n";
        QTest::newRow("latin-1 text")
            << Operation([](EscPosGenerator& g) { return g.text(QStringLiteral("Café")); })
            << hex("1b240000") + "Caf" + hex("e90a");
        QTest::newRow("feed") << Operation([](EscPosGenerator& g) { return g.feed(2); }) << hex("1b6402");
        // Five line feeds precede the cut command 1d5630, to move the last printed lines past the
        // cutter.
        QTest::newRow("cut") << Operation([](EscPosGenerator& g) { return g.cut(); }) << hex("0a0a0a0a0a1d5630");
        // 576 dots at 12 dots a character make 48 dashes.
        QTest::newRow("rule on 80 mm")
            << Operation([](EscPosGenerator& g) { return g.rule(); })
            << hex("1b240000") + QByteArray(48, '-') + "\n";
        // 576 dots: twelfths of 48 dots, 12-dot characters.
        QTest::newRow("row: left, centred, right columns")
            << Operation([](EscPosGenerator& g) {
                   // The widths 7 + 2 + 3 fill the twelve parts, so the columns start at 0, 7 × 48
                   // = 336 and 9 × 48 = 432 dots.
                   return g.row({{QStringLiteral("Tra"), 7, {}},
                                 {QStringLiteral("x 2"), 2, {EscPosAlign::center}},
                                 {QStringLiteral("60.000"), 3, {EscPosAlign::right}}});
               })
            // "x 2" is 36 dots centred in 336..432: 366 = 0x16e; "60.000" ends at 576: 504 = 0x1f8.
            << hex("1b240000") + "Tra" + hex("1b246e011b6131") + "x 2" + hex("1b24f8011b6132") + "60.000\n";
        QTest::newRow("row: a text too long for its column continues below it")
            << Operation([](EscPosGenerator& g) {
                   // "Banh mi thit nuong dac" is 22 characters, and " biet" would make 27, past
                   // the 24 that fit. The continuation line first switches back to left and bold
                   // off, which the right column had changed.
                   return g.row({{QStringLiteral("Banh mi thit nuong dac biet"), 6, {}},
                                 {QStringLiteral("25.000"), 6, {EscPosAlign::right, true}}});
               })
            // 24 characters per half; the wrap falls on the last blank that fits.
            << hex("1b240000") + "Banh mi thit nuong dac" + hex("1b24f8011b61321b4501") + "25.000\n"
                   + hex("1b2400001b61301b4500") + "biet\n";
    }
    void producesTheCommandBytes()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, expected);
        // A new generator for each row, so that no style left by one case shortens the bytes of
        // the next.
        EscPosGenerator generator(EscPosPaper::mm80);
        QCOMPARE(operation(generator).toHex(' '), expected.toHex(' '));
    }

    void fitsThePaper()
    {
        // 384 dots hold 32 characters of 12 dots. The 7-part column is 7 × 32 = 224 dots, which is
        // 18 whole characters, and "Ca phe sua da nong" fills them exactly.
        EscPosGenerator narrow(EscPosPaper::mm58);
        QCOMPARE(narrow.dotWidth(), 384);
        QCOMPARE(narrow.rule(), QByteArray::fromHex("1b240000") + QByteArray(32, '-') + "\n");
        // 7 twelfths of 384 dots hold 18 characters.
        QCOMPARE(narrow.row({{QStringLiteral("Ca phe sua da nong ngon"), 7, {}}}),
                 QByteArray::fromHex("1b240000") + "Ca phe sua da nong\n" + QByteArray::fromHex("1b240000") + "ngon\n");
    }

    void refusesWhatItCannotPrint()
    {
        EscPosGenerator generator(EscPosPaper::mm80);
        // Đ has no Latin-1 code, unlike the é printed above, and the call throws instead of
        // printing a substitute.
        QVERIFY_THROWS_EXCEPTION(PrintingError, generator.text(QStringLiteral("Đá")));
        // 7 + 6 = 13 parts exceed the twelve of a line. The next case asks for a width of 9,
        // beyond the 8 that the size command can express.
        QVERIFY_THROWS_EXCEPTION(PrintingError, generator.row({{QStringLiteral("a"), 7, {}}, {QStringLiteral("b"), 6, {}}}));
        QVERIFY_THROWS_EXCEPTION(PrintingError, generator.text(QStringLiteral("a"), {EscPosAlign::left, false, 9, 1}));
    }

    void rasterImagesAreLeftAlignedBitRows()
    {
        QImage image(10, 2, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(9, 0, qRgb(127, 127, 127));  // darker than 128: a dot
        image.setPixel(1, 1, qRgb(128, 128, 128));  // not darker: no dot
        // Row 0 has dots at 0 and 9, giving bytes 80 40; row 1 has one at 8, giving 00 80.
        image.setPixel(8, 1, qRgb(20, 20, 20));

        EscPosGenerator generator(EscPosPaper::mm58);
        // Leaves the generator centred, so that the image has to send its own left alignment
        // first.
        generator.text(QStringLiteral("x"), {EscPosAlign::center});
        const QByteArray bytes = generator.imageRaster(image);
        // Left alignment first, then GS v 0, mode 0, 2 bytes wide, 2 rows.
        QCOMPARE(bytes.toHex(' '), QByteArray::fromHex("1b61301d7630000200020080400080").toHex(' '));
        QCOMPARE(generator.currentStyle().align, EscPosAlign::left);
        // The offset of 3 skips the alignment command 1b6130 in front of the image.
        const auto rows = decodeRaster(bytes, 3);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0][0] && rows[0][9] && !rows[0][1]);
        QVERIFY(!rows[1][1] && rows[1][8]);
        // Already left: no alignment command.
        QCOMPARE(generator.imageRaster(image).left(3), QByteArray::fromHex("1d7630"));
    }
};

BRIX_TEST_CLASS(EscPosGeneratorTest)
#include "esc_pos_generator_test.moc"
