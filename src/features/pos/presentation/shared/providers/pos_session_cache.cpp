#include "features/pos/presentation/shared/providers/pos_session_cache.h"

namespace brix {

void invalidatePosSessionCache(ProviderContainer& container)
{
    // The selling scope keeps no providers yet; each one joins this list, in the scope's
    // order, as it is built.
    Q_UNUSED(container);
}

}  // namespace brix
