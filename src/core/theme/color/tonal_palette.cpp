/*
 * Solves each tone on first request and remembers it; entries cannot go stale because nothing
 * shown changes a palette's hue or chroma.
 */
#include "core/theme/color/tonal_palette.h"

#include "core/theme/color/hct.h"

namespace brix {

QRgb TonalPalette::tone(int tone) const
{
    const auto it = m_cache.constFind(tone);
    if (it != m_cache.constEnd())
        return *it;
    const QRgb rgb = Hct::from(m_hue, m_chroma, tone).toRgb();
    m_cache.insert(tone, rgb);
    return rgb;
}

}  // namespace brix
