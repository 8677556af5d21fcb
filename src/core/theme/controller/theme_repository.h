#pragma once

#include "core/theme/controller/theme_local_data_source.h"

#include <memory>

namespace brix {

class IThemeRepository {
public:
    virtual ~IThemeRepository() = default;
    // The saved id when a theme of exactly that id is registered; else, and on any failure,
    // "light".
    virtual QString getSavedThemeOrDefaultString() = 0;
    virtual void saveThemeByStringId(const QString& id) = 0;
    virtual void clearSavedTheme() = 0;
};

class ThemeRepositoryImpl final : public IThemeRepository {
public:
    explicit ThemeRepositoryImpl(std::unique_ptr<ThemeLocalDataSource> dataSource);

    QString getSavedThemeOrDefaultString() override;
    void saveThemeByStringId(const QString& id) override;
    void clearSavedTheme() override;

private:
    std::unique_ptr<ThemeLocalDataSource> m_dataSource;
};

}  // namespace brix
