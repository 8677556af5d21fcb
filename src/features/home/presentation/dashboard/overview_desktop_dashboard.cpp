/*
 * Builds the overview page as a scroll area: period tabs, metric cards, revenue by hour, activity,
 * payments and best sellers. A new snapshot, a theme change or crossing the width limit requests a
 * render, and render() makes a whole new page from m_snapshot and the date providers. Only the
 * chart and the tab bar live on across pages, so rebuild() takes them out of the old page before
 * that is deleted. User actions leave through callbacks, except a period choice, which is written
 * to the providers and comes back as a render.
 */
#include "features/home/presentation/dashboard/overview_desktop_dashboard.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/clock_provider.h"
#include "core/utils/number_formatter.h"
#include "features/home/presentation/dashboard/hourly_revenue_chart_view.h"
#include "features/home/presentation/dashboard/overview_dashboard_rows.h"
#include "common_widgets/date_filter/overview_texts.h"
#include "features/home/presentation/providers/overview_date_presets.h"
#include "features/home/presentation/widgets/overview_custom_date_range_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace brix {

namespace texts = overview_texts;

namespace {

// At 980 and above the tabs show, the cards stand side by side and the panels pair up; below that
// everything is one column.
constexpr int kDashboardWideFrom = 980;
constexpr int kDashboardMaxWidth = 1420;

QColor dashboardTint(const QColor& color, double alpha)
{
    // Replaces the colour's own alpha instead of scaling it; the argument is a copy, so the
    // theme's colour is untouched.
    QColor tint = color;
    tint.setAlphaF(alpha);
    return tint;
}

QLabel* dashboardText(const QString& text, const TextStyle& style, QWidget* parent, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    applyTextStyle(label, style);
    return label;
}

// A panel: surface, rounded, thin border.
QFrame* dashboardPanel(const QString& name, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    // The rule is bound to the object name, so the border does not spread to the labels and frames
    // inside the panel.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                             .arg(name, QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.borderVariant))
                             .arg(int(theme.radius().lg)));
    return panel;
}

// A panel's title row: title (and subtitle) on the left, `trailing` on the right.
QHBoxLayout* dashboardPanelTitle(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    auto* row = new QHBoxLayout;
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(dashboardText(title, theme.typo().titleMedium.withColor(theme.colors().textPrimary).withWeight(700), parent));
    if (!subtitle.isEmpty())
        column->addWidget(dashboardText(subtitle, theme.captionStyle(), parent));
    // The stretch gives the titles all spare width, which pushes `trailing` to the right edge.
    row->addLayout(column, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignTop | Qt::AlignRight);
    // The row has no parent layout yet; the caller must add it to one. The labels already belong
    // to `parent`.
    return row;
}

QLabel* dashboardIconBox(Glyph glyph, const QColor& accent, int size, QWidget* parent)
{
    auto* box = new QLabel(parent);
    box->setFixedSize(size, size);
    box->setAlignment(Qt::AlignCenter);
    // The glyph takes half the box and the corner a quarter: a 42 box has a 21 glyph and a radius
    // of 10.
    box->setPixmap(GlyphIcon::pixmap(glyph, accent, size / 2));
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; border: none;")
                           .arg(QtThemeStyle::css(dashboardTint(accent, 0.14)))
                           .arg(size / 4));
    return box;
}

// The bar under a payment line: rounded, its filled part from the left.
class OverviewPaymentBar : public QWidget {
public:
    OverviewPaymentBar(double fraction, const QColor& accent, QWidget* parent)
        : QWidget(parent), m_fraction(fraction), m_accent(accent)
    {
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(dashboardTint(m_accent, 0.14));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        if (m_fraction > 0) {
            p.setBrush(m_accent);
            // The filled part is at least 8 wide, twice the corner radius, so a tiny share still
            // shows as a full dot. A fraction of 0 draws just the pale track.
            p.drawRoundedRect(QRectF(0, 0, std::max(8.0, width() * m_fraction), height()), 4, 4);
        }
    }

private:
    double m_fraction;
    QColor m_accent;
};

QString overviewPresetName(OverviewDatePreset preset)
{
    // Keeps what follows the first dot of the preset's text; the tabs use it as the end of their
    // object names.
    return overviewDatePresetText(preset).section(QLatin1Char('.'), 1);
}

}  // namespace

