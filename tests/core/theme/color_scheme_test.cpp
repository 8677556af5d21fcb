/*
 * Checks the colour maths from the bottom up: conversion to hue, chroma and tone and back, then
 * palettes, then whole schemes built from a seed. Known colours are compared within a small
 * tolerance, while readability is judged by contrast ratios computed from luminance. The
 * data-driven tests run once for each row their _data slot adds.
 */
#include "core/theme/color/color_scheme.h"
#include "core/theme/color/color_science.h"
#include "core/theme/color/hct.h"
#include "core/theme/color/tonal_palette.h"
#include "core/theme/tokens/theme_values.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>

using namespace brix;

namespace {

// Compares channel by channel and ignores alpha. With the default tolerance, 0x65 matches 0x63 to
// 0x67, which absorbs rounding in the conversions.
bool close(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

double luminance(const QColor& c)
{
    // Y runs from 0 to 100, and the contrast formula needs 0 to 1.
    return color_science::xyzFromRgb(c.rgb())[1] / 100.0;
}

// The WCAG ratio, the same whichever colour comes first: black and white give (1 + 0.05) / (0 +
// 0.05) = 21, equal colours give 1.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class ColorSchemeTest : public QObject {
    Q_OBJECT
private slots:
    void hctRoundTrips_data()
    {
        QTest::addColumn<quint32>("rgb");
        QTest::newRow("blue") << 0xFF0055FFu;
        QTest::newRow("purple") << 0xFF6750A4u;
        QTest::newRow("green") << 0xFF4CAF50u;
        QTest::newRow("pink") << 0xFFE91E63u;
        QTest::newRow("yellow") << 0xFFFFEB3Bu;
        QTest::newRow("grey") << 0xFF777777u;
    }
    void hctRoundTrips()
    {
        QFETCH(quint32, rgb);
        const Hct hct = Hct::fromRgb(rgb);
        const Hct again = Hct::from(hct.hue(), hct.chroma(), hct.tone());
        QVERIFY2(close(again.toRgb(), rgb), qPrintable(QColor::fromRgb(again.toRgb()).name()));
    }

    void paletteTonesHaveTheirLightness()
    {
        const TonalPalette palette(Hct::fromRgb(0xFF0055FF).hue(), 36);
        // Tone is meant to equal L*, but 8-bit channels cannot hit each value exactly, hence the
        // 0.6 margin.
        for (int tone : {0, 10, 20, 40, 60, 80, 90, 95, 99, 100})
            QVERIFY2(std::abs(color_science::lstarFromRgb(palette.tone(tone)) - tone) < 0.6,
                     qPrintable(QString::number(tone)));
        // Out-of-gamut chroma is reduced, not wrapped to another hue.
        const TonalPalette vivid(Hct::fromRgb(0xFF0055FF).hue(), 200);
        const Hct t90 = Hct::fromRgb(vivid.tone(90));
        // A plain difference is enough because this blue lies far from the point where hue wraps
        // from 360 to 0.
        QVERIFY(std::abs(t90.hue() - Hct::fromRgb(0xFF0055FF).hue()) < 4.0);
    }

    void schemeFromThePurpleSeed()
    {
        // The well-known tonal-spot roles of the seed 0xFF6750A4.
        const ColorScheme light = ColorScheme::fromSeed(argb(0xFF6750A4), Brightness::light);
        QVERIFY2(close(light.primary.rgb(), 0xFF65558F), qPrintable(light.primary.name()));
        QVERIFY2(close(light.secondary.rgb(), 0xFF625B71), qPrintable(light.secondary.name()));
        QVERIFY2(close(light.tertiary.rgb(), 0xFF7E5260), qPrintable(light.tertiary.name()));
        QVERIFY2(close(light.surface.rgb(), 0xFFFDF7FF), qPrintable(light.surface.name()));
        QVERIFY2(close(light.error.rgb(), 0xFFBA1A1A), qPrintable(light.error.name()));
        // An exact match, unlike the close() checks around it.
        QCOMPARE(light.onPrimary, QColor(Qt::white));
        const ColorScheme dark = ColorScheme::fromSeed(argb(0xFF6750A4), Brightness::dark);
        QVERIFY2(close(dark.primary.rgb(), 0xFFD0BCFE), qPrintable(dark.primary.name()));
        QVERIFY2(close(dark.error.rgb(), 0xFFFFB4AB), qPrintable(dark.error.name()));
    }

    void rolesAreReadable_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("dark");
        // Six seeds in two modes give twelve rows, named like ff0055ff-light. Black is included as
        // a seed without colour of its own.
        for (quint32 seed : {0xFF0055FFu, 0xFF4FC3F7u, 0xFF000000u, 0xFFE91E63u, 0xFF4CAF50u, 0xFF3699FFu})
            for (bool dark : {false, true})
                QTest::addRow("%08x-%s", seed, dark ? "dark" : "light") << seed << dark;
    }
    void rolesAreReadable()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, dark);
        const ColorScheme s = ColorScheme::fromSeed(argb(seed), dark ? Brightness::dark : Brightness::light);
        // 4.5 is the WCAG AA minimum for normal text; the 7.0 used for the surface pairs is the
        // stricter AAA level.
        QVERIFY(contrast(s.primary, s.onPrimary) >= 4.5);
        QVERIFY(contrast(s.primaryContainer, s.onPrimaryContainer) >= 4.5);
        QVERIFY(contrast(s.secondary, s.onSecondary) >= 4.5);
        QVERIFY(contrast(s.surface, s.onSurface) >= 7.0);
        QVERIFY(contrast(s.surfaceContainer, s.onSurfaceVariant) >= 4.5);
        QVERIFY(contrast(s.inverseSurface, s.onInverseSurface) >= 7.0);
        // Contrast is symmetric, so swapped light and dark schemes would pass the checks above;
        // this one ties the surface to the requested mode.
        QCOMPARE(luminance(s.surface) < 0.2, dark);
    }
};

BRIX_TEST_CLASS(ColorSchemeTest)
#include "color_scheme_test.moc"
