/*
 * Holds the default measurements of buttons in three sizes as a plain value compared member by
 * member. Overrides go through withSizes, a template that works on a copy of any record having the
 * three heights and a corner radius, so one Changes type serves two kinds of token.
 */
#pragma once

#include "core/theme/tokens/theme_values.h"

#include <optional>

namespace brix {

// Sizes of buttons. The text styles name no family and inherit it.
struct AppButtonTokens {
    double smallHeight = 32;
    double mediumHeight = 40;
    double largeHeight = 48;
    // The horizontal inset comes first: 12 left and right, 6 above and below.
    EdgeInsets smallInsets = EdgeInsets::symmetric(12, 6);
    EdgeInsets mediumInsets = EdgeInsets::symmetric(16, 8);
    EdgeInsets largeInsets = EdgeInsets::symmetric(20, 12);
    double borderRadius = 8;
    double iconSize = 20;
    double smallIconSize = 16;
    double mediumIconSize = 20;
    double largeIconSize = 24;
    // Size, weight, then line height as a multiple: 12 * 1.33 gives lines of about 16.
    TextStyle smallTextStyle = TextStyle::sized(12, 500, 1.33);
    TextStyle mediumTextStyle = TextStyle::sized(14, 500, 1.43);
    TextStyle largeTextStyle = TextStyle::sized(16, 500, 1.5);
    double minWidth = 64;
    double iconButtonSize = 40;

    // The three heights and the corner radius may be replaced.
    struct Changes {
        std::optional<double> smallHeight{}, mediumHeight{}, largeHeight{}, borderRadius{};
    };
    AppButtonTokens copyWith(const Changes& changes) const;

    // Used by the input tokens too.
    template <class Tokens>
    static Tokens withSizes(Tokens tokens, const Changes& c)
    {
        // An absent value keeps the current number. A given 0 counts as present and replaces it.
        tokens.smallHeight = c.smallHeight.value_or(tokens.smallHeight);
        tokens.mediumHeight = c.mediumHeight.value_or(tokens.mediumHeight);
        tokens.largeHeight = c.largeHeight.value_or(tokens.largeHeight);
        tokens.borderRadius = c.borderRadius.value_or(tokens.borderRadius);
        return tokens;
    }

    AppButtonTokens lerp(const AppButtonTokens* other, double t) const;
    bool operator==(const AppButtonTokens&) const = default;
};

}  // namespace brix
