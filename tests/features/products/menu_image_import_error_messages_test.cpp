/*
 * Checks the sentences shown when adding a product from a menu image fails, in Vietnamese and
 * English. Each row encodes its input as "kind:value"; humanizeMenuErrorRow() turns that into an
 * exception, a text or a stored line and passes it to the matching function of
 * MenuImageImportErrorMessages. The rows separate three outcomes: a known code is translated,
 * words from the back office are kept as they are, and other input ends in a general sentence.
 */
#include "core/exceptions/app_exception.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

// What a row hands over: "server:<message>", "network:<message>", "app404:<message>" (a
// NotFoundException with code), "std:<what>" (outside the family), "text:<text>" (a text
// form), "line:<stored line>"; "save500:<message>" and "saveserver:<message>" as a product
// form's save says them.
QString humanizeMenuErrorRow(const AppLocalizations& l10n, const QString& input)
{
    // The kind ends at the first colon and the value is all that follows, further colons included:
    // "line:Cà phê đen: Tên" gives "line" and "Cà phê đen: Tên". Spaces are kept too, which the
    // rows on trimming rely on. Besides the kinds named above, "status500" builds a
    // ServerException with code 500 and "validation" a ValidationException.
    const QString kind = input.section(QLatin1Char(':'), 0, 0);
    const QString value = input.mid(kind.size() + 1);
    std::exception_ptr failure;
    if (kind == QLatin1String("server"))
        failure = std::make_exception_ptr(ServerException(value));
    else if (kind == QLatin1String("status500"))
        failure = std::make_exception_ptr(ServerException(value, 500));
    else if (kind == QLatin1String("network"))
        failure = std::make_exception_ptr(NetworkException(value));
    else if (kind == QLatin1String("validation"))
        failure = std::make_exception_ptr(ValidationException(value));
    else if (kind == QLatin1String("std"))
        failure = std::make_exception_ptr(std::runtime_error(value.toStdString()));
    else if (kind == QLatin1String("save500"))
        return MenuImageImportErrorMessages::describeSave(l10n, std::make_exception_ptr(ServerException(value, 500)));
    else if (kind == QLatin1String("saveserver"))
        return MenuImageImportErrorMessages::describeSave(l10n, std::make_exception_ptr(ServerException(value)));
    else if (kind == QLatin1String("text"))
        return MenuImageImportErrorMessages::humanize(l10n, value);
    else if (kind == QLatin1String("line"))
        return MenuImageImportErrorMessages::displayStoredLine(l10n, value);
    // Reached by the kinds that built an exception; the save, text and line kinds have already
    // returned. The exceptions are made with make_exception_ptr, so nothing is thrown here.
    return MenuImageImportErrorMessages::humanize(l10n, failure);
}

}  // namespace

