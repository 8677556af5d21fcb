#pragma once

#include "core/model/system_parameters.h"
#include "platform/json/json.h"

#include <QSet>
#include <QString>

#include <optional>

namespace brix {

// Whether the signed-in user may see the screens with the store's financial figures.
// A display gate only: the back office enforces rights on its own.
class FinancialAccessPolicy {
public:
    FinancialAccessPolicy() = delete;

    // "/home", "/reports", "/sales-history", "/unpaid-orders" and everything beneath the
    // last three; the settings pages beneath "/home" are not restricted.
    static bool isRestrictedRoute(const QString& path);

    static bool canView(const Json& roles, const std::optional<SystemParameters>& systemParameters,
                        const std::optional<QString>& userType);

    // Upper-cased, trimmed role codes of a role value of any shape (codes, role records
    // with "role_code"/"role_name"/"role_id", a single value, or null).
    static QSet<QString> normalizeRoleCodes(const Json& roles);

    // The roles to judge by: the token payload's "roles" when the account has none.
    static Json rolesWithTokenFallback(const Json& roles, const std::optional<QString>& token);
};

}  // namespace brix
