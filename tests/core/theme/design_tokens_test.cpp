/*
 * Tests the plain value records that a theme is made of: colours, type scale, spacing, radii,
 * elevation and button and input sizes. The checks cover blending two records with lerp, replacing
 * single fields with copyWith, the values a default record starts with, and the shadow lists.
 * Expected results are literal numbers, so a changed default in the token headers shows up here.
 * No test needs the theme registry or a running theme.
 */
#include "core/theme/tokens/app_button_tokens.h"
#include "core/theme/tokens/app_colors.h"
#include "core/theme/tokens/app_elevation.h"
#include "core/theme/tokens/app_input_tokens.h"
#include "core/theme/tokens/app_radius.h"
#include "core/theme/tokens/app_spacing.h"
#include "core/theme/tokens/app_typography.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

// Qt Test runs each private slot as one test. Because a Q_OBJECT class is defined in a .cpp here,
// its generated .moc has to be included at the end of the file.
class DesignTokensTest : public QObject {
    Q_OBJECT
private slots:
    void lerpWithoutOtherKeepsTheRecord()
    {
        // A null other record means there is nothing to blend towards, so the result must equal
        // the left side whatever the factor is.
        QCOMPARE(AppColors::dark().lerp(nullptr, 0.5), AppColors::dark());
        QCOMPARE(AppTypography::defaults().lerp(nullptr, 0.3), AppTypography::defaults());
        // Values away from the defaults, so a lerp that returned a fresh default record would
        // fail.
        const AppSpacing spacing{1, 2, 3, 4, 5, 6};
        QCOMPARE(spacing.lerp(nullptr, 0.7), spacing);
        const AppButtonTokens buttons = AppButtonTokens{}.copyWith({.borderRadius = 3});
        QCOMPARE(buttons.lerp(nullptr, 0.5), buttons);
    }

    void colorsLerpFromLightToDark()
    {
        // The two ends must be exact: factor 0 gives back every light colour and factor 1 every
        // dark one, with no rounding drift.
        QCOMPARE(AppColors::light().lerp(&AppColors::dark(), 0), AppColors::light());
        QCOMPARE(AppColors::light().lerp(&AppColors::dark(), 1), AppColors::dark());
        // Halfway, channel by channel: 0x00 .. 0x4F -> 0x28 (rounded), 0x55 .. 0xC3 -> 0x8C.
        const AppColors half = AppColors::light().lerp(&AppColors::dark(), 0.5);
        // The blue channel goes 0xFF .. 0xF7 -> 0xFB, and alpha stays 0xFF because both ends are
        // opaque.
        QCOMPARE(half.primary, argb(0xFF288CFB));
        QCOMPARE(half.scaffoldBackground, lerpColor(argb(0xFFF4F5F6), argb(0xFF151521), 0.5));
    }

    void numbersAndStylesLerpLinearly()
    {
        const AppSpacing a;
        const AppSpacing b{8, 16, 32, 48, 64, 96};
        // The default spacing is 4, 8, 16, 24, 32, 48, so halfway to b the first value is (4 + 8)
        // / 2 = 6 and the last is (48 + 96) / 2 = 72.
        QCOMPARE(a.lerp(&b, 0.5), (AppSpacing{6, 12, 24, 36, 48, 72}));
        const AppRadius r0;
        const AppRadius r1{10, 14, 18, 22, 26, 9999};
        // The third radius is md: the default 8 and the 18 of r1 meet at 13.
        QCOMPARE(r0.lerp(&r1, 0.5).md, 13.0);
        // Weights move through the nine standard weights; letter spacing fills in from the other.
        TextStyle thin;
        thin.fontWeight = 400;
        thin.fontSize = 10;
        TextStyle bold;
        bold.fontWeight = 700;
        bold.fontSize = 20;
        bold.letterSpacing = 1;
        // 400 and 700 are the fourth and seventh standard weights; the middle position 4.5 in
        // steps rounds up to 600, where plain arithmetic would give 550. The spacing is unset in
        // thin, so the 1 of bold is taken whole and not halved to 0.5.
        const TextStyle mid = thin.lerp(bold, 0.5);
        QCOMPARE(*mid.fontWeight, 600);
        QCOMPARE(*mid.fontSize, 15.0);
        QCOMPARE(*mid.letterSpacing, 1.0);
        const AppInputTokens inputs;
        const AppInputTokens taller = inputs.copyWith({.mediumHeight = 60});
        QCOMPARE(inputs.lerp(&taller, 0.5).mediumHeight, 50.0);
    }

