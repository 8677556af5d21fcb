#pragma once

// Shared by the theme tests of the core and of the settings feature: a fresh theme registry,
// an in-memory preferences store, a pinned clock and in-memory assets.

#include "core/storage/storage_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/controller/theme_controller.h"
#include "core/theme/theme_registry.h"
#include "core/utils/asset_bundle.h"
#include "platform/time/fake_clock.h"

#include <QMap>
#include <QTimeZone>

#include <memory>
#include <stdexcept>

namespace brix::testing {

// Assets held in memory; `listable` false makes the listing fail.
class MemoryAssetBundle final : public AssetBundle {
public:
    QMap<QString, QString> files;
    QStringList listing;  // in this order; empty: the keys of `files`
    bool listable = true;

    QString loadString(const QString& path) const override
    {
        if (!files.contains(path))
            throw std::runtime_error("Unable to load asset: \"" + path.toStdString() + "\".");
        return files.value(path);
    }
    QStringList manifest() const override
    {
        if (!listable)
            throw std::runtime_error("no asset listing");
        return listing.isEmpty() ? files.keys() : listing;
    }
};

inline QTimeZone saigon()
{
    return QTimeZone(QByteArrayLiteral("Asia/Ho_Chi_Minh"));
}

struct ThemeFixture {
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>();
    FakeClock clock{QDateTime(QDate(2025, 3, 14), QTime(10, 0), saigon()), saigon()};

    ThemeFixture()
    {
        ThemeRegistry::resetForTesting();
        ThemeRegistry::initialize();
    }
    ~ThemeFixture()
    {
        ThemeRegistry::resetForTesting();
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(nullptr);
    }

    void setLocalTime(int hour, int minute)
    {
        clock.setNow(QDateTime(QDate(2025, 3, 14), QTime(hour, minute), saigon()));
    }

    std::unique_ptr<ThemeController> makeController()
    {
        auto store = prefs;
        auto source = std::make_unique<ThemeLocalDataSourceImpl>([store] { return store; });
        auto repository = std::make_unique<ThemeRepositoryImpl>(std::move(source));
        return std::make_unique<ThemeController>(std::make_unique<ThemeService>(std::move(repository), clock));
    }

    // Overrides for a container: the store and a controller chain on the pinned clock.
    std::vector<Override> overrides()
    {
        const FakeClock* pinned = &clock;
        return {sharedPreferencesProvider.overrideWithValue(prefs),
                appThemeControllerProvider.overrideWith([pinned] { return std::make_shared<AppThemeController>(*pinned); })};
    }
};

}  // namespace brix::testing
