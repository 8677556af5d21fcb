/*
 * Decides, from the path and the sign-in facts, where a navigation has to go. The checks run from
 * the most basic need to the most special: an account, then a chosen store, then what staff may
 * see, then the "/pos" rewrite. The first one that yields an answer returns, so later checks may
 * rely on the earlier ones.
 */
#include "app/routing/app_redirect.h"

#include "core/permissions/financial_access_policy.h"

namespace brix {

namespace {

const QString loginPath = QStringLiteral("/login");
const QString initializationPath = QStringLiteral("/initialization");
const QString homePath = QStringLiteral("/home");
const QString tablePosPath = QStringLiteral("/table-pos");
const QString productsPath = QStringLiteral("/products");

}  // namespace

std::optional<QString> appRedirect(const QString& path, const std::optional<QString>& mode, const RedirectFacts& facts)
{
    if (!facts.activeAccount) {
        if (path == loginPath || path == initializationPath)
            return std::nullopt;
        return loginPath;
    }

    const UserAccount& account = *facts.activeAccount;
    const std::optional<AccountConfig>& config = facts.config;
    const bool storeChosen = config && config->locationId.has_value();
    const bool staff = config && config->isStaffUser();

    if (path == loginPath) {
        // With this mode a signed-in user may stay on the login page.
        if (mode == QStringLiteral("add"))
            return std::nullopt;
        if (!storeChosen)
            return initializationPath;
        return staff ? tablePosPath : homePath;
    }

    if (!storeChosen) {
        if (path == initializationPath)
            return std::nullopt;
        return initializationPath;
    }

    // From here on config has a value, because storeChosen requires one, so the dereferences below
    // hold.
    if (staff) {
        if (path == initializationPath)
            return tablePosPath;
        if (FinancialAccessPolicy::isRestrictedRoute(path)) {
            const Json roles = FinancialAccessPolicy::rolesWithTokenFallback(account.roles, account.token);
            if (!FinancialAccessPolicy::canView(roles, config->systemParameters, config->userType))
                return productsPath;
        }
    }

    // mid(4) drops "/pos": "/pos/12" becomes "/table-pos/12", while "/position" does not match.
    if (path == QStringLiteral("/pos") || path.startsWith(QStringLiteral("/pos/")))
        return tablePosPath + path.mid(4);

    if (!staff && path == initializationPath)
        return homePath;

    return std::nullopt;
}

}  // namespace brix
