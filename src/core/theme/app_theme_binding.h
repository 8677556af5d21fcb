#pragma once

#include "platform/state/state.h"

#include <memory>

namespace brix {

struct ThemeData;

// Keeps the application drawn in the current theme: the theme controller's current config
// when it has one, otherwise the fallback pair chosen by the stored theme mode. The root
// application holds one for as long as it runs.
class AppThemeBinding {
public:
    explicit AppThemeBinding(ProviderContainer& container);

    // The theme that should be showing now.
    static std::shared_ptr<const ThemeData> themeToShow(ProviderContainer& container);

private:
    void apply();

    ProviderContainer& m_container;
    ProviderSubscription m_controller;
    ProviderSubscription m_fallback;
};

}  // namespace brix
