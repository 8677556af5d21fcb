#pragma once

#include "platform/state/state.h"

namespace brix {

// Keeps AppLocalizations::of() and the default QLocale on the active locale for as long as
// it lives; the root application holds one. Widgets that watch currentLocaleProvider are
// rendered again by their own consumers.
class LocalizationBinding {
public:
    explicit LocalizationBinding(ProviderContainer& container);

private:
    ProviderSubscription m_locale;
};

}  // namespace brix
