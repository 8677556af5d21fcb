/*
 * Builds the layout around report screens: a centred page, a card, a side menu, a header and a tab
 * bar. The size-dependent parts share one classification, reportsViewportOf, which measures the
 * window rather than the widget, and they apply it again on resize. ReportHubScreenShell combines
 * two of them: the body goes into a card, and header and card together into a page frame. Content
 * widgets are adopted by the layouts they are added to, so their Qt parents delete them. Routers
 * are held weakly, so a click does nothing once the router is gone.
 */
#include "features/reports/presentation/shared/report_frames.h"

#include "common_widgets/glyph_icon.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "features/reports/domain/report_menu_item.h"
#include "common_widgets/date_filter/report_style.h"
#include "platform/routing/router.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

namespace brix {

namespace {

// QWIDGETSIZE_MAX is Qt's value for no limit. Setting it also lifts the limit left from a larger
// class when the window shrinks to a phone's size.
int reportsFrameMaxWidth(ReportsDeviceType type)
{
    switch (type) {
    case ReportsDeviceType::desktop:
        return 1120;
    case ReportsDeviceType::tablet:
        return 920;
    case ReportsDeviceType::mobile:
        break;
    }
    return QWIDGETSIZE_MAX;
}

int reportsFrameMargin(ReportsDeviceType type)
{
    return type == ReportsDeviceType::desktop ? 28 : type == ReportsDeviceType::tablet ? 20 : 0;
}

}  // namespace

// Width alone decides for desktop, so 1280x400 is a desktop, while 1000x480 is a phone because its
// short side is under 500. An invalid QSize is -1 by -1 and so counts as a phone.
ReportsDeviceType reportsViewportFromSize(const QSize& size)
{
    if (size.width() >= 1200)
        return ReportsDeviceType::desktop;
    if (std::min(size.width(), size.height()) >= 500)
        return ReportsDeviceType::tablet;
    return ReportsDeviceType::mobile;
}

// A widget without a parent is its own window, so a frame built in advance is first classified by
// its own size and corrected at a later resize. A null widget counts as a phone.
ReportsDeviceType reportsViewportOf(const QWidget* widget)
{
    const QWidget* top = widget ? widget->window() : nullptr;
    return reportsViewportFromSize(top ? top->size() : QSize());
}

void exitReportDetail(Router* router)
{
    if (router)
        popOrGo(*router, QStringLiteral("/reports"));
}

// The content's stretch of 1 gives it the whole width until it reaches its maximum; the rest goes
// to the two side stretches, which centres it. In a desktop page 1400 wide, the margins leave
// 1344, the content takes 1120 and 112 remain on either side.
ReportsPageFrame::ReportsPageFrame(QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content), m_row(new QHBoxLayout(this))
{
    setReportsRole(this, "page");
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addStretch(0);
    m_row->addWidget(content, 1);
    m_row->addStretch(0);
    relayout();
}

// From here on the given type replaces the window's; there is no call to go back to following the
// window.
void ReportsPageFrame::setFixedDeviceType(ReportsDeviceType type)
{
    m_fixed = type;
    relayout();
}

void ReportsPageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The type depends on the window and not on this widget's inner layout, so the margins and width
// set here don't change the next answer.
void ReportsPageFrame::relayout()
{
    const ReportsDeviceType type = m_fixed.value_or(reportsViewportOf(this));
    const int margin = reportsFrameMargin(type);
    m_row->setContentsMargins(margin, 0, margin, 0);
    m_content->setMaximumWidth(reportsFrameMaxWidth(type));
}

ReportsSurfaceCard::ReportsSurfaceCard(QWidget* content, QWidget* parent)
    : QWidget(parent), m_card(new QWidget(this)), m_outer(new QVBoxLayout(this))
{
    auto* inner = new QVBoxLayout(m_card);
    // One pixel around the content keeps it off the card's border.
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(content);
    m_outer->addWidget(m_card);
    relayout();
}

void ReportsSurfaceCard::setFixedDeviceType(ReportsDeviceType type)
{
    m_fixed = type;
    relayout();
}

void ReportsSurfaceCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ReportsSurfaceCard::relayout()
{
    const ReportsDeviceType type = m_fixed.value_or(reportsViewportOf(this));
    const char* role = type == ReportsDeviceType::mobile ? "flatCard" : "card";
    // This runs on each resize step, so the role is set just when it changes. On the first call
    // the property is still empty, so the role is set then.
    if (m_card->property("reportsRole").toString() != QLatin1String(role))
        setReportsRole(m_card, role);
    const int bottom = type == ReportsDeviceType::desktop ? 32 : type == ReportsDeviceType::tablet ? 24 : 0;
    m_outer->setContentsMargins(0, 0, 0, bottom);
}

DesktopReportsSplitLayout::DesktopReportsSplitLayout(Router* router, QWidget* content, QString selectedId,
                                                     QWidget* parent)
    : QWidget(parent), m_router(router), m_menu(new QWidget(this))
{
    setReportsRole(this, "page");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_menu->setObjectName(QStringLiteral("reportsSplitMenu"));
    setReportsRole(m_menu, "panel");
    m_menu->setFixedWidth(320);
    auto* menuColumn = new QVBoxLayout(m_menu);
    menuColumn->setContentsMargins(16, 20, 16, 16);
    menuColumn->setSpacing(4);
    menuColumn->addWidget(reportsLabel(QStringLiteral("Báo cáo"), "title", m_menu));
    menuColumn->addSpacing(8);
    // A selectedId that matches no item marks no tile, and showEvent then leaves the keyboard
    // alone.
    for (const ReportMenuItem& item : ReportMenuItem::items()) {
        auto* tile = new QPushButton(m_menu);
        tile->setObjectName(QStringLiteral("reportsSplitTile_") + item.id);
        const bool selected = item.id == selectedId;
        if (selected)
            m_selected = tile;
        setReportsRole(tile, selected ? "tileSelected" : "tile");
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(44);
        auto* tileRow = new QHBoxLayout(tile);
        tileRow->setContentsMargins(12, 6, 12, 6);
        QLabel* label = reportsLabel(item.title, selected ? "accent" : "body", tile);
        // Lets the pointer reach the button below the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        tileRow->addWidget(label, 1);
        // Copied, so the click handler doesn't depend on the menu item it came from.
        const QString route = item.route;
        connect(tile, &QPushButton::clicked, this, [this, route] {
            if (m_router)
                m_router->go(route);
        });
        menuColumn->addWidget(tile);
    }
    menuColumn->addStretch(1);
    row->addWidget(m_menu);
    // The rule becomes a vertical line: 1 wide, with its height limit lifted. It must stay the
    // second item of the row, since relayout() finds it at index 1.
    row->addWidget(reportsRule(this));
    row->itemAt(row->count() - 1)->widget()->setFixedWidth(1);
    row->itemAt(row->count() - 1)->widget()->setMaximumHeight(QWIDGETSIZE_MAX);
    row->addWidget(content, 1);
    relayout();
}

// Tests the pane's own flag; isVisible() would also be false while the page itself isn't on
// screen.
bool DesktopReportsSplitLayout::showsMenu() const
{
    return !m_menu->isHidden();
}

void DesktopReportsSplitLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The page may have been built outside its window, so the type is worked out again now that it is
// shown.
void DesktopReportsSplitLayout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
    if (m_focusPlaced || !m_selected)
        return;
    // Set before the timer fires, so a second show doesn't queue another move of the focus.
    m_focusPlaced = true;
    // The page is new after each tile, and Qt hands the keyboard to the first tile it finds;
    // once that has happened, it goes to the report's own tile unless the report took it.
    QTimer::singleShot(0, this, [this] {
        // On a smaller window the pane is hidden and its tile can't take the keyboard. Focus that
        // lies outside the pane, such as in the report, is left where it is.
        if (!m_selected || !m_selected->isVisible())
            return;
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (focused != m_selected && m_menu->isAncestorOf(focused)))
            m_selected->setFocus(Qt::OtherFocusReason);
    });
}

