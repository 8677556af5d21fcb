/*
 * Builds the report menu, its adaptive host, a placeholder page, and the entry screen that opens a
 * report by the id in its route. A menu tile pushes its item's route; the entry screen then reads
 * id, dates and device from the router state and chooses its content once, in the constructor. The
 * adaptive host keeps a desktop and a menu form side by side in a stack and switches between them
 * by size. The ids compared in the entry screen are spelled as in ReportMenuItem::items(), and one
 * without a branch ends at the placeholder.
 */
#include "features/reports/presentation/screens/reports_screens.h"

#include "common_widgets/glyph_icon.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/lifecycle/app_lifecycle_source.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/reports/domain/report_menu_item.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/screens/product_report_screen.h"
#include "features/reports/presentation/screens/revenue_report_screens.h"
#include "features/reports/presentation/screens/topping_report_screen.h"
#include "common_widgets/date_filter/report_style.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screens.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace brix {

namespace {

// The content follows the width of the viewport, so it wraps and scrolls downwards with no
// horizontal bar. The scroll area takes ownership of `content`.
QScrollArea* reportsScrolling(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// The unpaid-orders report places itself beside the menu.
QWidget* buildUnpaidOrderReport(ProviderContainer& container, Router* router, const QString& accountKey,
                                qint64 locationId, bool desktop)
{
    Q_UNUSED(desktop);
    return new UnpaidOrderReportScreen(container, router, accountKey, locationId);
}

}  // namespace

ReportsMenuScreen::ReportsMenuScreen(ReportsDeviceType type, Router* router, QWidget* parent)
    : QWidget(parent), m_router(router)
{
    setObjectName(QStringLiteral("reportsMenuList"));
    // Created without a parent. The widgets added to it get theirs when `inner` takes the layout
    // further down, so until then nothing but the layout refers to them.
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);
    m_heading = reportsLabel(QStringLiteral("Báo cáo"), "title");
    m_heading->setObjectName(QStringLiteral("reportsMenuHeading"));
    m_heading->setContentsMargins(16, 0, 16, 0);
    column->addWidget(m_heading);

    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(8, 8, 8, 8);
    listColumn->setSpacing(0);
    const QList<ReportMenuItem>& items = ReportMenuItem::items();
    for (int i = 0; i < items.size(); ++i) {
        const ReportMenuItem& item = items.at(i);
        // Rules go between tiles: eight items get seven rules, with none above the first.
        if (i > 0)
            listColumn->addWidget(reportsRule());
        auto* tile = new QPushButton;
        tile->setObjectName(QStringLiteral("reportsMenuTile_") + item.id);
        setReportsRole(tile, "tile");
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(52);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 10, 12, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = reportsLabel(item.title, "strong", tile);
        // Mouse events pass through the labels and the chevron to the button beneath, which makes
        // the whole tile clickable.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        QLabel* description = reportsLabel(item.description, "caption", tile);
        description->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Kept so that setDeviceType() can show or hide the descriptions later without rebuilding
        // the tiles.
        m_descriptions.append(description);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(tile);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A pixmap keeps the colours it was drawn with, so it is painted once now and again
        // whenever the theme changes. With the chevron as the connection's context object, the
        // connection ends with the label and the captured pointer isn't used after that.
        const auto paint = [chevron] {
            chevron->setPixmap(GlyphIcon::pixmap(Glyph::chevronRight, AppThemeData::current().colors().textSecondary, 20));
        };
        paint();
        connect(&ActiveTheme::instance(), &ActiveTheme::changed, chevron, paint);
        row->addWidget(chevron);
        // The tile grows with its wrapped texts.
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        const QString route = item.route;
        connect(tile, &QPushButton::clicked, this, [this, route] {
            if (!m_router)
                return;
            // Router and location are parameters, not captures: parameters are copied into the
            // coroutine's frame, while captures would sit in this lambda object, which is gone
            // when the click handler returns and the push may still be waiting. The QPointer
            // becomes null if the router is destroyed, hence the second check inside.
            auto pushing = [](QPointer<Router> router, QString location) -> QCoro::Task<> {
                if (!router)
                    co_return;
                auto pushed = router->push(location);
                co_await pushed;
            };
            // The handler can't wait for the push, so the task is detached and runs on by itself.
            async::detach(pushing(m_router, route), QStringLiteral("ReportsMenuScreen: open ") + route);
        });
        listColumn->addWidget(tile);
    }
    m_card = new ReportsSurfaceCard(list);
    column->addWidget(m_card);
    column->addStretch(1);
    // Taking the layout makes `inner` the parent of the heading and the card. The frame is then
    // built around it and goes into the scroll area.
    auto* inner = new QWidget;
    inner->setLayout(column);
    m_frame = new ReportsPageFrame(inner);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(reportsScrolling(m_frame));
    // Has to come last, since it uses the heading, the descriptions, the frame and the card.
    setDeviceType(type);
}

