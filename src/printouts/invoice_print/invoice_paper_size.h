#pragma once

#include <QString>

namespace brix {

// Receipt papers. Two code systems name them: the back office's numeric codes (the store's
// paper parameter, a chosen printer's paper) and the settings screens' codes (saved LAN
// printers, paper chips).
//   k80         "1"  "K80"           80 mm thermal roll
//   k58         "3"  "K58"           58 mm thermal roll
//   a4          "4"  "A4"            A4 sheet, portrait
//   a5          "2"  "A5_LANDSCAPE"  A5 sheet, landscape
//   a5Portrait  "5"  "A5_PORTRAIT"   A5 sheet, portrait
enum class InvoicePaperSize { k80, k58, a4, a5, a5Portrait };

// "InvoicePaperSize.k80", ...
QString invoicePaperSizeName(InvoicePaperSize paper);

// Either code system, trimmed, case kept ("A5" is also a5); anything else is k80.
InvoicePaperSize invoicePaperSizeFromBoCode(const QString& code);
// "1" or "3" after trimming.
bool isThermalBoPaperSize(const QString& code);
// 58 for "K58", else 80.
int paperWidthMmFromUiCode(const QString& code);
// Back-office code to settings code; unknown gives "K80".
QString uiPaperSizeCodeFromBo(const QString& code);
// Settings code to back-office code; unknown gives "1".
QString boPaperSizeFromUiCode(const QString& code);

}  // namespace brix
