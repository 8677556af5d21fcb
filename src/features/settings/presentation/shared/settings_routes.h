#pragma once

#include "features/settings/presentation/shared/adaptive_settings_page.h"

#include <vector>

namespace brix {

// Every route below "/home/settings", in matching order ("staff/new" before the staff
// edit page, whose ":userId" would take "new").
std::vector<SettingsRouteRow> settingsRouteRows();

// The row of a path pattern, or nullptr.
const SettingsRouteRow* findSettingsRouteRow(const std::vector<SettingsRouteRow>& rows, const QString& path);

// The router's routes for the rows: each builds an AdaptiveSettingsPage with the row, the
// parameters it hands on and the navigation's extra map when it takes one; rows with a
// parent are nested below the parent's route.
std::vector<RouteNode> settingsRouteNodes(ProviderContainer& container,
                                          const std::vector<SettingsRouteRow>& rows = settingsRouteRows());

}  // namespace brix
