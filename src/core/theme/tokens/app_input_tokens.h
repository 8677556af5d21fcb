/*
 * Holds the default measurements of input fields in three sizes, with extra text styles and gaps
 * for the label, hint, helper and error texts. It borrows the button tokens' Changes type, so the
 * names of the shared members must stay the same in both records.
 */
#pragma once

#include "core/theme/tokens/app_button_tokens.h"

namespace brix {

// Sizes of input fields.
struct AppInputTokens {
    double smallHeight = 32;
    double mediumHeight = 40;
    double largeHeight = 48;
    EdgeInsets smallInsets = EdgeInsets::symmetric(12, 6);
    // Narrower at the sides than the medium button, which has 16; the vertical 8 is the same.
    EdgeInsets mediumInsets = EdgeInsets::symmetric(12, 8);
    EdgeInsets largeInsets = EdgeInsets::symmetric(16, 12);
    double borderWidth = 1;
    double focusedBorderWidth = 2;
    double borderRadius = 8;
    double smallIconSize = 20;
    double mediumIconSize = 20;
    double largeIconSize = 20;
    TextStyle smallTextStyle = TextStyle::sized(12, 400, 1.33);
    TextStyle mediumTextStyle = TextStyle::sized(14, 400, 1.43);
    TextStyle largeTextStyle = TextStyle::sized(16, 400, 1.5);
    TextStyle labelTextStyle = TextStyle::sized(14, 500, 1.43);
    TextStyle hintTextStyle = TextStyle::sized(14, 400, 1.43);
    TextStyle helperTextStyle = TextStyle::sized(12, 400, 1.33);
    TextStyle errorTextStyle = TextStyle::sized(12, 400, 1.33);
    double labelGap = 4;
    double helperGap = 4;

    using Changes = AppButtonTokens::Changes;
    // Replaces heights and corner radius only; the other members are carried over.
    AppInputTokens copyWith(const Changes& changes) const;

    AppInputTokens lerp(const AppInputTokens* other, double t) const;
    bool operator==(const AppInputTokens&) const = default;
};

}  // namespace brix
