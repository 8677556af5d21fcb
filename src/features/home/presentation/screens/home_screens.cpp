#include "features/home/presentation/screens/home_screens.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/account/session_providers.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/home/presentation/dashboard/overview_desktop_dashboard.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "localization/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

// A page that can always be scrolled, around centred content.
QScrollArea* homeScrollingPage(const QString& name, QWidget* content, int minimumHeight)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(content, 0, Qt::AlignHCenter);
    column->addStretch(1);
    page->setMinimumHeight(minimumHeight);
    scroll->setWidget(page);
    return scroll;
}

}  // namespace

HomeScreen::HomeScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_pages(new QStackedWidget(this)),
      m_refreshButton(new QToolButton(this)), m_refreshRing(new ProgressRing(20, 2.5, m_refreshButton)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("homeScreen"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#homeScreen { background: %1; }").arg(QtThemeStyle::css(colors.scaffoldBackground)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    auto* ring = new ProgressRing(36, 3.5);
    ring->setColor(colors.primary);
    m_loading = homeScrollingPage(QStringLiteral("homeLoading"), ring, 300);

    auto* errorBox = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorBox);
    errorColumn->setSpacing(0);
    auto* icon = new QLabel(errorBox);
    icon->setPixmap(GlyphIcon::pixmap(Glyph::info, colors.error, 48));
    icon->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(icon);
    errorColumn->addSpacing(12);
    m_errorText = new QLabel(errorBox);
    m_errorText->setObjectName(QStringLiteral("homeErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    applyTextStyle(m_errorText, theme.bodyStyle());
    errorColumn->addWidget(m_errorText);
    errorColumn->addSpacing(16);
    auto* retry = new QToolButton(errorBox);
    retry->setObjectName(QStringLiteral("homeRetryButton"));
    retry->setIcon(GlyphIcon::icon(Glyph::refresh, colors.primary, 22));
    retry->setIconSize(QSize(22, 22));
    retry->setFixedSize(44, 44);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QToolButton#homeRetryButton { background: %1; border-radius: 22px; }")
                             .arg(QtThemeStyle::css(colors.primaryContainer)));
    connect(retry, &QToolButton::clicked, this, [this] { refresh(); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    m_retry = retry;
    m_error = homeScrollingPage(QStringLiteral("homeError"), errorBox, 300);

    m_dashboard = new OverviewDesktopDashboard(container);
    m_dashboard->onOpenSalesHistory = [this] { push(homeSalesHistoryLocation(m_container.read(overviewDateRangeProvider))); };
    m_dashboard->onOpenUnpaidOrders = [this] { push(QStringLiteral("/unpaid-orders")); };
    m_dashboard->onOpenProductReport = [this] { push(homeProductReportLocation(m_container.read(overviewDateRangeProvider))); };
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_error);
    m_pages->addWidget(m_dashboard);

    m_refreshButton->setObjectName(QStringLiteral("homeRefreshButton"));
    m_refreshButton->setToolTip(QStringLiteral("Làm mới tổng quan"));
    m_refreshButton->setIcon(GlyphIcon::icon(Glyph::refresh, colors.onPrimary, 24));
    m_refreshButton->setIconSize(QSize(24, 24));
    m_refreshButton->setFixedSize(56, 56);
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    m_refreshButton->setStyleSheet(QStringLiteral("QToolButton#homeRefreshButton { background: %1; border-radius: 28px; }"
                                                  "QToolButton#homeRefreshButton:disabled { background: %2; }")
                                       .arg(QtThemeStyle::css(colors.primary),
                                            QtThemeStyle::css(QtThemeStyle::over(colors.primary, QColor(255, 255, 255, 90)))));
    m_refreshRing->setColor(colors.onPrimary);
    m_refreshRing->move(18, 18);
    m_refreshRing->hide();
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { refresh(); });

    connect(&AppLifecycleSource::instance(), &AppLifecycleSource::stateChanged, this, [this](AppLifecycleState state) {
        if (m_lifecycle.onState(state))
            refresh();
    });
    m_consumer.renderNow();
}

void HomeScreen::refresh()
{
    auto controller = m_container.notifier(overviewControllerProvider);
    async::detach(controller->refresh(), QStringLiteral("HomeScreen: refresh"));
}

void HomeScreen::push(const QString& location)
{
    if (!m_router)
        return;
    auto pushing = [](QPointer<Router> router, QString location) -> QCoro::Task<> {
        if (!router)
            co_return;
        auto pushed = router->push(location);
        co_await pushed;
    };
    async::detach(pushing(QPointer<Router>(m_router), location), QStringLiteral("HomeScreen: open ") + location);
}

void HomeScreen::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    const AsyncValue<std::optional<UserAccount>> account = m_consumer.watch(activeAccountProvider);
    const AsyncValue<OverviewSnapshot> overview = m_consumer.watch(overviewControllerProvider);
    const QString errorWord = texts({"Lỗi", "Error"}) + QStringLiteral(": ");
    if (account.isLoading() && !account.hasValue()) {
        m_pages->setCurrentWidget(m_loading);
    } else if (account.hasError() && !account.hasValue()) {
        m_errorText->setText(errorWord + account.errorMessage());
        m_retry->hide();
        m_pages->setCurrentWidget(m_error);
    } else if (overview.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
    } else if (overview.hasError()) {
        m_errorText->setText(errorWord + overview.errorMessage());
        m_retry->show();
        m_retry->setToolTip(texts({"Đang tải...", "Loading..."}));
        m_pages->setCurrentWidget(m_error);
    } else if (const OverviewSnapshot* snapshot = overview.valueOrNull()) {
        m_dashboard->setSnapshot(*snapshot);
        m_pages->setCurrentWidget(m_dashboard);
    }
    m_refreshButton->setEnabled(!overview.isLoading());
    m_refreshRing->setVisible(overview.isLoading());
    m_refreshButton->setIcon(overview.isLoading() ? QIcon()
                                                  : GlyphIcon::icon(Glyph::refresh, AppThemeData::current().colors().onPrimary, 24));
    placeRefreshButton();
}

void HomeScreen::placeRefreshButton()
{
    const QWidget* top = window();
    m_refreshButton->setVisible(homeShowsRefreshButton(top ? top->size() : size()));
    m_refreshButton->move(width() - 20 - m_refreshButton->width(), height() - 20 - m_refreshButton->height());
    m_refreshButton->raise();
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRefreshButton();
}

UnpaidOrdersScreen::UnpaidOrdersScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("unpaidOrdersScreen"), {"Đơn hàng chưa thanh toán", "Unpaid orders"}, parent)
{
}

}  // namespace brix