// One period tab: its label, and under it a bar 3 high in the selection colour, 7 per
// character of the label plus 8 wide when chosen, growing or shrinking over 180 ms.
class OverviewDateTab : public QPushButton {
public:
    OverviewDateTab(const QString& name, QWidget* parent) : QPushButton(parent), m_grow(new QVariantAnimation(this))
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        m_grow->setDuration(180);
        m_grow->setEasingCurve(QEasingCurve::OutCubic);
        // Each animation step stores the current width and repaints; paintEvent() reads nothing
        // else of the animation.
        connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_underline = value.toDouble();
            update();
        });
    }

    void setTab(const QString& label, bool selected)
    {
        // Compared before text and selection are overwritten, so that the style sheet is set again
        // only for a real change.
        const bool changed = label != text() || selected != m_selected;
        setText(label);
        m_selected = selected;
        setProperty("selected", selected);
        if (changed)
            applyTheme();
        // A chosen label of 5 characters aims at 43, an unchosen one at 0.
        const double target = selected ? 7.0 * label.size() + 8 : 0;
        // A repeated call with the same target must not restart a running animation. The property
        // check lets the very first call through even for an unchosen tab, whose target of 0
        // equals the initial m_target.
        if (target == m_target && property("underlineTarget").isValid())
            return;
        m_target = target;
        setProperty("underlineTarget", target);
        m_grow->stop();
        // Starts from the width shown now, so a change in the middle of an animation turns round
        // without a jump.
        m_grow->setStartValue(m_underline);
        m_grow->setEndValue(target);
        m_grow->start();
    }
    void applyTheme()
    {
        const AppColors colors = AppThemeData::current().colors();
        // Bound to the object name. The colours are read from the current theme on each call, so
        // the call has to be repeated after a theme change.
        setStyleSheet(QStringLiteral("QPushButton#%1 { background: transparent; border: none; border-radius: 8px; "
                                     "padding: 6px 12px 9px 12px; min-height: 24px; color: %2; font-weight: %3; }"
                                     "QPushButton#%1:hover, QPushButton#%1:focus { background: %4; }")
                          .arg(objectName(), QtThemeStyle::css(m_selected ? colors.primary : colors.textSecondary),
                               m_selected ? QStringLiteral("700") : QStringLiteral("500"),
                               QtThemeStyle::css(dashboardTint(colors.primary, 0.08))));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The button paints first; the bar goes on top of its background, which would otherwise
        // cover it.
        QPushButton::paintEvent(event);
        if (m_underline <= 0.5)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppThemeData::current().colors().primary);
        // The animated width is held to the button's own, as the per-character estimate can exceed
        // it.
        const double width = std::min<double>(m_underline, this->width());
        p.drawRoundedRect(QRectF((this->width() - width) / 2, height() - 4, width, 3), 1.5, 1.5);
    }

private:
    QVariantAnimation* m_grow;
    bool m_selected = false;
    double m_underline = 0;
    double m_target = 0;  // what the underline grows to; also the property "underlineTarget"
};

OverviewDateQuickFilter::OverviewDateQuickFilter(OverviewDatePreset preset, const AppLocalizations& l10n, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("overviewQuickFilter"));
    setFrameShape(QFrame::NoFrame);
    // Lets the bar grow with the area; when the area is narrower than the bar's minimum, it
    // scrolls.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width from sizeHint() is an upper limit: the area may shrink but takes no spare room.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("overviewQuickFilterTabs"));
    // Lets the style sheet from applyTheme() draw this plain widget's background and frame.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(2);
    for (OverviewDatePreset value : {OverviewDatePreset::yesterday, OverviewDatePreset::today, OverviewDatePreset::thisWeek,
                                     OverviewDatePreset::thisMonth, OverviewDatePreset::custom}) {
        auto* tab = new OverviewDateTab(QStringLiteral("overviewTab") + overviewPresetName(value), bar);
        connect(tab, &QPushButton::clicked, this, [this, value] {
            // Looked up at the click, not at construction, so the owner can set the callback after
            // creating the filter.
            if (onSelected)
                onSelected(value);
        });
        row->addWidget(tab);
        m_tabs.emplace_back(value, tab);
    }
    // Has to come before the two calls below, which use widget(). It also installs this area as
    // event filter on the bar, which is how eventFilter() hears of layout changes.
    setWidget(bar);
    applyTheme();
    setPreset(preset, l10n);
}

