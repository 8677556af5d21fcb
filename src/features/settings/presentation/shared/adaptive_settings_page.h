#pragma once

#include "features/settings/presentation/shared/settings_sections.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "localization/app_localizations.h"
#include "platform/json/json.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace brix {

// What a settings route hands to its page.
struct SettingsPageArgs {
    ProviderContainer* container = nullptr;
    Router* router = nullptr;
    // The path parameters the row hands on (absent ones as empty texts).
    QMap<QString, QString> parameters;
    // The navigation's extra value when the row takes it and it is a map with text keys.
    std::optional<Json> extra;

    QString parameter(const QString& name) const { return parameters.value(name); }
};

using SettingsPageFactory = std::function<QWidget*(const SettingsPageArgs&)>;

// On desktop and tablet windows: beside the settings menu column, or by itself.
enum class SettingsWideForm { split, alone };

// One settings route: where it is, which page it shows and how on each device class.
// A later page takes its route by replacing `page` in its row.
struct SettingsRouteRow {
    QString path;        // the full pattern, e.g. "/home/settings/staff/:userId"
    QString parentPath;  // the row this one is nested below (popping returns there); empty: none
    QString pageClass;   // "StoreInfoScreen": the wrapper and its forms are named after it
    SettingsWideForm wideForm = SettingsWideForm::split;
    std::optional<DesktopSettingsSection> section;  // the tile selected beside the page
    QStringList parameters;                         // path parameters handed on
    bool takesExtra = false;                        // hands on the navigation's extra map
    bool phoneFormIsPage = false;                   // the page stands in for the phone form
    SettingsPageFactory page;
    SettingsPageFactory widePage = {};  // desktop and tablet page when it differs from `page`
};

// The route's wrapper, named "adaptive" followed by the page class: on every resize it asks
// SettingsViewport for the device class and shows the matching form, named "desktop",
// "tablet" or "mobile" followed by the page class (desktop and tablet forms are the same).
// The page is built once and moved between forms, so a resize across a threshold keeps the
// route and what the page holds.
class AdaptiveSettingsPage : public QWidget {
    Q_OBJECT
public:
    AdaptiveSettingsPage(SettingsRouteRow row, SettingsPageArgs args, QWidget* parent = nullptr);

    const SettingsRouteRow& row() const { return m_row; }
    const SettingsPageArgs& args() const { return m_args; }
    QString parameter(const QString& name) const { return m_args.parameter(name); }
    const std::optional<Json>& extra() const { return m_args.extra; }

    SettingsDeviceType deviceType() const { return m_device; }
    // The form now shown and the page in it (none before the wrapper was first shown).
    QWidget* form() const { return m_form; }
    QWidget* content() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pickForm();
    QWidget* pageFor(SettingsDeviceType device);

    SettingsRouteRow m_row;
    SettingsPageArgs m_args;
    SettingsDeviceType m_device = SettingsDeviceType::mobile;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_widePage;
    QPointer<QWidget> m_form;
};

// "storeInfoScreen" for "StoreInfoScreen".
QString settingsObjectName(const QString& prefix, const QString& pageClass);

}  // namespace brix
