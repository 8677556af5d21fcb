/*
 * Decides which routes show financial figures and whether a user may see them. canView reduces the
 * role value to a set of codes with normalizeRoleCodes and tests that set. rolesWithTokenFallback
 * uses the same reduction to find out whether the account has a role at all before it turns to the
 * token. No state is kept between calls.
 */
#include "core/permissions/financial_access_policy.h"

#include "core/model/record_json.h"
#include "core/utils/jwt_decoder.h"

namespace brix {

namespace {

const QStringList& managerRoles()
{
    static const QStringList roles{QStringLiteral("QLHT"), QStringLiteral("QLCT"),
                                   QStringLiteral("QLCH"), QStringLiteral("KTCH")};
    return roles;
}

// The first non-null key wins: {"role_code": null, "role_name": "QLCH"} gives "QLCH". The result
// can refer into the element, which must outlive it.
const Json& roleCandidate(const Json& element)
{
    if (!element.is_object())
        return element;
    for (const char* key : {"role_code", "role_name", "role_id"}) {
        const Json& value = record_json::member(element, key);
        if (!value.is_null())
            return value;
    }
    return record_json::member(element, "role_id");
}

}  // namespace

bool FinancialAccessPolicy::isRestrictedRoute(const QString& path)
{
    static const QStringList exact{QStringLiteral("/home"), QStringLiteral("/reports"),
                                   QStringLiteral("/sales-history"), QStringLiteral("/unpaid-orders")};
    // The closing slash keeps siblings out: "/reports/day" is restricted, "/reports-old" is not.
    static const QStringList prefixes{QStringLiteral("/reports/"), QStringLiteral("/sales-history/"),
                                      QStringLiteral("/unpaid-orders/")};
    if (exact.contains(path))
        return true;
    for (const QString& prefix : prefixes) {
        if (path.startsWith(prefix))
            return true;
    }
    return false;
}

bool FinancialAccessPolicy::canView(const Json& roles,
                                    const std::optional<SystemParameters>& systemParameters,
                                    const std::optional<QString>& userType)
{
    if (!userType || *userType == QStringLiteral("1"))
        return true;
    const QSet<QString> codes = normalizeRoleCodes(roles);
    // Manager codes are tested before NVBH, so a user with both sees the figures whatever the
    // parameter says.
    for (const QString& role : managerRoles()) {
        if (codes.contains(role))
            return true;
    }
    if (codes.contains(QStringLiteral("NVBH")))
        return systemParameterIsOn(systemParameters, "SP_SALE_VIEW_INVOICE");
    return false;
}

QSet<QString> FinancialAccessPolicy::normalizeRoleCodes(const Json& roles)
{
    QSet<QString> codes;
    // A single value becomes a list of one; null becomes [null], whose element is skipped below,
    // giving an empty set.
    const Json list = roles.is_array() ? roles : Json::array({roles});
    for (const Json& element : list) {
        const Json& candidate = roleCandidate(element);
        if (candidate.is_null())
            continue;
        const QString code = record_json::valueText(candidate).trimmed().toUpper();
        if (!code.isEmpty())
            codes.insert(code);
    }
    return codes;
}

Json FinancialAccessPolicy::rolesWithTokenFallback(const Json& roles, const std::optional<QString>& token)
{
    // Judged by usable codes, not by the shape of the value: [null] counts as no role and lets the
    // token decide.
    if (!normalizeRoleCodes(roles).isEmpty() || !token || token->isEmpty())
        return roles;
    const std::optional<Json> payload = JwtDecoder::decodeToken(*token);
    if (!payload || !payload->is_object() || !payload->contains("roles"))
        return roles;
    const Json& fromToken = (*payload)["roles"];
    return fromToken.is_null() ? roles : fromToken;
}

}  // namespace brix
