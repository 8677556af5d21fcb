/*
 * Finds the base URL for an environment name: "pro" looks up API_URL_PRODUCTION, "dev" looks up
 * API_URL_DEV.
 */
#include "core/constants/api_constants.h"

#include "core/constants/environment.h"

namespace brix {

QString ApiConstants::defaultBaseUrl()
{
    return QStringLiteral("https://api.example.com");
}

QString ApiConstants::getBaseUrl(const QString& environmentName)
{
    QString name = environmentName;
    if (name.compare(QLatin1String("pro"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("production");
    const auto url = Environment::value(QStringLiteral("API_URL_") + name.toUpper());
    // A key present with an empty value counts as not set.
    if (url && !url->isEmpty())
        return *url;
    return defaultBaseUrl();
}

}  // namespace brix