// The rule is hidden along with the pane, or a line would remain at the content's left edge.
void DesktopReportsSplitLayout::relayout()
{
    const bool desktop = reportsViewportOf(this) == ReportsDeviceType::desktop;
    m_menu->setVisible(desktop);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->itemAt(1)->widget()->setVisible(desktop);
}

// `onFilter` may be empty, and a click then does nothing. The icon is drawn in a theme colour, so
// it is drawn again when the theme changes; with the button as context object, the connections end
// when it is deleted.
QToolButton* reportFilterIconButton(const QString& objectName, std::function<void()> onFilter, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Lọc ngày"));
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(48, 48);
    button->setCursor(Qt::PointingHandCursor);
    const auto paint = [button] {
        button->setIcon(GlyphIcon::icon(Glyph::calendar, AppThemeData::current().colors().primary, 22));
    };
    paint();
    QObject::connect(&ActiveTheme::instance(), &ActiveTheme::changed, button, paint);
    QObject::connect(button, &QToolButton::clicked, button, [onFilter = std::move(onFilter)] {
        if (onFilter)
            onFilter();
    });
    return button;
}

ReportHubScreenShell::ReportHubScreenShell(Router* router, const QString& title, QWidget* body, QWidget* trailing,
                                           QWidget* parent)
    : QWidget(parent), m_router(router)
{
    // Built without a parent; its widgets get one when `inner` takes over the layout further down.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    setReportsRole(header, "bar");
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 4, 8, 4);
    auto* back = new QToolButton(header);
    back->setObjectName(QStringLiteral("reportBackButton"));
    back->setToolTip(QStringLiteral("Quay lại"));
    back->setAutoRaise(true);
    back->setFixedSize(48, 48);
    back->setIconSize(QSize(22, 22));
    back->setCursor(Qt::PointingHandCursor);
    const auto paintBack = [back] {
        back->setIcon(GlyphIcon::icon(Glyph::arrowBack, AppThemeData::current().colors().textPrimary, 22));
    };
    paintBack();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, back, paintBack);
    connect(back, &QToolButton::clicked, this, [this] { exitReportDetail(m_router); });
    headerRow->addWidget(back);
    m_title = reportsLabel(title, "title", header);
    m_title->setObjectName(QStringLiteral("reportTitle"));
    headerRow->addWidget(m_title, 1);
    if (trailing)
        headerRow->addWidget(trailing);
    column->addWidget(header);
    column->addWidget(reportsRule());

    // Wraps the body alone, so the header and its rule stay outside the card. The page frame below
    // then limits them to the same width.
    auto* card = new ReportsSurfaceCard(body);
    column->addWidget(card, 1);

    auto* inner = new QWidget;
    inner->setLayout(column);
    auto* frame = new ReportsPageFrame(inner);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

