/*
 * Passes theme ids between the service and the data source, and filters what is read so that an
 * unregistered saved id never gets through.
 */
#include "core/theme/controller/theme_repository.h"

#include "core/theme/theme_registry.h"

namespace brix {

ThemeRepositoryImpl::ThemeRepositoryImpl(std::unique_ptr<ThemeLocalDataSource> dataSource)
    : m_dataSource(std::move(dataSource))
{
}

QString ThemeRepositoryImpl::getSavedThemeOrDefaultString()
{
    try {
        const std::optional<QString> saved = m_dataSource->getSavedThemeString();
        // A stored id can outlive its theme, for example when a JSON theme no longer loads; it is
        // then ignored but stays in the store.
        if (saved && ThemeRegistry::hasThemeByStringId(*saved))
            return *saved;
    } catch (...) {
    }
    return QStringLiteral("light");
}

void ThemeRepositoryImpl::saveThemeByStringId(const QString& id)
{
    m_dataSource->saveThemeString(id);
}

void ThemeRepositoryImpl::clearSavedTheme()
{
    m_dataSource->clearTheme();
}

}  // namespace brix
