#pragma once

#include "features/settings/presentation/shared/settings_sections.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace brix {

// One entry of the settings menu column: the label and a chevron; selected, it has a tinted
// rounded background and is drawn in the primary colour. Enter, Return and Space press it.
class SettingsMenuTile : public QAbstractButton {
    Q_OBJECT
public:
    SettingsMenuTile(DesktopSettingsSection section, bool selected, QWidget* parent = nullptr);

    DesktopSettingsSection section() const { return m_section; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DesktopSettingsSection m_section;
    bool m_selected;
};

// The area at "/home/settings" beside the menu on desktop and tablet windows.
class SettingsPlaceholder : public QWidget {
public:
    explicit SettingsPlaceholder(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The settings menu column (320 wide: title, the three groups of tiles, the sign-out) and
// to its right the page, inset and clipped to rounded corners. The tile of `selected` is
// marked; tiles replace the location ("go"); the table management tile follows
// tableManagementEnabledProvider live.
class DesktopSettingsSplitLayout : public QWidget {
    Q_OBJECT
public:
    DesktopSettingsSplitLayout(ProviderContainer& container, Router* router, QWidget* child,
                               std::optional<DesktopSettingsSection> selected, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    std::optional<DesktopSettingsSection> selectedSection() const { return m_selected; }
    // The tiles now shown, in their order.
    std::vector<SettingsMenuTile*> visibleTiles() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildMenu(QWidget* column);
    void render();

    QPointer<Router> m_router;
    QWidget* m_child;
    std::optional<DesktopSettingsSection> m_selected;
    QLabel* m_title = nullptr;
    std::vector<std::pair<TextPair, QLabel*>> m_headers;
    std::vector<std::pair<TextPair, SettingsMenuTile*>> m_tiles;
    ProviderConsumer m_consumer;
};

}  // namespace brix