// A phone shows the tiles with their titles alone; other types also get the heading and the
// descriptions. It can be called again at any later time, as it changes visibility and passes the
// type on to the frame and the card without creating anything.
void ReportsMenuScreen::setDeviceType(ReportsDeviceType type)
{
    const bool phone = type == ReportsDeviceType::mobile;
    m_heading->setVisible(!phone);
    for (QLabel* description : m_descriptions)
        description->setVisible(!phone);
    m_frame->setFixedDeviceType(type);
    m_card->setFixedDeviceType(type);
}

// Both forms are created up front and live as long as the screen, so switching between them builds
// nothing and loses no state. The menu starts out as mobile, and pick() gives it the proper type
// when it is the form to show.
AdaptiveReportsMenuScreen::AdaptiveReportsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_forms(new QStackedWidget)
{
    Q_UNUSED(container);
    setObjectName(QStringLiteral("adaptiveReportsMenuScreen"));
    applyReportsStyle(this);
    auto* hint = new QWidget;
    setReportsRole(hint, "panel");
    auto* hintColumn = new QVBoxLayout(hint);
    QLabel* text = reportsLabel(QStringLiteral("Chon bao cao o ben trai"), "caption");
    text->setAlignment(Qt::AlignCenter);
    hintColumn->addWidget(text);
    // The hint fills the place beside the menu as long as no report is open.
    m_desktop = new DesktopReportsSplitLayout(router, hint);
    m_desktop->setObjectName(QStringLiteral("desktopReportsMenu"));
    m_menu = new ReportsMenuScreen(ReportsDeviceType::mobile, router);
    m_forms->addWidget(m_desktop);
    m_forms->addWidget(m_menu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_forms);
    // Needs both forms in the stack, so it comes after they have been added.
    pick();
}

void AdaptiveReportsMenuScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pick();
}

// The size known at construction needn't be the one the screen is shown with, so the choice is
// made again here as well as on each resize.
void AdaptiveReportsMenuScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pick();
}

// Chooses the form for the current viewport. The desktop form has one look; the menu serves all
// other types and is told which one applies.
void AdaptiveReportsMenuScreen::pick()
{
    m_type = reportsViewportOf(this);
    if (m_type == ReportsDeviceType::desktop) {
        m_forms->setCurrentWidget(m_desktop);
    } else {
        // Set before the menu is brought to the front, so it doesn't appear in the look of the
        // previous type.
        m_menu->setDeviceType(m_type);
        m_forms->setCurrentWidget(m_menu);
    }
}

