/*
 * Turns failures of the menu import into sentences for the shop's staff. An exception is judged by
 * its type and failure kind, a text by the error code found in it; a known code gets its sentence
 * from one table. Text that reads like a message for people may pass through, and what remains
 * falls back to a generic sentence. describeSave and displayStoredLine build on humanize, for a
 * failed save and for a stored "name: reason" line.
 */
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"

#include "common_widgets/load_failure.h"
#include "platform/network/http_error.h"

#include "core/exceptions/app_exception.h"

#include <QDebug>
#include <QRegularExpression>

namespace brix {

namespace {

struct MenuErrorText {
    const char* code;
    TextPair text;
};

// Codes are compared exactly, case included. Those not containing "error_", such as
// menu_image_empty, are found in a longer text only after an "AppException:" or "ServerException:"
// lead, because the other patterns look for that part.
constexpr MenuErrorText kMenuErrorTexts[] = {
    {"error_product_name_exists", {"Tên sản phẩm đã tồn tại", "Product name already exists"}},
    {"error_product_name_invalid", {"Tên sản phẩm không hợp lệ", "Invalid product name"}},
    {"error_product_code_exists", {"Mã sản phẩm đã tồn tại", "Product code already exists"}},
    {"error_product_code_invalid", {"Mã sản phẩm không hợp lệ", "Invalid product code"}},
    {"error_product_code_barcode_exists", {"Mã/barcode đã được sử dụng", "Code or barcode already in use"}},
    {"error_product_unit_invalid", {"Đơn vị tính không hợp lệ", "Invalid product unit"}},
    {"error_product_not_found", {"Sản phẩm không tồn tại", "Product not found"}},
    {"server_error_unknown", {"Lỗi máy chủ. Vui lòng thử lại sau", "Server error. Please try again later"}},
    {"server_error_access_database", {"Lỗi cơ sở dữ liệu. Vui lòng thử lại sau", "Database error. Please try again later"}},
    {"create_product_failed", {"Không thể thêm sản phẩm. Vui lòng thử lại.", "Could not add the product. Please try again."}},
    {"menu_image_empty",
     {"File ảnh rỗng hoặc không đọc được. Vui lòng chọn ảnh khác.",
      "The image file is empty or could not be read. Please choose another photo."}},
    {"menu_image_unsupported_format",
     {"Không xử lý được định dạng ảnh (thường gặp với HEIC trên iPhone). Hãy chụp lại hoặc chọn ảnh JPG/PNG trong Thư viện ảnh.",
      "This image format could not be processed (common with iPhone HEIC). Take a new photo or pick a JPG/PNG from your photo library."}},
};

// The wording equals that of create_product_failed above, and describeSave compares by text, so it
// treats both alike.
constexpr TextPair kGenericMenuError{"Không thể thêm sản phẩm. Vui lòng thử lại.",
                                     "Could not add the product. Please try again."};

const QRegularExpression& appExceptionCodePattern()
{
    // The capture ends at a space or an opening bracket: "AppException: error_product_unit_invalid
    // (400)" gives "error_product_unit_invalid".
    static const QRegularExpression pattern(QStringLiteral("AppException:\\s*([^\\s(]+)"));
    return pattern;
}

const QRegularExpression& serverExceptionCodePattern()
{
    static const QRegularExpression pattern(QStringLiteral("ServerException:\\s*([^\\s(]+)"));
    return pattern;
}

const QRegularExpression& wholeCodePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(error_|server_error_)[a-z0-9_]+$"));
    return pattern;
}

const QRegularExpression& codeAnywherePattern()
{
    // The leftmost match wins, so "failed: server_error_unknown" gives the full code and not just
    // its "error_unknown" tail.
    static const QRegularExpression pattern(QStringLiteral("(error_[a-z0-9_]+|server_error_[a-z0-9_]+)"));
    return pattern;
}

const QRegularExpression& vietnameseLetterPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("[àáạảãâầấậẩẫăằắặẳẵèéẹẻẽêềếệểễìíịỉĩòóọỏõôồốộổỗơờớợởỡùúụủũưừứựửữỳýỵỷỹđ]"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

}  // namespace

std::optional<QString> MenuImageImportErrorMessages::messageForCode(const AppLocalizations& l10n, const QString& code)
{
    for (const MenuErrorText& entry : kMenuErrorTexts) {
        if (code == QLatin1String(entry.code))
            return l10n(entry.text);
    }
    return std::nullopt;
}

std::optional<QString> MenuImageImportErrorMessages::extractApiErrorCode(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A named exception is tried first and gives its first word, code or not. Callers therefore
    // have to look the result up with messageForCode rather than show it.
    for (const QRegularExpression* pattern : {&appExceptionCodePattern(), &serverExceptionCodePattern()}) {
        const QRegularExpressionMatch match = pattern->match(trimmed);
        if (match.hasMatch())
            return match.captured(1);
    }
    if (wholeCodePattern().match(trimmed).hasMatch())
        return trimmed;
    const QRegularExpressionMatch anywhere = codeAnywherePattern().match(trimmed);
    if (anywhere.hasMatch())
        return anywhere.captured(1);
    return std::nullopt;
}

bool MenuImageImportErrorMessages::looksUserReadable(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const char* lead : {"AppException:", "ServerException:", "Exception:"}) {
        if (trimmed.startsWith(QLatin1String(lead)))
            return false;
    }
    // A bare code has to be ruled out before the tests below. After that a space or one Vietnamese
    // letter is enough: "Lỗi" passes, "Timeout" does not.
    if (wholeCodePattern().match(trimmed).hasMatch())
        return false;
    if (trimmed.contains(QLatin1Char(' ')))
        return true;
    return vietnameseLetterPattern().match(trimmed).hasMatch();
}