    void buttonCopyWithReplacesOnlyTheGivenSizes()
    {
        const AppButtonTokens defaults;
        // copyWith takes a set of optional replacements; a field that is not named keeps the value
        // of the record it is called on. Comparing with a hand-edited copy below also covers the
        // fields that have no check of their own.
        const AppButtonTokens rounded = defaults.copyWith({.borderRadius = 12});
        QCOMPARE(rounded.borderRadius, 12.0);
        QCOMPARE(rounded.smallHeight, 32.0);
        QCOMPARE(rounded.mediumHeight, 40.0);
        QCOMPARE(rounded.largeHeight, 48.0);
        AppButtonTokens expected = defaults;
        expected.borderRadius = 12;
        QCOMPARE(rounded, expected);
        const AppInputTokens input = AppInputTokens{}.copyWith({.smallHeight = 28, .largeHeight = 52});
        QCOMPARE(input.smallHeight, 28.0);
        QCOMPARE(input.mediumHeight, 40.0);
        QCOMPARE(input.largeHeight, 52.0);
        QCOMPARE(input.labelGap, 4.0);
    }

    void colorsCopyWithKeepsDividerAndScaffold()
    {
        // Replacing primary must not recompute anything derived from it: onPrimary stays the dark
        // set's own, even though the new primary may want another text colour.
        const AppColors changed = AppColors::dark().copyWith({.primary = argb(0xFF112233)});
        QCOMPARE(changed.primary, argb(0xFF112233));
        QCOMPARE(changed.divider, argb(0xFF333333));
        QCOMPARE(changed.scaffoldBackground, argb(0xFF151521));
        QCOMPARE(changed.onPrimary, AppColors::dark().onPrimary);
    }

    void radiusAndShadowGetters()
    {
        QCOMPARE(AppRadius{}.mdRadius(), CornerRadius::circular(8));
        QCOMPARE(AppRadius{}.smRadius(), CornerRadius::circular(4));
        const ShadowList level2 = AppElevation::level2Shadow();
        QCOMPARE(level2.size(), size_t(2));
        // The shadow getters return fixed lists whose order matters, since lerpShadows pairs
        // entries by index. Level 1 has one shadow, level 2 two and level 3 three.
        QCOMPARE(level2[0], (BoxShadow{withOpacity(argb(0xFF000000), 0.2), 0, 1, 3, 1}));
        QCOMPARE(level2[1], (BoxShadow{withOpacity(argb(0xFF000000), 0.14), 0, 2, 2, 0}));
        QCOMPARE(AppElevation::level1Shadow().size(), size_t(1));
        QCOMPARE(AppElevation::level3Shadow().size(), size_t(3));
        // The getters do not follow the record's own numbers.
        const AppElevation custom{0, 10, 20, 30, 40, 50};
        QCOMPARE(custom.level2Shadow(), AppElevation{}.level2Shadow());
    }

    void shadowListsFadeTheirExtraShadows()
    {
        const ShadowList one = AppElevation::level1Shadow();
        const ShadowList three = AppElevation::level3Shadow();
        // Where one list is shorter, its missing entries count as the other list's shadows scaled
        // to nothing. Entry 1 exists only in three, so at 0.5 it has half its blur.
        const ShadowList half = lerpShadows(one, three, 0.5);
        QCOMPARE(half.size(), size_t(3));
        QCOMPARE(half[1].blurRadius, three[1].blurRadius * 0.5);
        // At factor 0 the list still has three entries, the extra two scaled to 0, so the length
        // does not jump while a blend runs.
        QCOMPARE(lerpShadows(one, three, 0), (ShadowList{one[0], three[1].scaled(0), three[2].scaled(0)}));
    }

    void defaultTypeScale()
    {
        const AppTypography& t = AppTypography::defaults();
        QCOMPARE(*t.displayLarge.fontSize, 57.0);
        QCOMPARE(*t.displayLarge.letterSpacing, -0.25);
        // An unset style field is an empty optional and not 0, which lets a lerp fill it in from
        // the other side.
        QVERIFY(!t.displayMedium.letterSpacing.has_value());
        QCOMPARE(*t.titleMedium.fontWeight, 500);
        QCOMPARE(*t.labelSmall.height, 1.45);
        QCOMPARE(*t.bodyMedium.fontFamily, QStringLiteral("Inter"));
        // The type scale carries no colour; AppThemeData adds it from the theme's colours.
        QVERIFY(!t.bodyMedium.color.has_value());
    }
};

BRIX_TEST_CLASS(DesignTokensTest)
#include "design_tokens_test.moc"
