/*
 * Turns the numbers and names of a receipt into its printed text. The functions keep no state and
 * depend only on their arguments, so all layouts that call them print the same text for the same
 * invoice.
 */
#include "printouts/invoice_print/printable_invoice.h"

#include <QRegularExpression>

#include <cmath>

namespace brix {

namespace {

bool isWhole(double value)
{
    // The finite test is needed because infinity equals its own floor and would pass as whole.
    return std::isfinite(value) && value == std::floor(value);
}

// "5" becomes "Bàn 5", while "BÀN 5" and "ban 5" stay as typed. `asciiPrefix` must be given in
// lower case, as only `prefix` is lowered here.
QString withPrefix(const QString& name, const QString& prefix, const QString& asciiPrefix)
{
    const QString lower = name.toLower();
    if (lower.startsWith(prefix.toLower()) || lower.startsWith(asciiPrefix))
        return name;
    return prefix + name;
}

}  // namespace

QString formatQuantity(double quantity)
{
    if (isWhole(quantity))
        return QString::number(quantity, 'f', 0);
    return QString::number(quantity, 'f', 2);
}

QString formatCurrency(double amount)
{
    // An amount that is no number prints as nothing owed rather than garbage.
    const double rounded = std::isfinite(amount) ? std::round(amount) : 0.0;
    QString digits = QString::number(rounded, 'f', 0);
    // Matches one to three digits followed by complete groups of three up to the end of the
    // number: in 1234567 first "1", then "234", each getting a dot. A minus sign is not matched
    // and stays in front.
    static const QRegularExpression groups(QStringLiteral("(\\d{1,3})(?=(\\d{3})+(?!\\d))"));
    digits.replace(groups, QStringLiteral("\\1."));
    // A small negative amount such as -0.4 rounds to negative zero, whose sign must not be
    // printed.
    return digits == QLatin1String("-0") ? QStringLiteral("0") : digits;
}

QString printableInvoiceDetailDiscountLabel(const PrintableInvoiceDetail& detail)
{
    // Written as a negated comparison so that a percent that is not a number also gets the plain
    // label.
    if (!detail.discountPercent || !(*detail.discountPercent > 0))
        return QStringLiteral("- Giảm giá");
    const double percent = *detail.discountPercent;
    const QString text = isWhole(percent) ? QString::number(percent, 'f', 0) : QString::number(percent, 'f', 1);
    return QStringLiteral("- Giảm giá (") + text + QStringLiteral("%)");
}

std::optional<QString> formatInvoiceTableFloorLine(const PrintableInvoice& invoice)
{
    // None and blank are treated alike from here on.
    const QString table = invoice.tableName.value_or(QString()).trimmed();
    const QString area = invoice.areaName.value_or(QString()).trimmed();
    if (table.isEmpty() && area.isEmpty())
        return std::nullopt;
    QStringList parts;
    if (!table.isEmpty())
        parts << withPrefix(table, QStringLiteral("Bàn "), QStringLiteral("ban "));
    if (!area.isEmpty())
        parts << withPrefix(area, QStringLiteral("Tầng "), QStringLiteral("tang "));
    return QStringLiteral("(") + parts.join(QStringLiteral(" - ")) + QStringLiteral(")");
}

}  // namespace brix
