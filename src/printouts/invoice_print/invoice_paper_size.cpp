/*
 * Translates paper codes between the back office's numbers, the settings screens' names and the
 * InvoicePaperSize enum, with the 80 mm roll as the answer for unknown input.
 */
#include "printouts/invoice_print/invoice_paper_size.h"

namespace brix {

namespace {

// The papers other than 80 mm, which both directions fall back to.
struct PaperCodes {
    const char* bo;
    const char* ui;
};
// Both translation functions at the end scan this table, so one new row serves both directions.
// invoicePaperSizeFromBoCode compares literals of its own and has to be extended separately.
constexpr PaperCodes kPaperCodes[] = {
    {"3", "K58"}, {"4", "A4"}, {"2", "A5_LANDSCAPE"}, {"5", "A5_PORTRAIT"}};

}  // namespace

QString invoicePaperSizeName(InvoicePaperSize paper)
{
    switch (paper) {
    case InvoicePaperSize::k80: return QStringLiteral("InvoicePaperSize.k80");
    case InvoicePaperSize::k58: return QStringLiteral("InvoicePaperSize.k58");
    case InvoicePaperSize::a4: return QStringLiteral("InvoicePaperSize.a4");
    case InvoicePaperSize::a5: return QStringLiteral("InvoicePaperSize.a5");
    case InvoicePaperSize::a5Portrait: return QStringLiteral("InvoicePaperSize.a5Portrait");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

InvoicePaperSize invoicePaperSizeFromBoCode(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("3") || c == QLatin1String("K58"))
        return InvoicePaperSize::k58;
    if (c == QLatin1String("4") || c == QLatin1String("A4"))
        return InvoicePaperSize::a4;
    if (c == QLatin1String("2") || c == QLatin1String("A5") || c == QLatin1String("A5_LANDSCAPE"))
        return InvoicePaperSize::a5;
    if (c == QLatin1String("5") || c == QLatin1String("A5_PORTRAIT"))
        return InvoicePaperSize::a5Portrait;
    return InvoicePaperSize::k80;
}

bool isThermalBoPaperSize(const QString& code)
{
    const QString c = code.trimmed();
    // Matches exact codes only: "K80" or an unknown code is false here, although
    // invoicePaperSizeFromBoCode maps both to k80.
    return c == QLatin1String("1") || c == QLatin1String("3");
}

int paperWidthMmFromUiCode(const QString& code)
{
    // Only the settings name counts: the back-office code "3" gives 80.
    return code.trimmed() == QLatin1String("K58") ? 58 : 80;
}

QString uiPaperSizeCodeFromBo(const QString& code)
{
    const QString c = code.trimmed();
    for (const PaperCodes& codes : kPaperCodes) {
        if (c == QLatin1String(codes.bo))
            return QLatin1String(codes.ui);
    }
    return QStringLiteral("K80");
}

QString boPaperSizeFromUiCode(const QString& code)
{
    const QString c = code.trimmed();
    for (const PaperCodes& codes : kPaperCodes) {
        if (c == QLatin1String(codes.ui))
            return QLatin1String(codes.bo);
    }
    return QStringLiteral("1");
}

}  // namespace brix