QString MenuImageImportErrorMessages::describeSave(const AppLocalizations& l10n, const std::exception_ptr& failure)
{
    const QString said = humanize(l10n, failure);
    // A specific sentence is kept. Only the generic one is worth replacing, and a null failure
    // must leave here, before its kind is asked for.
    if (!failure || said != l10n(kGenericMenuError))
        return said;
    const LoadFailureKind kind = loadFailureKind(failure);
    return kind == LoadFailureKind::refused || kind == LoadFailureKind::unreadable ? loadFailureMessage(kind, l10n)
                                                                                   : said;
}

QString MenuImageImportErrorMessages::humanize(const AppLocalizations& l10n, const std::exception_ptr& failure)
{
    if (!failure)
        return l10n(kGenericMenuError);
    qDebug().noquote() << "MenuImageImportErrorMessages: failed:" << exceptionText(failure).left(500);
    // No connection, a time-out, an ended session or an unreadable answer say their kind,
    // never the transport's own (English) words.
    const LoadFailureKind kind = loadFailureKind(failure);
    // An exception_ptr reveals its type only when rethrown, so the try serves as a type switch.
    try {
        std::rethrow_exception(failure);
    } catch (const AppException& e) {
        // A known code wins over the failure kind: "error_product_name_exists" says that the name
        // exists, whatever kind the failure was given.
        if (std::optional<QString> known = messageForCode(l10n, e.message()))
            return *known;
        if (kind != LoadFailureKind::refused && kind != LoadFailureKind::unreadable)
            return loadFailureMessage(kind, l10n);
        // Only the back office's words for people: a server failure's or a reader's own
        // text is no reason.
        const bool reason = backOfficeReason(failure).has_value();
        // Both conditions are needed: the reason must come from the back office and must read like
        // a sentence. Otherwise the generic text stands in.
        return reason && looksUserReadable(e.message()) ? e.message() : l10n(kGenericMenuError);
    } catch (const HttpError&) {
        return loadFailureMessage(kind, l10n);
    } catch (...) {
    }
    // Anything else says only a known code it carries; its own text is for the log.
    const std::optional<QString> code = extractApiErrorCode(exceptionText(failure));
    // A code missing from the table gives the generic sentence, so a raw code isn't shown.
    return code ? messageForCode(l10n, *code).value_or(l10n(kGenericMenuError)) : l10n(kGenericMenuError);
}

QString MenuImageImportErrorMessages::humanize(const AppLocalizations& l10n, const QString& failureText)
{
    // The code is looked for before readability is judged, so a sentence that contains a code is
    // replaced by that code's text or the generic one.
    const std::optional<QString> code = extractApiErrorCode(failureText);
    if (!code)
        return looksUserReadable(failureText) ? failureText : l10n(kGenericMenuError);
    return messageForCode(l10n, *code).value_or(l10n(kGenericMenuError));
}

QString MenuImageImportErrorMessages::displayStoredLine(const AppLocalizations& l10n, const QString& line)
{
    // Splits at the first ": ". Without one, or with nothing before it, the whole line is treated
    // as the failure.
    const qsizetype split = line.indexOf(QStringLiteral(": "));
    if (split <= 0)
        return humanize(l10n, line);
    const QString name = line.left(split).trimmed();
    const QString rest = line.mid(split + 2).trimmed();
    // A readable reason leaves the line untouched. Otherwise only the part after the name is
    // translated: "Latte: error_product_name_exists" becomes "Latte: Product name already exists"
    // in English.
    if (looksUserReadable(rest))
        return line;
    return name + QStringLiteral(": ") + humanize(l10n, rest);
}

}  // namespace brix
