#include "core/utils/typed_number.h"

#include "localization/app_localizations.h"

#include <QRegularExpression>

#include <cmath>

namespace brix {
namespace {

namespace texts {
inline constexpr TextPair notANumber{"Vui lòng nhập một số hợp lệ (ví dụ 25.000 hoặc 12,5).",
                                     "Please enter a valid number (for example 25.000 or 12,5)."};
inline constexpr TextPair negative{"Số tiền không được âm.", "The amount cannot be negative."};
inline constexpr TextPair tooLarge{"Số tiền quá lớn.", "The amount is too large."};
inline constexpr TextPair percentForm{"Vui lòng nhập phần trăm hợp lệ (tối đa 3 chữ số thập phân).",
                                      "Please enter a valid percent (at most 3 decimals)."};
inline constexpr TextPair percentRange{"Phần trăm phải từ 0 đến 100.", "The percent must be between 0 and 100."};
}  // namespace texts

// Beyond this a double no longer holds every whole đồng.
constexpr double maxTypedMoney = 1e15;

TypedNumber refused(const TextPair& why)
{
    TypedNumber result;
    result.error = AppLocalizations::of().text(why);
    return result;
}

TypedNumber accepted(double value)
{
    TypedNumber result;
    result.value = value;
    return result;
}

// Removes every kind of blank (also the no-break space the formatter writes before "đ").
QString withoutBlanks(const QString& text, const QString& alsoDrop)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Characters are dropped wherever they stand, not only at the ends, so "1 250 000 đ" reads
        // as "1250000".
        if (c.isSpace() || alsoDrop.contains(c))
            continue;
        out.append(c);
    }
    return out;
}

bool isGroupedInteger(const QString& text)
{
    // The first group has one to three digits and every later one exactly three: "1.250.000"
    // matches, "1250.000" does not.
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    return grouped.match(text).hasMatch();
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII digits pass; digits of other scripts are refused.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// "123" "." "45" as a plain decimal text, or empty when the typed form is not one we read.
QString plainDecimal(const QString& body)
{
    const auto comma = body.indexOf(u',');
    if (comma >= 0) {
        // A second comma makes the text unreadable, since a comma can only be the decimal mark.
        if (body.indexOf(u',', comma + 1) >= 0)
            return {};
        const QString whole = body.left(comma);
        const QString fraction = body.mid(comma + 1);
        if (!isDigits(fraction))
            return {};
        if (isDigits(whole))
            return whole + u'.' + fraction;
        // Grouping dots go before the decimal point is put in: "1.250.000,5" becomes "1250000.5".
        if (isGroupedInteger(whole))
            return QString(whole).remove(u'.') + u'.' + fraction;
        return {};
    }
    if (isDigits(body))
        return body;
    // Without a comma, three digits after a dot mean thousands: "25.000" is 25000, while "7.5"
    // falls through to the decimal pattern below and "1.2345" matches neither.
    if (isGroupedInteger(body))
        return QString(body).remove(u'.');
    static const QRegularExpression decimalPoint(QStringLiteral("^\\d+\\.\\d{1,2}$"));
    if (decimalPoint.match(body).hasMatch())
        return body;
    return {};
}

}  // namespace

TypedNumber parseTypedMoney(const QString& text, bool allowNegative)
{
    QString body = withoutBlanks(text, QStringLiteral("đĐ"));
    if (body.isEmpty()) {
        TypedNumber result;
        result.blank = true;
        return result;
    }
    bool negative = false;
    // The sign is taken off first because plainDecimal knows only unsigned forms; a second "-" is
    // therefore refused there.
    if (body.startsWith(u'-')) {
        negative = true;
        body.remove(0, 1);
    }
    const QString plain = plainDecimal(body);
    if (plain.isEmpty())
        return refused(texts::notANumber);
    bool ok = false;
    const double magnitude = plain.toDouble(&ok);
    if (!ok || !std::isfinite(magnitude))
        return refused(texts::notANumber);
    // The limit itself is refused, so the largest whole amount accepted is 999999999999999.
    if (magnitude >= maxTypedMoney)
        return refused(texts::tooLarge);
    // A typed "-0" is no negative amount: it passes even when negatives are not allowed and comes
    // out as plain zero.
    if (negative && magnitude != 0 && !allowNegative)
        return refused(texts::negative);
    return accepted(negative && magnitude != 0 ? -magnitude : magnitude);
}

TypedNumber parseTypedPercent(const QString& text)
{
    const QString body = withoutBlanks(text, QStringLiteral("%"));
    if (body.isEmpty()) {
        TypedNumber result;
        result.blank = true;
        return result;
    }
    // There is no grouping here, so "25.000" means 25 percent, unlike in money. The optional "-"
    // lets "-5" through to the range message instead of the one about the form.
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d+)(?:[.,](\\d{1,3}))?$"));
    const auto match = form.match(body);
    if (!match.hasMatch())
        return refused(texts::percentForm);
    const QString plain = match.captured(2) + (match.captured(3).isEmpty() ? QString() : u'.' + match.captured(3));
    const double magnitude = plain.toDouble();
    // Zero never takes the sign, so "-0" gives 0 and passes the range check.
    const double value = match.captured(1).isEmpty() || magnitude == 0 ? magnitude : -magnitude;
    if (value < 0 || value > 100)
        return refused(texts::percentRange);
    return accepted(value);
}

}  // namespace brix
