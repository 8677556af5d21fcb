#pragma once

#include "common_widgets/catalogue/device_class.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace brix {

class Router;

// One entry of a hub or of a split layout's side menu.
struct CatalogueSection {
    TextPair label;
    QString path;        // where the entry leads
    QString objectName;  // of its row or tile
};

// The hub of tablets and phones: a scrolling list inside a CataloguePageFrame with a bold
// heading (not on phones) and one row per section, each with a chevron; a tap pushes the
// section's path. Rows are rounded cards on tablets and run edge to edge on phones.
// Object names: "catalogueHubHeading" and the sections' own.
class CatalogueHub : public QWidget {
    Q_OBJECT
public:
    CatalogueHub(ProviderContainer& container, Router* router, TextPair heading,
                 std::vector<CatalogueSection> sections, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    QPointer<Router> m_router;
    TextPair m_heading;
    std::vector<CatalogueSection> m_sections;
    QVBoxLayout* m_column = nullptr;
    DeviceClass m_device = DeviceClass::tablet;
    bool m_rendered = false;
    ProviderConsumer m_consumer;
};

// The desktop's split layout: a side menu 280 wide on the card colour (heading and one
// tile per section, the current one highlighted in the primary colour) beside `child`. A
// tile replaces the location with its section's path, also when it is the current one.
// Object names: "catalogueSideMenu", "catalogueSideMenuHeading", the sections' own.
class CatalogueSplitLayout : public QWidget {
    Q_OBJECT
public:
    CatalogueSplitLayout(ProviderContainer& container, Router* router, TextPair heading,
                         std::vector<CatalogueSection> sections, int selected, QWidget* child,
                         QWidget* parent = nullptr);

    int selectedSection() const { return m_selected; }
    QWidget* child() const { return m_child; }

private:
    void render();

    QPointer<Router> m_router;
    TextPair m_heading;
    std::vector<CatalogueSection> m_sections;
    int m_selected;
    QWidget* m_child;
    QWidget* m_menu = nullptr;
    QLabel* m_menuHeading = nullptr;
    QVBoxLayout* m_tiles = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
