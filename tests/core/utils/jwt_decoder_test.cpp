#include "core/utils/jwt_decoder.h"
#include "stdout_capture.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;
using brix::JwtDecoder;
using brix::testing::StdoutCapture;

namespace {

QString b64url(const QByteArray& bytes, bool padded = false)
{
    QByteArray::Base64Options options = QByteArray::Base64UrlEncoding;
    if (!padded)
        options |= QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(bytes.toBase64(options));
}

QString token(const QString& payload)
{
    return b64url(R"({"alg":"HS256","typ":"JWT"})") + "." + payload + ".c2lnbmF0dXJl";
}

}  // namespace

class JwtDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void decodesClaims_data()
    {
        QTest::addColumn<QString>("tokenText");
        QTest::addColumn<QString>("expectedJson");
        const QByteArray claims = R"({"sub":"42","roles":["OWNER"],"exp":1700000000})";
        QTest::newRow("unpadded base64url") << token(b64url(claims)) << QString(claims);
        QTest::newRow("padded base64url") << token(b64url(claims, true)) << QString(claims);
        // Encodes to "...Pz8/Pj4+..." in the standard alphabet.
        const QByteArray withSpecials = R"({"k":"???>>>"})";
        QTest::newRow("standard alphabet with padding")
            << token(QString::fromLatin1(withSpecials.toBase64())) << QString(withSpecials);
        QTest::newRow("url alphabet") << token(b64url(withSpecials)) << QString(withSpecials);
        QTest::newRow("vietnamese text")
            << token(b64url(QStringLiteral(R"({"name":"Nguyễn Văn A"})").toUtf8()))
            << QStringLiteral(R"({"name":"Nguyễn Văn A"})");
        QTest::newRow("key order kept") << token(b64url(R"({"z":1,"a":2.0})"))
                                        << QStringLiteral(R"({"z":1,"a":2.0})");
        QTest::newRow("empty header and signature") << ".eyJhIjoxfQ." << R"({"a":1})";
        QTest::newRow("exact padding") << token("e30=") << "{}";
    }
    void decodesClaims()
    {
        QFETCH(QString, tokenText);
        QFETCH(QString, expectedJson);
        const auto claims = JwtDecoder::decodeToken(tokenText);
        QVERIFY(claims.has_value());
        QCOMPARE(brix::jsonToQString(*claims), expectedJson);
    }

    void rejectsMalformed_data()
    {
        QTest::addColumn<QString>("tokenText");
        QTest::addColumn<bool>("printsLine");
        const QString good = b64url(R"({"a":1})");
        QTest::newRow("two parts") << ("x." + good) << false;
        QTest::newRow("four parts") << token(good) + ".extra" << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("array payload") << token(b64url("[1,2]")) << true;
        QTest::newRow("string payload") << token(b64url(R"("text")")) << true;
        QTest::newRow("not json") << token(b64url("not json")) << true;
        QTest::newRow("invalid base64 char") << token("ab$c") << true;
        QTest::newRow("impossible length") << token("abcde") << true;
        QTest::newRow("invalid utf-8") << token(b64url("{\"a\":\"\xff\xfe\"}")) << true;
        QTest::newRow("empty payload") << token(QString()) << true;
        // "e30" is {} unpadded; its exact padding is one "=".
        QTest::newRow("two pads where one is due") << token("e30==") << true;
        QTest::newRow("five pads") << token("e30=====") << true;
        QTest::newRow("pads on a full quantum") << token(b64url("{\"abc\":1}") + "====") << true;
        QTest::newRow("pad inside") << token("e3=0") << true;
        QTest::newRow("payload nested too deep")
            << token(b64url("{\"a\":" + QByteArray(10000, '[') + QByteArray(10000, ']') + "}")) << true;
    }
    void rejectsMalformed()
    {
        QFETCH(QString, tokenText);
        QFETCH(bool, printsLine);
        StdoutCapture capture;
        const auto claims = JwtDecoder::decodeToken(tokenText);
        const QByteArray out = capture.text();
        QVERIFY(!claims.has_value());
        if (printsLine) {
            QVERIFY2(out.startsWith("Error decoding JWT: "), out.constData());
            QCOMPARE(out.count('\n'), 1);
        } else {
            QVERIFY2(out.isEmpty(), out.constData());
        }
    }
};

BRIX_TEST_CLASS(JwtDecoderTest)
#include "jwt_decoder_test.moc"