void OverviewDateQuickFilter::setPreset(OverviewDatePreset preset, const AppLocalizations& l10n)
{
    const std::pair<OverviewDatePreset, TextPair> labels[] = {
        {OverviewDatePreset::yesterday, texts::yesterday}, {OverviewDatePreset::today, texts::today},
        {OverviewDatePreset::thisWeek, texts::thisWeek},   {OverviewDatePreset::thisMonth, texts::thisMonth},
        {OverviewDatePreset::custom, texts::other}};
    // Tabs are matched to labels by preset, not by position, so the two lists may differ in order.
    // Each tab gets its text and state, which also clears the tab chosen before.
    for (const auto& [value, tab] : m_tabs) {
        for (const auto& [labelled, label] : labels) {
            if (labelled == value)
                tab->setTab(l10n(label), value == preset);
        }
    }
    // New texts change the bar's width; the surrounding layout is then told to ask for sizeHint()
    // again.
    widget()->adjustSize();
    updateGeometry();
}

void OverviewDateQuickFilter::resizeEvent(QResizeEvent* event)
{
    // The scroll bar only when the tabs do not fit (the area would otherwise keep one it
    // showed while it was being laid out).
    const bool fits = !widget() || width() >= widget()->sizeHint().width();
    // `fits` also holds while no bar is set, since a resize can arrive before setWidget().
    setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    QScrollArea::resizeEvent(event);
}

bool OverviewDateQuickFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The tabs' sizes change with their labels and styles: so does the bar's.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // Passed on in any case, because the scroll area relies on the same filter to follow its
    // widget's size.
    return QScrollArea::eventFilter(watched, event);
}

void OverviewDateQuickFilter::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // The bar itself draws the frame, so the area is exactly as wide as the tabs.
    setStyleSheet(QStringLiteral("QScrollArea#overviewQuickFilter { background: transparent; border: none; }"
                                 "QWidget#overviewQuickFilterTabs { background: %1; border: 1px solid %2; border-radius: %3px; }")
                      .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.borderVariant))
                      .arg(int(theme.radius().lg)));
    // Together with the transparent area this lets the page show through around the bar's rounded
    // corners.
    viewport()->setAutoFillBackground(false);
    widget()->setAutoFillBackground(false);  // the scroll area turns it on
    // The tabs have style sheets of their own with theme colours, so they need the call too.
    for (const auto& entry : m_tabs)
        entry.second->applyTheme();
}

// As wide as the tabs; narrower only when the dashboard is, then it scrolls sideways.
QSize OverviewDateQuickFilter::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    widget()->ensurePolished();  // the chosen tab's bold label is wider
    const QSize tabs = widget()->sizeHint();
    // A visible scroll bar adds its height; without that it would cover the lower part of the
    // tabs.
    const int bar = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->sizeHint().height() : 0;
    return {tabs.width() + 2 * frameWidth(), tabs.height() + bar + 2 * frameWidth()};
}

OverviewDesktopDashboard::OverviewDesktopDashboard(ProviderContainer& container, QWidget* parent)
    : QScrollArea(parent), m_container(container), m_chart(new HourlyRevenueChartView(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("overviewDashboard"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The chart is a plain child until rebuild() puts it into a panel; visible before that, it
    // would lie over the page.
    m_chart->hide();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        // The filter outlives the pages, and its tabs restyle themselves only when label or
        // selection changes, so a render alone would leave the old colours.
        if (m_filter)
            m_filter->applyTheme();
        m_consumer.scheduleRender();
    });
    // The first page is built at once from the default snapshot, so there is content before
    // setSnapshot() is called.
    m_consumer.renderNow();
}

void OverviewDesktopDashboard::setSnapshot(const OverviewSnapshot& snapshot)
{
    // The copy is kept because later renders, for example after a period or width change, build
    // from it again.
    m_snapshot = snapshot;
    m_consumer.scheduleRender();
}

void OverviewDesktopDashboard::setBottomReserve(int height)
{
    // Setting margins triggers a new layout, so an unchanged height is skipped. The other three
    // margins are always 0.
    if (viewportMargins().bottom() != height)
        setViewportMargins(0, 0, 0, height);
}

void OverviewDesktopDashboard::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Wide or narrow by the dashboard's own width (not the window's, nor the viewport's
    // that this event reports).
    const bool wide = width() >= kDashboardWideFrom;
    // Only crossing the limit asks for a new page; resizes within one mode are left to the
    // layouts.
    if (wide != m_wide) {
        m_wide = wide;
        m_consumer.scheduleRender();
    }
}