// Takes title and description from the menu entry of `reportId`. An id that isn't in the menu gets
// a general title and text, so the page can be opened for any id.
ReportCategoryPlaceholderScreen::ReportCategoryPlaceholderScreen(Router* router, const QString& reportId,
                                                                 bool showBackButton, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportCategoryPlaceholder"));
    applyReportsStyle(this);
    const std::optional<ReportMenuItem> item = findReportMenuItem(reportId);
    const QString title = item ? item->title : QStringLiteral("Báo cáo");
    const QString description =
        item ? item->description : QStringLiteral("Mục báo cáo này đang được hoàn thiện và sẽ sớm có dữ liệu chi tiết.");

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    if (showBackButton) {
        auto* back = new QToolButton;
        // Set only when the button is wanted; resizeEvent() tests it before touching the button.
        m_back = back;
        back->setObjectName(QStringLiteral("reportPlaceholderBack"));
        back->setToolTip(QStringLiteral("Quay lại"));
        back->setAutoRaise(true);
        back->setFixedSize(48, 48);
        back->setIcon(GlyphIcon::icon(Glyph::arrowBack, AppThemeData::current().colors().textPrimary, 22));
        // Becomes null when the router is destroyed, so a late click hands on a null pointer and
        // not a dangling one.
        QPointer<Router> guard(router);
        connect(back, &QToolButton::clicked, this, [guard] { exitReportDetail(guard); });
        header->addWidget(back);
    }
    QLabel* titleLabel = reportsLabel(title, "title");
    titleLabel->setObjectName(QStringLiteral("reportPlaceholderTitle"));
    header->addWidget(titleLabel, 1);
    column->addLayout(header);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(24, 24, 24, 24);
    bodyColumn->setSpacing(12);
    // A square of 56 pixels with the 28 pixel glyph in its centre, on the theme's container
    // colour.
    auto* icon = new QLabel;
    icon->setFixedSize(56, 56);
    icon->setAlignment(Qt::AlignCenter);
    const AppColors colors = AppThemeData::current().colors();
    icon->setPixmap(GlyphIcon::pixmap(Glyph::barChart, colors.primary, 28));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                            .arg(QtThemeStyle::css(colors.primaryContainer)));
    bodyColumn->addWidget(icon);
    bodyColumn->addWidget(reportsLabel(title + QStringLiteral(" đang được hoàn thiện"), "heading"));
    bodyColumn->addWidget(reportsLabel(description, "body"));
    bodyColumn->addWidget(reportsLabel(
        QStringLiteral("Phần UI đã được tách sẵn theo mobile, tablet và desktop. Khi nối dữ liệu thật, chỉ cần đặt "
                       "controller/provider/datasource ở lớp shared là có thể dùng lại cho toàn bộ các layout."),
        "caption"));
    column->addWidget(new ReportsSurfaceCard(body));
    column->addStretch(1);
    // The finished column is handed to `inner`, which becomes the parent of the header's and the
    // card's widgets.
    auto* inner = new QWidget;
    inner->setLayout(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(reportsScrolling(new ReportsPageFrame(inner)));
}

void ReportCategoryPlaceholderScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Beside the desktop menu the way back is the menu itself.
    if (m_back)
        m_back->setVisible(reportsViewportOf(this) != ReportsDeviceType::desktop);
}

