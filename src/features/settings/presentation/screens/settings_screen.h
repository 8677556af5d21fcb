#pragma once

#include "features/settings/presentation/shared/settings_sections.h"
#include "localization/app_localizations.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace brix {

class SettingsDivider;

// "Version ", the application version ("—" when none is known) and " - Chính thức" /
// " — Official" in the given language.
QString settingsFooterText(const AppLocalizations& t);

// One row of the hub: the label on the card colour; a click, Enter, Return or Space opens it.
class SettingsHubEntry : public QAbstractButton {
    Q_OBJECT
public:
    SettingsHubEntry(DesktopSettingsSection section, QWidget* parent = nullptr);
    DesktopSettingsSection section() const { return m_section; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DesktopSettingsSection m_section;
};

// The settings hub, the phone form of "/home/settings": the entries under their section
// bands (each entry pushes its page), a footer band with the version and the sign-out.
// The table management entry follows tableManagementEnabledProvider live; the footer text
// is composed once, after the first frame.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    SettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    QString footerText() const { return m_footerText; }
    // The entries now shown, in their order.
    std::vector<SettingsHubEntry*> visibleEntries() const;

private:
    QCoro::Task<> composeFooter();
    void render();

    QPointer<Router> m_router;
    QString m_footerText;
    std::vector<std::pair<TextPair, QLabel*>> m_headers;
    struct Row {
        TextPair label;
        SettingsHubEntry* entry;
        SettingsDivider* divider;
    };
    std::vector<Row> m_rows;
    QLabel* m_footer = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
