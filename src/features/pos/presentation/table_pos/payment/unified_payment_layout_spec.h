#pragma once

// The payment sheet's sizes per device class: paddings, row heights, font and icon sizes.

#include "sales/state/models/pos_viewport.h"

#include <QMargins>

namespace brix {

// Sizes of the sheet per device class.
struct UnifiedPaymentLayoutSpec {
    PosDeviceType device = PosDeviceType::desktop;
    bool isPhone = false;
    int sheetRadius = 24;
    int cashRowHeight = 54;
    int quickChipRowHeight = 46;
    int contentPaddingH = 20;
    int contentPaddingV = 18;
    QMargins headerPadding{12, 12, 16, 12};
    int footerPaddingH = 20;
    int footerPaddingV = 14;
    int headerAmountSize = 30;
    int sectionTitleSize = 20;
    int cashInputFontSize = 22;
    int footerNameSize = 18;
    int closeIconSize = 28;
    int cashIconBox = 40;
    int cashIconSize = 24;
    int tileIconBox = 44;
    int tileIconSize = 26;
    int chipFontSize = 15;
    int chipVerticalPadding = 10;
    int chipGap = 10;
    int headerTrailing = 48;

    static UnifiedPaymentLayoutSpec of(PosDeviceType device);
};

}  // namespace brix
