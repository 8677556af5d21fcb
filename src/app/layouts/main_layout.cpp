/*
 * Stacks the top bar above the routed pages in a column, and keeps the scrim, the drawer and the
 * theme settings page outside that layout as children placed by hand. The bar and the drawer call
 * back into this widget to open and close. Opening and resizing share one placement step, so an
 * overlay fits the window from its first show.
 */
#include "app/layouts/main_layout.h"

#include "app/layouts/app_drawer.h"
#include "app/layouts/global_app_bar.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/screens/theme_settings_page.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace brix {

MainLayout::MainLayout(ProviderContainer& container, Router* router, QWidget* pages, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("mainLayout"));
    m_appBar = new GlobalAppBar(
        container, router, [this] { openDrawer(); }, [this] { openThemeSettings(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    if (pages)
        column->addWidget(pages, 1);

    m_scrim = new QWidget(this);
    m_scrim->setObjectName(QStringLiteral("drawerScrim"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    // Presses on the scrim reach eventFilter, which is how a click beside the drawer closes it.
    m_scrim->installEventFilter(this);
    m_scrim->hide();
    m_drawer = new AppDrawer(container, router, [this] { closeDrawer(); }, this);
    m_drawer->hide();
}

void MainLayout::openDrawer()
{
    m_drawer->render();
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.45);
    m_scrim->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(scrim)));
    placeOverlays();
    m_scrim->show();
    // The scrim goes up first and the drawer after it; the other way round the scrim would cover
    // the drawer and take its clicks.
    m_scrim->raise();
    m_drawer->show();
    m_drawer->raise();
    m_drawer->focusEntry();
}

void MainLayout::closeDrawer()
{
    // Asked before hiding, because Qt takes the focus away from a widget that is hidden.
    const bool hadFocus = m_drawer->isAncestorOf(QApplication::focusWidget());
    m_drawer->hide();
    m_scrim->hide();
    // Back to the button that opened it, so the keyboard is not left nowhere.
    if (hadFocus)
        if (auto* opener = m_appBar->findChild<QWidget*>(QStringLiteral("appBarLeadingButton")))
            opener->setFocus(Qt::TabFocusReason);
}

bool MainLayout::isDrawerOpen() const
{
    return m_drawer->isVisible();
}

void MainLayout::openThemeSettings()
{
    // The guarded pointer empties once the page is deleted, so a second request is ignored while
    // one is open and works again afterwards.
    if (m_themeSettings)
        return;
    auto* page = new ThemeSettingsPage(m_container, this);
    page->setObjectName(QStringLiteral("themeSettingsPage"));
    connect(page, &ThemeSettingsPage::closeRequested, page, &QObject::deleteLater);
    m_themeSettings = page;
    placeOverlays();
    page->show();
    page->raise();
}

void MainLayout::placeOverlays()
{
    m_scrim->setGeometry(rect());
    m_drawer->setGeometry(0, 0, AppDrawer::drawerWidth, height());
    if (m_themeSettings)
        m_themeSettings->setGeometry(rect());
}

void MainLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

bool MainLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrim && event->type() == QEvent::MouseButtonPress) {
        closeDrawer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brix