// Reads a "year-month-day" text. Missing or empty text, a number of parts other than three, or a
// part that isn't an integer gives nothing, and the caller then uses its own default.
std::optional<QDate> parseReportQueryDate(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QStringList parts = text->split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Month and day are added as offsets from 1 January, so values past the end roll over instead
    // of failing. "2024-02-30" goes to 1 February and then 29 days on, to 1 March 2024;
    // "2023-13-01" becomes 1 January 2024.
    const QDate date = QDate(numbers[0], 1, 1).addMonths(numbers[1] - 1).addDays(numbers[2] - 1);
    // QDate has no year 0, so "0-1-1" starts from an invalid date, which the additions leave
    // invalid.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Fills in what the address leaves out. The current day is a parameter, so the dates depend on the
// arguments alone.
ReportEntryQuery readReportEntryQuery(const std::optional<QString>& from, const std::optional<QString>& to,
                                      const std::optional<QString>& device, const QDate& today)
{
    ReportEntryQuery query;
    query.from = parseReportQueryDate(from).value_or(today);
    // Falls back to the start just found, so it must come after it: with only from=2024-05-01 the
    // range is that single day, and with neither date it is today.
    query.to = parseReportQueryDate(to).value_or(query.from);
    query.scope = reportDeviceScopeFromQuery(device);
    return query;
}

// Decides on the content once, from the route it was opened with; a different report needs a new
// screen. Invoices and a missing session return early, so the code below them can count on a
// complete session.
ReportDetailEntryScreen::ReportDetailEntryScreen(ProviderContainer& container, const RouterState& state, QWidget* parent)
    : QWidget(parent), m_reportId(state.pathParameter(QStringLiteral("reportId")))
{
    setObjectName(QStringLiteral("reportDetailEntryScreen"));
    applyReportsStyle(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Router* router = state.router;
    const bool desktop = reportsViewportOf(parent) == ReportsDeviceType::desktop;
    Q_UNUSED(desktop);

    // Invoices open the sales history beside the menu. That screen gets the router state itself,
    // and neither the reload hook nor the session values below are set up for it.
    if (m_reportId == QStringLiteral("invoices")) {
        QWidget* hub = new AdaptiveSalesHistoryScreen(container, state);
        m_content = new DesktopReportsSplitLayout(router, hub, m_reportId);
        layout->addWidget(m_content);
        return;
    }
    // The lambda holds a plain pointer, so the container has to outlive this screen. Both families
    // are invalidated as a whole, for all ranges and filters and not just the ones on show.
    ProviderContainer* figures = &container;
    reloadOnForegroundReturn(this, [figures] {
        figures->invalidate(reportInvoicesProvider);
        figures->invalidate(reportLookupProvider);
    });

    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    // All three conditions are needed: the account key and the location id are taken from the
    // session right below, and reading an empty optional there would be undefined.
    if (!session || session->config.id.isEmpty() || !session->config.locationId) {
        auto* message = reportsLabel(QStringLiteral("Không thể tải thông tin phiên làm việc"), "body");
        message->setObjectName(QStringLiteral("reportSessionMissing"));
        message->setAlignment(Qt::AlignCenter);
        m_content = message;
        layout->addWidget(m_content);
        return;
    }
    // Copied out of the session, which is a local of this constructor; the report screens get the
    // values and not the session.
    const QString accountKey = session->config.id;
    const qint64 locationId = *session->config.locationId;
    // Reads the range and the device scope from the address, with today as the default day.
    const ReportEntryQuery query =
        readReportEntryQuery(state.queryParameter(QStringLiteral("from")), state.queryParameter(QStringLiteral("to")),
                             state.queryParameter(QStringLiteral("device")), QDate::currentDate());
    const QString& id = m_reportId;
    // The unpaid orders get neither dates nor scope, while the other reports start with the range
    // from the address. An id that matches no branch is shown as a placeholder with a back button,
    // set beside the menu.
    if (id == QStringLiteral("unpaid-orders"))
        m_content = buildUnpaidOrderReport(container, router, accountKey, locationId, desktop);
    else if (id == QStringLiteral("products"))
        m_content = new ProductReportScreen(container, router, accountKey, locationId, query.from, query.to, query.scope);
    else if (id == QStringLiteral("topping"))
        m_content = new ToppingReportScreen(container, router, accountKey, locationId, query.from, query.to, query.scope);
    else if (id == QStringLiteral("staff"))
        m_content = new StaffReportScreen(container, router, accountKey, locationId, query.from, query.to, query.scope);
    else if (id == QStringLiteral("customers"))
        m_content = new CustomersReportScreen(container, router, accountKey, locationId, query.from, query.to, query.scope);
    else if (id == QStringLiteral("tax"))
        m_content = new TaxReportScreen(container, router, accountKey, locationId, query.from, query.to, query.scope);
    else if (id == QStringLiteral("payment-methods"))
        m_content = new PaymentMethodsReportScreen(container, router, accountKey, locationId, query.from, query.to,
                                                   query.scope);
    else
        m_content = new DesktopReportsSplitLayout(router, new ReportCategoryPlaceholderScreen(router, id, true), id);
    // Each branch above has set m_content by now; the two early returns added theirs to the layout
    // themselves.
    layout->addWidget(m_content);
}

}  // namespace brix