class MenuImageImportErrorMessagesTest : public QObject {
    Q_OBJECT
private slots:
    void readableLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        // The general sentence that a row expects when its input holds neither a known code nor
        // words fit to show.
        const QString genericVi = QStringLiteral("Không thể thêm sản phẩm. Vui lòng thử lại.");
        const QString genericEn = QStringLiteral("Could not add the product. Please try again.");
        QTest::newRow("server code") << "server:error_product_code_exists" << "Mã sản phẩm đã tồn tại" << "Product code already exists";
        QTest::newRow("no connection says its kind")
            << "network:No internet connection" << "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."
            << "No connection to the server. Check the network and try again.";
        // A single word shaped like a code but not known is meant for programs, so the general
        // sentence replaces it.
        QTest::newRow("unknown single word") << "server:invalid_request" << genericVi << genericEn;
        QTest::newRow("empty message") << "server:" << genericVi << genericEn;
        // The value keeps its leading space, so it no longer equals the code. The next row fails
        // to match because of one capital letter.
        QTest::newRow("code is not trimmed") << "server: error_product_not_found" << genericVi << genericEn;
        QTest::newRow("code compared exactly") << "server:Error_product_not_found" << genericVi << genericEn;
        QTest::newRow("validation key") << "validation:menu_image_empty"
            << "File ảnh rỗng hoặc không đọc được. Vui lòng chọn ảnh khác."
            << "The image file is empty or could not be read. Please choose another photo.";
        QTest::newRow("fallback code") << "server:create_product_failed" << genericVi << genericEn;
        // Readable words from the back office come through unchanged, with both the leading and
        // the trailing spaces.
        QTest::newRow("readable kept untrimmed") << "server:  Hết hàng " << "  Hết hàng " << "  Hết hàng ";
        // The code is found between the exception's name and the "(Code: 404)" at the end, and
        // neither of these shows up in the result.
        QTest::newRow("text form of a family member")
            << "text:AppException: error_product_not_found (Code: 404)" << "Sản phẩm không tồn tại" << "Product not found";
        // A known code is recognised in the middle of a sentence, and its translation replaces the
        // whole sentence, not just the word.
        QTest::newRow("code inside a sentence")
            << "text:Request failed because server_error_access_database happened"
            << "Lỗi cơ sở dữ liệu. Vui lòng thử lại sau" << "Database error. Please try again later";
        QTest::newRow("unknown word after ServerException")
            << "text:ServerException: bad_thing happened here" << genericVi << genericEn;
        QTest::newRow("whole text a code") << "text:server_error_unknown" << "Lỗi máy chủ. Vui lòng thử lại sau" << "Server error. Please try again later";
        QTest::newRow("unknown whole code") << "text:error_foo" << genericVi << genericEn;
        // One word alone is not taken for a code: this one has no code's form and is shown as it
        // stands, in both languages.
        QTest::newRow("one Vietnamese word") << "text:LỖI" << "LỖI" << "LỖI";
        QTest::newRow("exception prefix") << "text:Exception: broken" << genericVi << genericEn;
        // An exception's own text never reaches the screen, readable or not.
        QTest::newRow("outside the family, readable") << "std:disk is full" << genericVi << genericEn;
        // A foreign exception's text is normally withheld, as in the row above, but a text that is
        // a known code can still be translated.
        QTest::newRow("outside the family, a code") << "std:error_product_name_exists" << "Tên sản phẩm đã tồn tại"
                                                    << "Product name already exists";
        // The text is readable, yet it comes with status 500 and is withheld. The row "readable
        // kept untrimmed" has a ServerException without a status, and its words are shown.
        QTest::newRow("server failure's own text") << "status500:Internal Server Error" << genericVi << genericEn;
        // No status here, so this text has to be told apart from the back office's own words by
        // what it says.
        QTest::newRow("reader's own text") << "server:Invalid response format" << genericVi << genericEn;
        QTest::newRow("outside the family, a word") << "std:oops" << genericVi << genericEn;
        QTest::newRow("blank text") << "text:   " << genericVi << genericEn;
        // A save says the kind where the import says its generic sentence; codes and the
        // back office's words stay.
        QTest::newRow("save, server failure's own text") << "save500:Internal Server Error"
            << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau." << "The server refused the request. Please try again later.";
        QTest::newRow("save, code") << "saveserver:error_product_name_exists"
            << "Tên sản phẩm đã tồn tại" << "Product name already exists";
        QTest::newRow("save, back office's words") << "saveserver:Tên đã có trong thực đơn"
            << "Tên đã có trong thực đơn" << "Tên đã có trong thực đơn";
        // A stored line is a product name, a colon and a message. A readable message leaves the
        // line as it was; the next row shows that a code is translated while the name stays in
        // front.
        QTest::newRow("stored line, sentence") << "line:Cà phê đen: Tên đã có trong thực đơn"
            << "Cà phê đen: Tên đã có trong thực đơn" << "Cà phê đen: Tên đã có trong thực đơn";
        QTest::newRow("stored line, code") << "line:Cà phê đen: error_product_name_exists"
            << "Cà phê đen: Tên sản phẩm đã tồn tại" << "Cà phê đen: Product name already exists";
        // Name and message are trimmed separately and joined again with ": ", so the uneven spaces
        // around the colon disappear.
        QTest::newRow("stored line, names trimmed") << "line: Trà đào :  error_product_unit_invalid "
            << "Trà đào: Đơn vị tính không hợp lệ" << "Trà đào: Invalid product unit";
        // With no colon in the value the whole line is treated as the message, and no name is put
        // before it.
        QTest::newRow("stored line, no separator") << "line:error_product_code_invalid"
            << "Mã sản phẩm không hợp lệ" << "Invalid product code";
        // The value starts with the colon, so the name is empty. It is dropped along with the
        // separator, and the result does not begin with ": ".
        QTest::newRow("stored line, separator first") << "line:: error_product_code_invalid"
            << "Mã sản phẩm không hợp lệ" << "Invalid product code";
    }
    void readableLine()
    {
        QFETCH(QString, input);
        QFETCH(QString, vi);
        QFETCH(QString, en);
        // The language is passed in as an object, so one row checks both without switching any
        // global setting.
        QCOMPARE(humanizeMenuErrorRow(AppLocalizationsVi(), input), vi);
        QCOMPARE(humanizeMenuErrorRow(AppLocalizationsEn(), input), en);
    }
};

// Registers the class with the test runner; the .moc include must stay after the class it belongs
// to.
BRIX_TEST_CLASS(MenuImageImportErrorMessagesTest)
#include "menu_image_import_error_messages_test.moc"