void OverviewDesktopDashboard::render()
{
    // The values returned here are dropped, as rebuild() reads the same providers itself. Another
    // provider that rebuild() comes to depend on should be watched here too, or its changes would
    // not redraw the page.
    m_consumer.watch(overviewDatePresetProvider);
    m_consumer.watch(overviewDateRangeProvider);
    l10n(m_consumer);
    rebuild();
}

void OverviewDesktopDashboard::onSelectPreset(OverviewDatePreset preset)
{
    // The fixed presets need no further input and are applied at once; only the custom one goes on
    // to the dialog.
    if (preset != OverviewDatePreset::custom) {
        applyOverviewDateFilter(m_container, preset);
        return;
    }
    // The range in force now is handed to the dialog as its starting dates.
    const OverviewDateRange current = m_container.read(overviewDateRangeProvider);
    const AppLocalizations& texts = lookupAppLocalizations(m_container.read(currentLocaleProvider));
    const std::shared_ptr<const Clock> clock = m_container.read(clockProvider);
    // The dashboard can be destroyed while the dialog is open; the guarded pointer turns null
    // then.
    QPointer<OverviewDesktopDashboard> self(this);
    ProviderContainer& container = m_container;
    // The coroutine captures nothing and takes all it needs as parameters. Parameters are kept in
    // its frame, while captures would die with this lambda when the function returns, long before
    // the dialog closes. The two references are not copied, so the container and the texts must
    // outlive the dialog.
    auto run = [](QPointer<OverviewDesktopDashboard> self, ProviderContainer& container, OverviewDateRange current,
                  const AppLocalizations& texts, std::shared_ptr<const Clock> clock) -> QCoro::Task<> {
        // The shared pointer in the frame keeps the clock alive for as long as the dialog may use
        // it.
        auto dialog = showOverviewCustomDateRangeDialog(self, current.from, current.to, texts, *clock);
        const std::optional<OverviewDateRange> range = co_await dialog;
        // Without a chosen range the filter stays as it was. The check for a vanished dashboard
        // comes before the container is touched.
        if (!self || !range)
            co_return;
        applyOverviewDateFilter(container, OverviewDatePreset::custom, *range);
    };
    // Nothing waits for the result; the task runs on by itself after this function has returned.
    async::detach(run(self, container, current, texts, clock), QStringLiteral("overview custom range"));
}

