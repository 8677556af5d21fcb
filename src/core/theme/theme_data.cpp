/*
 * Blends two variant-held theme extensions by handing both to the lerp of the type they hold.
 */
#include "core/theme/theme_data.h"

namespace brix {

ThemeExtension lerpExtension(const ThemeExtension& self, const ThemeExtension* other, double t)
{
    // Equal indexes ensure that get_if below finds a T in `other`.
    if (!other || other->index() != self.index())
        return self;
    return std::visit(
        [&](const auto& mine) -> ThemeExtension {
            using T = std::decay_t<decltype(mine)>;
            return mine.lerp(std::get_if<T>(other), t);
        },
        self);
}

}  // namespace brix
