/*
 * Draws the round theme button and builds its popup menu of hand-painted rows. render() reads the
 * theme controller through the consumer and stores the entries, the loading flag and the current
 * theme; paintEvent() and openMenu() work from that stored state. A row triggers its QWidgetAction
 * on a click or key, the menu reports the action, and the value kept in the action's data goes to
 * the model's select(). An open menu keeps the rows it was built with, even if a render follows.
 */
#include "common_widgets/theme_switcher.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace brix {

namespace {

constexpr int kEntryHeight = 48;

// One row of the menu, drawn by hand: swatch, name, mode icon, or a heading / status line.
class ThemeMenuRow : public QWidget {
public:
    // An entry of kind `theme` must carry a theme, since it is read here and in paintEvent()
    // without a check. Disabled rows take no focus.
    ThemeMenuRow(ThemeMenuEntry entry, QWidgetAction* action)
        : m_entry(std::move(entry)), m_action(action)
    {
        setFixedHeight(kEntryHeight);
        setMinimumWidth(240);
        // Makes Qt repaint the row when the mouse enters or leaves, which the highlight in
        // paintEvent() relies on.
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setFocusPolicy(m_entry.enabled ? Qt::StrongFocus : Qt::NoFocus);
        setCursor(m_entry.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setToolTip(m_entry.kind == ThemeMenuEntry::Kind::theme ? m_entry.theme->description() : QString());
        if (m_entry.kind == ThemeMenuEntry::Kind::loading) {
            m_ring = new ProgressRing(16, 2, this);
            m_ring->setColor(AppThemeData::current().colors().primary);
            m_ring->move(16, (kEntryHeight - 16) / 2);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData theme = AppThemeData::current();
        const AppColors c = theme.colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_entry.enabled && (underMouse() || hasFocus()))
            p.fillRect(rect(), withOpacity(theme.colorScheme().onSurface, 0.08));

        const int left = 16;
        const int mid = height() / 2;
        QFont f = font();
        f.setPixelSize(14);
        switch (m_entry.kind) {
        case ThemeMenuEntry::Kind::loading:
        case ThemeMenuEntry::Kind::empty: {
            f.setItalic(true);
            p.setFont(f);
            p.setPen(c.textSecondary);
            // The loading text starts after the 16 px ring and a 12 px gap, at x = 44; without a
            // ring it starts at 16.
            const int x = m_entry.kind == ThemeMenuEntry::Kind::loading ? left + 16 + 12 : left;
            p.drawText(QRect(x, 0, width() - x - left, height()), Qt::AlignVCenter | Qt::AlignLeft, m_entry.text);
            break;
        }
        case ThemeMenuEntry::Kind::heading:
            f.setPixelSize(12);
            f.setWeight(QFont::DemiBold);
            p.setFont(f);
            p.setPen(c.textSecondary);
            p.drawText(QRect(left, 0, width() - 2 * left, height()), Qt::AlignVCenter | Qt::AlignLeft, m_entry.text);
            break;
        case ThemeMenuEntry::Kind::settings:
            GlyphIcon::paint(p, Glyph::settings, c.textSecondary, QRectF(left, mid - 8, 16, 16));
            p.setFont(f);
            p.setPen(c.textPrimary);
            p.drawText(QRect(left + 28, 0, width() - left - 28 - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       m_entry.text);
            break;
        case ThemeMenuEntry::Kind::theme: {
            // The swatch shows the listed theme's own colours, while the rest of the row uses
            // those of the active theme.
            const ColorScheme own = m_entry.theme->themeData()->colorScheme;
            const QRectF swatch(left, mid - 8, 16, 16);
            const double bw = m_entry.isCurrent ? 2 : 1;
            p.setPen(QPen(m_entry.isCurrent ? c.primary : c.border, bw));
            p.setBrush(own.primary);
            // A pen is centred on its outline, so the circle shrinks by half the pen width: a 2 px
            // pen insets it by 1 and the ring still ends at the edge of the 16 px swatch.
            p.drawEllipse(swatch.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2));
            if (m_entry.isCurrent)
                GlyphIcon::paint(p, Glyph::check, own.onPrimary, swatch.adjusted(3, 3, -3, -3));
            f.setWeight(m_entry.isCurrent ? QFont::DemiBold : QFont::Normal);
            p.setFont(f);
            p.setPen(m_entry.isCurrent ? c.primary : c.textPrimary);
            // Leaves room on the right for the 16 px mode icon, a 12 px gap and the margin. A row
            // 240 px wide has 240 - 44 - 16 - 12 - 16 = 152 px for the name. Eliding measures with
            // the painter's font, so the weight must be set first.
            const QRect textRect(left + 28, 0, width() - (left + 28) - 16 - 12 - left, height());
            p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(m_entry.text, Qt::ElideRight, textRect.width()));
            GlyphIcon::paint(p, m_entry.theme->isDark() ? Glyph::darkMode : Glyph::lightMode, c.textSecondary,
                             QRectF(width() - left - 16, mid - 8, 16, 16));
            break;
        }
        case ThemeMenuEntry::Kind::divider:
            break;
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing the button outside the row chooses nothing.
        if (m_entry.enabled && rect().contains(event->position().toPoint()))
            m_action->trigger();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_entry.enabled && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                                event->key() == Qt::Key_Space)) {
            m_action->trigger();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    ThemeMenuEntry m_entry;
    // Not owned by the row. The menu owns the action, and the action owns the row as its default
    // widget.
    QWidgetAction* m_action;
    ProgressRing* m_ring = nullptr;
};

// Headings and dividers can occur more than once, so their names carry the position in the entry
// list. With two light themes and one dark, the headings are themeMenuHeading_0 and
// themeMenuHeading_4, and the divider between the groups is themeMenuDivider_3.
QString rowName(const ThemeMenuEntry& entry, int index)
{
    switch (entry.kind) {
    case ThemeMenuEntry::Kind::loading:
        return QStringLiteral("themeMenuLoading");
    case ThemeMenuEntry::Kind::empty:
        return QStringLiteral("themeMenuEmpty");
    case ThemeMenuEntry::Kind::settings:
        return QStringLiteral("themeMenuSettings");
    case ThemeMenuEntry::Kind::heading:
        return QStringLiteral("themeMenuHeading_%1").arg(index);
    case ThemeMenuEntry::Kind::theme:
        return QStringLiteral("themeMenuItem_") + entry.value;
    case ThemeMenuEntry::Kind::divider:
        return QStringLiteral("themeMenuDivider_%1").arg(index);
    }
    return {};
}

}  // namespace

ThemeSwitcher::ThemeSwitcher(ProviderContainer& container, std::function<void()> openThemeSettings, QWidget* parent)
    : QToolButton(parent),
      m_openThemeSettings(std::move(openThemeSettings)),
      m_consumer(container, this, [this] { render(); }),
      m_ring(new ProgressRing(20, 2, this))
{
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    m_ring->move(10, 10);
    m_ring->hide();
    connect(this, &QToolButton::clicked, this, [this] { openMenu(); });
    // The ring takes its colour from the active theme during render(), so a theme change has to
    // schedule one.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // Comes last because render() uses m_ring, which is initialised after the consumer.
    m_consumer.renderNow();
}

void ThemeSwitcher::render()
{
    auto controller = m_consumer.watch(appThemeControllerProvider);
    // The model is kept across renders and replaced only when the provider hands out a different
    // controller.
    if (!m_model || m_model->controller() != controller)
        m_model = std::make_unique<ThemeSwitcherModel>(controller, m_openThemeSettings);
    m_entries = m_model->menuEntries();
    m_isLoading = controller->isLoading();
    m_current = controller->currentThemeConfig();
    setObjectName(m_model->key());
    setToolTip(m_model->tooltip());
    m_ring->setColor(AppThemeData::current().colorScheme().primary);
    m_ring->setVisible(m_isLoading);
    update();
}

// Removes a menu that still exists before building the next. m_menu turns null by itself once the
// menu is deleted, which WA_DeleteOnClose brings about on closing.
QMenu* ThemeSwitcher::openMenu()
{
    if (m_menu)
        m_menu->deleteLater();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("themeSwitcherMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < m_entries.size(); ++i) {
        const ThemeMenuEntry& entry = m_entries[i];
        if (entry.kind == ThemeMenuEntry::Kind::divider) {
            menu->addSeparator()->setObjectName(rowName(entry, i));
            continue;
        }
        auto* action = new QWidgetAction(menu);
        action->setObjectName(rowName(entry, i));
        action->setData(entry.value);
        action->setText(entry.text);
        action->setEnabled(entry.enabled);
        auto* row = new ThemeMenuRow(entry, action);
        row->setObjectName(rowName(entry, i));
        action->setDefaultWidget(row);
        menu->addAction(action);
    }
    QPointer<ThemeSwitcher> self(this);
    // The rows are custom widgets that only trigger their action, so the menu is closed here.
    // Closing merely schedules its deletion, and the action's data can still be read afterwards.
    connect(menu, &QMenu::triggered, this, [self, menu](QAction* action) {
        menu->close();
        if (self && self->m_model)
            self->m_model->select(action->data().toString());
    });
    m_menu = menu;
    // Lines up the menu's right edge with the button's: with a 40 px button and a 240 px menu, x
    // is -200 relative to the button. popup() returns without waiting for a choice.
    menu->popup(mapToGlobal(QPoint(width() - menu->sizeHint().width(), height())));
    return menu;
}

void ThemeSwitcher::paintEvent(QPaintEvent*)
{
    QStylePainter sp(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Icon and text are cleared so that the style draws just the button's frame and states; the
    // content is painted below. While loading, the ring, a child widget, takes its place.
    option.icon = QIcon();
    option.text.clear();
    sp.drawComplexControl(QStyle::CC_ToolButton, option);
    if (m_isLoading)
        return;
    const AppThemeData theme = AppThemeData::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(10, 10, 20, 20);
    if (!m_current) {
        GlyphIcon::paint(p, Glyph::palette, theme.colors().textPrimary, box);
        return;
    }
    const ColorScheme& scheme = m_current->themeData()->colorScheme;
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, scheme.primary);
    gradient.setColorAt(1, scheme.secondary);
    p.setBrush(gradient);
    p.setPen(QPen(theme.colors().border, 1));
    // The half pixel inset keeps the 1 px border inside the 20 px box.
    p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace brix