void OverviewDesktopDashboard::rebuild()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const Locale locale = m_consumer.read(currentLocaleProvider);
    const AppLocalizations& l10n = lookupAppLocalizations(locale);
    // Read afresh for each page, so the tabs, the total's label and the activity subtitle all
    // speak of the same period.
    const OverviewDatePreset preset = m_container.read(overviewDatePresetProvider);
    const OverviewDateRange range = m_container.read(overviewDateRangeProvider);
    const QString subtitle = overviewBarDateSubtitle(l10n, range, locale);
    const int gap = m_wide ? 14 : 12;

    // Remembered before the old page goes, as the new one would otherwise start at the top.
    const int scrollY = verticalScrollBar()->value();
    // setWidget() below deletes the old page with all its children. The chart is moved out first
    // so that it keeps its data and sideways scroll position.
    m_chart->setParent(this);
    m_chart->hide();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("overviewDashboardPage"));
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(14, m_wide ? 12 : 8, 14, 14);
    auto* content = new QWidget(page);
    // In a window wider than the limit the content stops at 1420, and the layout centres it in the
    // remaining room.
    content->setMaximumWidth(kDashboardMaxWidth);
    outer->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);

    // Like the chart, the filter must leave the old page before that is deleted. In the narrow
    // layout it stays here, hidden, until the page is wide again.
    if (m_filter) {
        m_filter->setParent(this);
        m_filter->hide();
    }
    if (m_wide) {
        // Made once, on the first wide page, and reused after that; a new one each time would lose
        // the underline's animation between two presets.
        if (!m_filter) {
            m_filter = new OverviewDateQuickFilter(preset, l10n, this);
            m_filter->onSelected = [this](OverviewDatePreset chosen) { onSelectPreset(chosen); };
        }
        m_filter->setPreset(preset, l10n);
        m_filter->setParent(content);
        // setParent() hides a widget, so it has to be shown again explicitly.
        m_filter->show();
        auto* filterRow = new QHBoxLayout;
        // The stretch in front moves the tabs to the right edge.
        filterRow->addStretch(1);
        filterRow->addWidget(m_filter);
        column->addLayout(filterRow);
    }

    // Metric cards.
    auto* cards = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cards->setSpacing(12);
    for (const OverviewMetricCard& card : buildOverviewMetricCards(m_snapshot)) {
        // The cards come as plain rows; glyph, colour and object name are chosen here by kind,
        // with cash as the remaining case in all three.
        const Glyph glyph = card.kind == OverviewMetricKind::sales    ? Glyph::wallet
                            : card.kind == OverviewMetricKind::orders ? Glyph::inventory
                                                                      : Glyph::banknotes;
        const QColor accent = card.kind == OverviewMetricKind::sales    ? colors.success
                              : card.kind == OverviewMetricKind::orders ? colors.info
                                                                        : colors.warning;
        const QString name = card.kind == OverviewMetricKind::sales    ? QStringLiteral("overviewSalesCard")
                             : card.kind == OverviewMetricKind::orders ? QStringLiteral("overviewOrdersCard")
                                                                       : QStringLiteral("overviewCashCard");
        // A button without text of its own: the layout inside it holds the labels, and the whole
        // card can be clicked or reached by keyboard.
        auto* box = new QPushButton(content);
        box->setObjectName(name);
        box->setMinimumHeight(168);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The cash card leads nowhere, so it gets no focus, no hand cursor and, further down, no
        // click handler.
        const bool tappable = card.kind != OverviewMetricKind::cash;
        box->setEnabled(true);
        box->setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
        box->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The cash card's hover tint equals its normal one, 0.05, so it does not react to the
        // pointer; the others go from 0.05 to 0.12.
        box->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: %4px; "
                                          "text-align: left; padding: 0px; min-height: 166px; }"
                                          "QPushButton#%1:hover, QPushButton#%1:focus { background: %5; }")
                               .arg(name, QtThemeStyle::css(QtThemeStyle::over(colors.surface, dashboardTint(accent, 0.05))),
                                    QtThemeStyle::css(dashboardTint(accent, 0.25)))
                               .arg(int(theme.radius().lg))
                               .arg(QtThemeStyle::css(QtThemeStyle::over(colors.surface, dashboardTint(accent, tappable ? 0.12 : 0.05)))));
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(18, 16, 18, 16);
        inner->setSpacing(6);
        inner->addWidget(dashboardIconBox(glyph, accent, 42, box));
        inner->addStretch(1);
        auto* label = dashboardText(l10n(card.label), theme.typo().labelMedium.withColor(colors.textSecondary).withWeight(700), box);
        // Letter spacing is set on the font the label has after styling, so size and weight from
        // the text style are kept.
        QFont spaced = label->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        label->setFont(spaced);
        inner->addWidget(label);
        inner->addWidget(dashboardText(card.value, theme.typo().headlineSmall.withColor(colors.textPrimary).withWeight(700), box,
                                       name + QStringLiteral("Value")));
        auto* caption = dashboardText(card.caption, theme.captionStyle(), box, name + QStringLiteral("Caption"));
        caption->setWordWrap(true);  // a failure's text is longer than a count
        inner->addWidget(caption);
        // The labels lie over the button; letting the mouse through keeps clicks, hover and cursor
        // with the button over its whole surface.
        for (QLabel* child : box->findChildren<QLabel*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The callback is tested at the click, so it may be set after this page was built, or not
        // at all.
        if (card.kind == OverviewMetricKind::sales)
            connect(box, &QPushButton::clicked, this, [this] { if (onOpenSalesHistory) onOpenSalesHistory(); });
        else if (card.kind == OverviewMetricKind::orders)
            connect(box, &QPushButton::clicked, this, [this] { if (onOpenUnpaidOrders) onOpenUnpaidOrders(); });
        // Equal stretch gives the cards the same width in the wide row.
        cards->addWidget(box, 1);
    }
    column->addLayout(cards);

    // Revenue by hour.
    auto* revenue = dashboardPanel(QStringLiteral("overviewRevenuePanel"), content);
    auto* revenueColumn = new QVBoxLayout(revenue);
    revenueColumn->setContentsMargins(16, 14, 16, 12);
    revenueColumn->setSpacing(10);
    // Label and amount go into one widget because the title row takes a single trailing widget.
    auto* total = new QWidget(revenue);
    auto* totalColumn = new QVBoxLayout(total);
    totalColumn->setContentsMargins(0, 0, 0, 0);
    totalColumn->setSpacing(2);
    auto* totalLabel = dashboardText(OverviewDatePresetX::revenueTotalLabel(preset, l10n), theme.captionStyle(), total,
                                     QStringLiteral("overviewRevenueTotalLabel"));
    totalLabel->setAlignment(Qt::AlignRight);
    auto* totalValue = dashboardText(overviewMoneyText(m_snapshot.revenueTotal),
                                     theme.typo().titleLarge.withColor(colors.primary).withWeight(700), total,
                                     QStringLiteral("overviewRevenueTotal"));
    totalValue->setAlignment(Qt::AlignRight);
    totalColumn->addWidget(totalLabel);
    totalColumn->addWidget(totalValue);
    revenueColumn->addLayout(dashboardPanelTitle(l10n({"Doanh thu theo giờ", "Revenue by hour"}),
                                                 l10n({"Cập nhật theo thời gian thực", "Updated in real time"}), total, revenue));
    // The same chart object gets the new figures and skips its rebuild when they are equal. The
    // wide flag changes the height, so switching the layout counts as new data.
    m_chart->setData(buildHourlyRevenueChartData(m_snapshot.hourlyRevenue, m_wide));
    // Brings the chart back from its parking place under the dashboard; show() is needed because
    // of the earlier hide() and the change of parent.
    m_chart->setParent(revenue);
    m_chart->show();
    revenueColumn->addWidget(m_chart);

    // Activity.
    auto* activity = dashboardPanel(QStringLiteral("overviewActivityPanel"), content);
    auto* activityColumn = new QVBoxLayout(activity);
    activityColumn->setContentsMargins(16, 14, 16, 12);
    activityColumn->setSpacing(8);
    activityColumn->addLayout(dashboardPanelTitle(l10n({"HOẠT ĐỘNG", "ACTIVITY"}),
                                                  l10n({"Kỳ - ", "Period - "}) + subtitle, nullptr, activity));
    auto* rule = new QFrame(activity);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.divider)));
    activityColumn->addWidget(rule);
    const QList<OverviewActivity> activities = buildOverviewActivities(m_snapshot.recentInvoices);
    if (activities.isEmpty()) {
        auto* empty = dashboardText(l10n({"Chưa có hoạt động trong kỳ đã chọn.", "No activity in the selected period."}),
                                    theme.captionStyle(), activity, QStringLiteral("overviewActivityEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        activityColumn->addWidget(empty, 1);
    } else {
        auto* scroll = new QScrollArea(activity);
        scroll->setObjectName(QStringLiteral("overviewActivityList"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The height is fixed, so up to 20 entries scroll inside the panel and do not stretch the
        // page.
        scroll->setFixedHeight(m_wide ? 328 : 280);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("overviewActivityEntries"));
        auto* entries = new QVBoxLayout(list);
        entries->setContentsMargins(0, 0, 4, 0);
        entries->setSpacing(10);
        // Same length as `activities`; index i tells whether a day heading goes above entry i.
        const QList<std::optional<QDate>> headings = overviewActivityHeadings(activities);
        for (qsizetype i = 0; i < activities.size(); ++i) {
            const OverviewActivity& entry = activities.at(i);
            if (headings.at(i))
                entries->addWidget(dashboardText(l10n({"Ngày - ", "Day - "}) + headings.at(i)->toString(QStringLiteral("dd/MM/yyyy")),
                                                 theme.typo().labelMedium.withColor(colors.textSecondary).withWeight(700), list));
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            // Undated entries sit at the end of the list and show dashes in place of a time.
            auto* time = dashboardText(entry.time ? entry.time->toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--"),
                                       theme.captionStyle(), list);
            // One width for all times keeps the dots below each other in a straight line.
            time->setFixedWidth(58);
            row->addWidget(time, 0, Qt::AlignTop);
            // The timeline: a dot, and a connector down to the next entry's.
            auto* marker = new QVBoxLayout;
            marker->setSpacing(0);
            marker->setContentsMargins(0, 3, 0, 0);
            auto* dot = new QLabel(list);
            dot->setFixedSize(12, 12);
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                   .arg(QtThemeStyle::css(entry.isPayment ? colors.success : colors.primary)));
            marker->addWidget(dot, 0, Qt::AlignHCenter);
            // The last entry has nothing to connect to, so the line ends at its dot.
            if (i + 1 < activities.size()) {
                auto* connector = new QFrame(list);
                connector->setObjectName(QStringLiteral("overviewActivityConnector"));
                // With the 3 above and the 12 of the dot, the connector makes a row at least 81
                // high.
                connector->setFixedSize(2, 66);
                connector->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.divider)));
                marker->addWidget(connector, 0, Qt::AlignHCenter);
            }
            marker->addStretch(1);
            row->addLayout(marker);
            // The line is rich text, so texts are escaped; a "<" or "&" in a code would otherwise
            // be read as markup. The four values are filled in by one call, so a "%2" inside a
            // code is not taken for a placeholder.
            QString line = QStringLiteral("<span style=\"color:%1\">%2</span> %3<br><i>%4</i>")
                               .arg(colors.info.name(), l10n({"Nhân viên", "Staff"}).toHtmlEscaped(),
                                    entry.action.toHtmlEscaped(), entry.code.toHtmlEscaped());
            if (entry.isPayment && entry.amount)
                line += (l10n({" số tiền", " amount"}).toHtmlEscaped() + QStringLiteral(" <b>%1</b>")).arg(overviewMoneyText(*entry.amount).toHtmlEscaped());
            auto* text = dashboardText(line, theme.bodyStyle(), list);
            // States the format outright instead of leaving it to Qt's guess from the text.
            text->setTextFormat(Qt::RichText);
            text->setWordWrap(true);
            row->addWidget(text, 1, Qt::AlignTop);
            entries->addLayout(row);
        }
        entries->addStretch(1);
        scroll->setWidget(list);
        activityColumn->addWidget(scroll);
    }

    // Payments.
    auto* payments = dashboardPanel(QStringLiteral("overviewPaymentsPanel"), content);
    auto* paymentColumn = new QVBoxLayout(payments);
    paymentColumn->setContentsMargins(16, 14, 16, 14);
    paymentColumn->setSpacing(12);
    const QList<OverviewPaymentLine> lines = buildOverviewPaymentLines(m_snapshot);
    // The total is summed from the very lines shown below it, so it covers points only when their
    // line is listed too.
    paymentColumn->addLayout(dashboardPanelTitle(
        l10n({"THANH TOÁN", "PAYMENTS"}), QString(),
        dashboardText(overviewMoneyText(overviewPaymentTotal(lines)), theme.typo().titleMedium.withColor(colors.textPrimary).withWeight(700),
                      payments, QStringLiteral("overviewPaymentsTotal")),
        payments));
    for (const OverviewPaymentLine& line : lines) {
        // Points is the remaining case here and for the glyph; a new payment kind would take its
        // look until it is added to both.
        const QColor accent = line.kind == OverviewPaymentKind::cash    ? colors.success
                              : line.kind == OverviewPaymentKind::bank  ? colors.info
                              : line.kind == OverviewPaymentKind::voucher ? colors.error
                                                                          : colors.secondary;
        const Glyph glyph = line.kind == OverviewPaymentKind::cash    ? Glyph::wallet
                            : line.kind == OverviewPaymentKind::bank  ? Glyph::creditCard
                            : line.kind == OverviewPaymentKind::voucher ? Glyph::gift
                                                                        : Glyph::stars;
        auto* tile = new QWidget(payments);
        tile->setObjectName(QStringLiteral("overviewPaymentLine"));
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(6);
        auto* head = new QHBoxLayout;
        head->setSpacing(10);
        head->addWidget(dashboardIconBox(glyph, accent, 36, tile));
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(dashboardText(l10n(line.label), theme.bodyStyle().withWeight(600), tile));
        names->addWidget(dashboardText(QString::number(line.count) + l10n(kOverviewPaymentsSuffix), theme.captionStyle(), tile));
        head->addLayout(names, 1);
        head->addWidget(dashboardText(overviewMoneyText(line.amount), theme.bodyStyle().withWeight(700), tile));
        tileColumn->addLayout(head);
        // The bars compare the lines with the largest one, not with the total, so the largest is
        // always full when its amount is positive.
        tileColumn->addWidget(new OverviewPaymentBar(line.fraction, accent, tile));
        paymentColumn->addWidget(tile);
    }
    paymentColumn->addStretch(1);

    // Best sellers.
    auto* top = dashboardPanel(QStringLiteral("overviewTopProductsPanel"), content);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(16, 14, 16, 14);
    topColumn->setSpacing(8);
    auto* viewAll = new QPushButton(l10n({"Xem tất cả", "View All"}), top);
    viewAll->setObjectName(QStringLiteral("overviewViewAllProducts"));
    viewAll->setProperty("variant", QStringLiteral("text"));
    viewAll->setCursor(Qt::PointingHandCursor);
    // The button sits in the title row and stays available when the list below is empty.
    connect(viewAll, &QPushButton::clicked, this, [this] { if (onOpenProductReport) onOpenProductReport(); });
    topColumn->addLayout(dashboardPanelTitle(l10n({"SẢN PHẨM BÁN CHẠY", "TOP PRODUCTS"}), QString(), viewAll, top));
    if (m_snapshot.topProducts.isEmpty()) {
        auto* empty = dashboardText(QStringLiteral("Chưa có dữ liệu bán trong kỳ này."), theme.captionStyle(), top,
                                    QStringLiteral("overviewTopProductsEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        topColumn->addWidget(empty, 1);
    }
    // Ranks 1 to 3 have a colour each; the fourth colour serves all further ranks, as index 7 is
    // held at 3 below.
    const QColor podium[] = {QColor(0xF2, 0xE2, 0xC9), QColor(0xE0, 0xE5, 0xEC), QColor(0xF4, 0xDF, 0xC9), QColor(0xE8, 0xED, 0xF3)};
    for (qsizetype i = 0; i < m_snapshot.topProducts.size(); ++i) {
        const OverviewTopProduct& product = m_snapshot.topProducts.at(i);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // The number has a fixed dark colour because the badge colours do not change with the
        // theme either.
        auto* badge = dashboardText(QString::number(i + 1), theme.bodyStyle().withWeight(700).withColor(QColor(0x33, 0x33, 0x33)), top);
        badge->setFixedSize(34, 34);
        badge->setAlignment(Qt::AlignCenter);
        // Appended to the present style sheet, so anything applyTextStyle() put there is kept.
        badge->setStyleSheet(badge->styleSheet() + QStringLiteral("background: %1; border-radius: 8px;")
                                                       .arg(podium[std::min<qsizetype>(i, 3)].name()));
        row->addWidget(badge);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        auto* name = dashboardText(product.name, theme.bodyStyle().withWeight(600), top, QStringLiteral("overviewTopProductName"));
        name->setMinimumWidth(40);
        // The name's own length no longer counts for the layout, so a long one is cut at the
        // column's edge and does not widen the page; the tooltip gives it in full.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setText(name->fontMetrics().elidedText(product.name, Qt::ElideRight, 10000));
        name->setToolTip(product.name);
        names->addWidget(name);
        names->addWidget(dashboardText(QStringLiteral("Đã bán ") + NumberFormatter::formatDecimal(product.quantity, 0),
                                       theme.captionStyle(), top));
        // The names take the spare width, which lines the amounts up at the right edge.
        row->addLayout(names, 1);
        row->addWidget(dashboardText(overviewMoneyText(product.amount), theme.bodyStyle().withWeight(700), top));
        topColumn->addLayout(row);
    }
    topColumn->addStretch(1);

    // All four panels exist by now in either mode; only their arrangement differs. Wide, revenue
    // gets two thirds beside the activity, with payments and best sellers in equal halves below.
    if (m_wide) {
        auto* middle = new QHBoxLayout;
        middle->setSpacing(14);
        middle->addWidget(revenue, 2, Qt::AlignTop);
        // Aligned to the top, panels of unequal content keep their own heights and are not
        // stretched to the taller neighbour.
        middle->addWidget(activity, 1, Qt::AlignTop);
        column->addLayout(middle);
        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(14);
        bottom->addWidget(payments, 1, Qt::AlignTop);
        bottom->addWidget(top, 1, Qt::AlignTop);
        column->addLayout(bottom);
    } else {
        for (QWidget* panel : {static_cast<QWidget*>(revenue), static_cast<QWidget*>(activity),
                               static_cast<QWidget*>(payments), static_cast<QWidget*>(top)})
            column->addWidget(panel);
    }
    // Takes up the spare height in a tall window, so the panels stay together at the top.
    column->addStretch(1);
    setWidget(page);  // deletes the previous page (the chart was taken out of it first)
    verticalScrollBar()->setValue(scrollY);
}

}  // namespace brix