// Key events come here when the focused child leaves them unhandled, so a child can use Esc for
// itself first. Returning without the base call leaves the event accepted and keeps it from the
// parent.
void ReportHubScreenShell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        exitReportDetail(m_router);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportHubScreenShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool phone = reportsViewportOf(this) == ReportsDeviceType::mobile;
    m_title->setAlignment(phone ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
}

ReportHubWithTabs::ReportHubWithTabs(QWidget* reportTab, QWidget* lookupTab, std::function<void()> onFilter,
                                     QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar), m_pages(new QStackedWidget)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    setReportsRole(bar, "bar");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 4, 0);
    m_tabs->setObjectName(QStringLiteral("reportTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->addTab(QStringLiteral("Báo cáo"));
    m_tabs->addTab(QStringLiteral("Tra cứu"));
    barRow->addWidget(m_tabs, 1);
    barRow->addWidget(reportFilterIconButton(QStringLiteral("reportFilterButton"), std::move(onFilter), bar));
    column->addWidget(bar);
    column->addWidget(reportsRule());
    // The pages are added in tab order because the tab's index serves directly as the page's
    // index: 0 is the report and 1 the lookup.
    m_pages->addWidget(reportTab);
    m_pages->addWidget(lookupTab);
    column->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

int ReportHubWithTabs::currentIndex() const
{
    return m_tabs->currentIndex();
}

// Goes through the tab bar, whose signal moves the pages; setting the stack directly would leave
// the bar on the old tab.
void ReportHubWithTabs::setCurrentIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}

}  // namespace brix
