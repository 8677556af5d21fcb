/*
 * Picks the payment sheet's sizes for a device class, starting from the struct's member defaults,
 * which are the desktop sizes, and overwriting them for the smaller classes.
 */
#include "features/pos/presentation/table_pos/payment/unified_payment_layout_spec.h"

namespace brix {

UnifiedPaymentLayoutSpec UnifiedPaymentLayoutSpec::of(PosDeviceType device)
{
    UnifiedPaymentLayoutSpec spec;
    spec.device = device;
    switch (device) {
    case PosDeviceType::mobile:
        // Mobile replaces each size and is the one case that sets isPhone.
        spec.isPhone = true;
        spec.sheetRadius = 20;
        spec.cashRowHeight = 48;
        spec.quickChipRowHeight = 40;
        spec.contentPaddingH = 16;
        spec.contentPaddingV = 14;
        spec.headerPadding = QMargins(4, 8, 12, 8);
        spec.footerPaddingH = 16;
        spec.footerPaddingV = 12;
        spec.headerAmountSize = 22;
        spec.sectionTitleSize = 17;
        spec.cashInputFontSize = 18;
        spec.footerNameSize = 14;
        spec.closeIconSize = 24;
        spec.cashIconBox = 36;
        spec.cashIconSize = 22;
        spec.tileIconBox = 40;
        spec.tileIconSize = 24;
        spec.chipFontSize = 13;
        spec.chipVerticalPadding = 8;
        spec.chipGap = 8;
        spec.headerTrailing = 40;
        break;
    case PosDeviceType::tablet:
        // A field not named here keeps its desktop value: chipGap stays 10 and headerTrailing
        // stays 48. A new field whose default does not suit smaller screens needs a line in both
        // cases.
        spec.sheetRadius = 22;
        spec.cashRowHeight = 50;
        spec.quickChipRowHeight = 42;
        spec.contentPaddingH = 18;
        spec.contentPaddingV = 16;
        spec.headerPadding = QMargins(10, 10, 14, 10);
        spec.footerPaddingH = 18;
        spec.footerPaddingV = 13;
        spec.headerAmountSize = 26;
        spec.sectionTitleSize = 18;
        spec.cashInputFontSize = 20;
        spec.footerNameSize = 15;
        spec.closeIconSize = 26;
        spec.cashIconBox = 36;
        spec.cashIconSize = 22;
        spec.tileIconBox = 40;
        spec.tileIconSize = 24;
        spec.chipFontSize = 13;
        spec.chipVerticalPadding = 9;
        break;
    case PosDeviceType::desktop:
        // Nothing to overwrite, so cashRowHeight, for example, remains 54.
        break;
    }
    return spec;
}

}  // namespace brix
