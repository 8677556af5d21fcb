/*
 * Shows the top bar: a leading button, a title, and buttons for the period, theme and settings.
 * The constructor builds the widgets once; render() then derives colours, icons, title and
 * visibility from the router's path, the active theme, the language and the bar's width. Location
 * and theme signals schedule a render, while a resize renders at once. The title area is a stack
 * of two pages, a two-line overview title for "/home" and a plain title that shortens itself for
 * other paths.
 */
#include "app/layouts/global_app_bar.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/theme_switcher.h"
#include "core/desktop/desktop_window_providers.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "common_widgets/date_filter/overview_date_range_provider.h"
#include "features/home/presentation/widgets/overview_period_sheet.h"
#include "features/reports/domain/report_menu_item.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/desktop/custom_title_bar.h"
#include "platform/routing/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>

namespace brix {

namespace {

constexpr TextPair menuTooltip{"Trình đơn", "Menu"};
constexpr TextPair backTooltip{"Quay lại", "Back"};
constexpr TextPair periodTooltip{"Lọc kỳ", "Filter period"};
constexpr TextPair settingsTooltip{"Cài đặt", "Settings"};
constexpr TextPair overviewText{"Tổng quan", "Overview"};

constexpr int periodButtonBelow = 980;

// Report titles outlive every bar: the menu is a constant list.
const QList<QByteArray>& reportTitles()
{
    // Built once, at the first call, in the order of the menu items, so index i here belongs to
    // item i there. appBarTitle passes on raw pointers into these arrays; a temporary from
    // toUtf8() would be gone at the end of its statement.
    static const QList<QByteArray> titles = [] {
        QList<QByteArray> list;
        for (const ReportMenuItem& item : ReportMenuItem::items())
            list << item.title.toUtf8();
        return list;
    }();
    return titles;
}

QToolButton* iconButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

std::optional<TextPair> appBarTitle(const QString& path)
{
    static const QList<std::pair<QString, TextPair>> titles{
        {QStringLiteral("/home/settings"), {"Cài đặt", "Settings"}},
        {QStringLiteral("/products"), {"Sản phẩm", "Products"}},
        {QStringLiteral("/products/all"), {"Tất cả sản phẩm", "All products"}},
        {QStringLiteral("/customers"), {"Khách hàng", "Customers"}},
        {QStringLiteral("/customers/all"), {"Tất cả khách hàng", "All customers"}},
        {QStringLiteral("/customers/groups"), {"Nhóm khách hàng", "Customer groups"}},
        {QStringLiteral("/unpaid-orders"), {"Đơn hàng chưa thanh toán", "Unpaid orders"}},
        {QStringLiteral("/reports"), {"Báo cáo", "Reports"}},
    };
    // Routes must match exactly, so "/products/all" needs its own row and does not inherit the
    // title of "/products". This table is searched before the reports and wins if both hold a
    // route.
    for (const auto& [route, title] : titles)
        if (route == path)
            return title;
    const QList<ReportMenuItem>& reports = ReportMenuItem::items();
    for (qsizetype i = 0; i < reports.size(); ++i)
        if (reports.at(i).route == path)
            return TextPair::same(reportTitles().at(i).constData());
    return std::nullopt;
}

bool showsPeriodButton(const QString& path, int windowWidth)
{
    // The limit itself is excluded: on "/home" a width of 979 shows the button and 980 hides it.
    return path == QStringLiteral("/home") && windowWidth < periodButtonBelow;
}

HomeOverviewTitle::HomeOverviewTitle(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_period(new QLabel(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("homeOverviewTitle"));
    // Mouse events pass through the title and its labels to the widget beneath, as they do for the
    // title stack in the bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setObjectName(QStringLiteral("homeOverviewTitleText"));
    m_period->setObjectName(QStringLiteral("homeOverviewPeriod"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(15);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QFont periodFont = m_period->font();
    periodFont.setPointSizeF(11);
    periodFont.setWeight(QFont::Normal);
    m_period->setFont(periodFont);
    for (QLabel* label : {m_title, m_period})
        label->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Equal stretches above and below keep the two lines together in the vertical middle.
    column->addStretch(1);
    column->addWidget(m_title);
    column->addWidget(m_period);
    column->addStretch(1);
    m_consumer.renderNow();
}

void HomeOverviewTitle::setForeground(const QColor& color)
{
    m_foreground = color;
    QColor faded = color;
    // The period line is fainter in proportion to the given colour: an alpha of 1.0 becomes 0.72
    // and 0.5 becomes 0.36. HexArgb carries that alpha into the style sheet; the plain colour name
    // would lose it.
    faded.setAlphaF(0.72 * color.alphaF());
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    m_period->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(faded.name(QColor::HexArgb)));
}

void HomeOverviewTitle::render()
{
    // The subtitle needs the locale as well as the texts, so both come from one watched value and
    // cannot disagree.
    const Locale locale = m_consumer.watch(currentLocaleProvider);
    const AppLocalizations& texts = lookupAppLocalizations(locale);
    m_title->setText(texts(overviewText));
    m_period->setText(overviewBarDateSubtitle(texts, m_consumer.watch(overviewDateRangeProvider), locale));
}

int GlobalAppBar::barHeight()
{
    // The theme, its bar section and the height may each be absent, and any gap leads to the
    // default below. A fractional height is rounded to whole pixels, so 55.5 gives 56.
    const auto theme = ActiveTheme::instance().data();
    if (theme && theme->appBarTheme && theme->appBarTheme->toolbarHeight)
        return qRound(*theme->appBarTheme->toolbarHeight);
    return 48;
}

// The page title, elided only when it does not fit: measured with the font it is painted
// in and against its own width, again whenever either changes (the bar's layout settles
// after the bar itself was resized, and a style sheet may change the font).
class AppBarTitleLabel final : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString& text)
    {
        // text() may return the shortened form, so the whole title is also kept as a property that
        // can be read from outside.
        setProperty("fullText", text);
        m_fullText = text;
        refit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }
    void changeEvent(QEvent* event) override
    {
        // The base class handles the change first, so refit() measures with the new font.
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            refit();
    }

private:
    void refit()
    {
        // Space inside the margins, held at zero so a very narrow label does not pass a negative
        // width on. With 100 pixels of room, a title 100 wide stays whole and one 120 wide ends in
        // an ellipsis.
        const int room = qMax(0, contentsRect().width());
        const QFontMetrics metrics(font());
        const QString shown = metrics.horizontalAdvance(m_fullText) <= room
                                  ? m_fullText
                                  : metrics.elidedText(m_fullText, Qt::ElideRight, room);
        // Setting a label's text can ask for a new layout, and a layout can resize the label and
        // lead back here. Skipping an unchanged text lets that circle come to rest.
        if (text() != shown)
            setText(shown);
    }

    // Kept whole so that a shortened title can grow back when the bar widens.
    QString m_fullText;
};

GlobalAppBar::GlobalAppBar(ProviderContainer& container, Router* router, std::function<void()> openDrawer,
                           std::function<void()> openThemeSettings, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_openDrawer(std::move(openDrawer)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("globalAppBar"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("appBarRow"));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);

    m_leading = iconButton(QStringLiteral("appBarLeadingButton"), content);
    connect(m_leading, &QToolButton::clicked, this, [this] { leadingPressed(); });

    m_titles = new QStackedWidget(content);
    m_titles->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = new AppBarTitleLabel(m_titles);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(16);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setMinimumWidth(0);
    // With its size hint ignored, a long title cannot force the bar wider; it takes the room it is
    // given and shortens itself.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_overviewTitle = new HomeOverviewTitle(container, m_titles);
    m_titles->addWidget(m_title);
    m_titles->addWidget(m_overviewTitle);

    m_period = iconButton(QStringLiteral("appBarPeriodButton"), content);
    connect(m_period, &QToolButton::clicked, this, [this] {
        // The sheet runs as a detached task, so the click handler returns without waiting for it
        // to be closed.
        brix::async::detach(showOverviewPeriodSheet(this, m_container), QStringLiteral("overview period sheet"));
    });
    m_themeSwitcher = new ThemeSwitcher(container, std::move(openThemeSettings), content);
    m_settings = iconButton(QStringLiteral("appBarSettingsButton"), content);
    connect(m_settings, &QToolButton::clicked, this, [this] {
        if (m_router)
            m_router->go(QStringLiteral("/home/settings"));
    });

    row->addWidget(m_leading);
    // The stretch gives the titles whatever width the fixed-size buttons leave over.
    row->addWidget(m_titles, 1);
    row->addWidget(m_period);
    row->addSpacing(4);
    row->addWidget(m_themeSwitcher);
    row->addSpacing(4);
    row->addWidget(m_settings);

    m_titleBar = new CustomTitleBar(content, container.read(windowManagerProvider).get(), this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 1);  // the bottom border
    fill->addWidget(m_titleBar);

    // Neither the path nor the active theme is read through a watched provider, so both signals
    // ask for a render themselves.
    if (m_router)
        connect(m_router, &Router::locationChanged, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // render() uses the buttons, both titles and the title bar, so the first run has to wait until
    // they exist.
    m_consumer.renderNow();
}

void GlobalAppBar::leadingPressed()
{
    if (!m_router)
        return;
    // Follows the mode set by the last render, so a press does what the visible icon shows.
    // Without a drawer callback the menu button does nothing.
    if (m_backMode)
        popOrGo(*m_router, QStringLiteral("/home"));
    else if (m_openDrawer)
        m_openDrawer();
}

void GlobalAppBar::render()
{
    const AppLocalizations& texts = l10n(m_consumer);
    const QString path = m_router ? m_router->state().path : QString();
    const AppThemeData theme = AppThemeData::current();
    const ThemeData* data = theme.themeData();
    const AppColors colors = theme.colors();
    const std::optional<AppBarThemeData> barTheme = data ? data->appBarTheme : std::nullopt;

    // An invalid theme colour counts as missing and gives way to the surface colour. The alpha set
    // next replaces any the theme colour had.
    m_background = barTheme && barTheme->backgroundColor.isValid() ? barTheme->backgroundColor : colors.surface;
    m_background.setAlphaF(0.95);
    const QColor foreground =
        barTheme && barTheme->foregroundColor.isValid() ? barTheme->foregroundColor : colors.textPrimary;
    m_border = colors.border;
    m_titleBar->setBackgroundColor(m_background);
    // The extra pixel is the border's row: a bar height of 48 makes the widget 49 high.
    setFixedHeight(barHeight() + 1);

    // Just this path gets the back arrow; elsewhere the leading button opens the drawer.
    m_backMode = path == QStringLiteral("/unpaid-orders");
    m_leading->setIcon(GlyphIcon::icon(m_backMode ? Glyph::arrowBack : Glyph::menu, foreground, 22));
    m_leading->setToolTip(texts(m_backMode ? backTooltip : menuTooltip));
    m_leading->setProperty("back", m_backMode);

    if (path == QStringLiteral("/home")) {
        m_overviewTitle->setForeground(foreground);
        m_titles->setCurrentWidget(m_overviewTitle);
    } else {
        const std::optional<TextPair> title = appBarTitle(path);
        // A path without a title shows an empty text, which also clears the title of the page
        // before.
        const QString text = title ? texts(*title) : QString();
        m_title->setFullText(text);
        // The new style sheet may alter the font, and the label then measures its title again by
        // itself through changeEvent().
        m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(foreground.name()));
        m_titles->setCurrentWidget(m_title);
    }

    // The bar's own width serves as the window width here, which is why a resize has to render
    // again.
    m_period->setVisible(showsPeriodButton(path, width()));
    m_period->setIcon(GlyphIcon::icon(Glyph::calendar, foreground, 22));
    m_period->setToolTip(texts(periodTooltip));
    m_settings->setIcon(GlyphIcon::icon(Glyph::settings, foreground, 22));
    m_settings->setToolTip(texts(settingsTooltip));
    // The border colour is used in paintEvent(), so a theme change that leaves the size alone
    // still needs this repaint.
    update();
}

// Renders at once so the period button matches the new width. The render sets the same fixed
// height again while the theme is unchanged, so it causes no further resize.
void GlobalAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_consumer.renderNow();
}

void GlobalAppBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Fills the last pixel row, which the layout's bottom margin keeps free of the title bar; at a
    // height of 49 that is y = 48.
    p.fillRect(QRect(0, height() - 1, width(), 1), m_border);
}

}  // namespace brix
