/*
 * Shows one theme as a selectable row: a swatch in that theme's own primary colour, its name and
 * optional description, and a radio mark. The selected state is worked into the children during
 * construction, and a tap does not change it: the tile only emits tapped() and leaves the switch
 * of theme to its owner. setTappable() gates mouse, keyboard and hover highlight together.
 */
#include "features/settings/presentation/widgets/theme_option_tile.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brix {

namespace {

// The theme's own colour: its primary role, with a check when selected.
class ThemeSwatch : public QWidget {
public:
    // Two sources meet here: `scheme` belongs to the theme on offer and colours the fill and the
    // check, while `tokens` gives the border and the corner radius.
    ThemeSwatch(const ColorScheme& scheme, bool selected, const AppThemeData& tokens, QWidget* parent)
        : QWidget(parent), m_scheme(scheme), m_selected(selected), m_tokens(tokens)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double bw = m_selected ? 2 : 1;
        const double r = m_tokens.radius().sm;
        p.setPen(QPen(m_tokens.colors().border, bw));
        p.setBrush(m_scheme.primary);
        // A stroke is centred on its path, so the rectangle is pulled in by half the pen width to
        // keep the border inside the widget. With a 2 px border the 40 px square is drawn from 1
        // to 39 and its outer edge lands on 0 and 40.
        p.drawRoundedRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), r, r);
        if (m_selected)
            GlyphIcon::paint(p, Glyph::check, m_scheme.onPrimary, QRectF(10, 10, 20, 20));
    }

private:
    ColorScheme m_scheme;
    bool m_selected;
    AppThemeData m_tokens;
};

}  // namespace

ThemeOptionTile::ThemeOptionTile(const AppThemeConfig& theme, bool selected, const AppThemeData& tokens,
                                 QWidget* parent)
    : QWidget(parent), m_selected(selected), m_tokens(tokens)
{
    setObjectName(QStringLiteral("themeOption_") + theme.id());
    // Makes Qt repaint the tile when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);

    const AppColors c = tokens.colors();
    const AppSpacing s = tokens.spacing();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(s.sm), qRound(s.xs), qRound(s.sm), qRound(s.xs));
    row->setSpacing(16);

    auto* swatch = new ThemeSwatch(theme.themeData()->colorScheme, selected, tokens, this);
    swatch->setObjectName(QStringLiteral("themeSwatch_") + theme.id());
    row->addWidget(swatch);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->setContentsMargins(0, 8, 0, 8);
    auto* name = new QLabel(theme.displayName(), this);
    name->setObjectName(QStringLiteral("themeOptionName_") + theme.id());
    applyTextStyle(name, tokens.bodyStyle().withWeight(selected ? 600 : 400));
    texts->addWidget(name);
    // An empty description adds no label, so the name is centred alone instead of sitting above a
    // blank line.
    if (!theme.description().isEmpty()) {
        auto* description = new QLabel(theme.description(), this);
        description->setObjectName(QStringLiteral("themeOptionDescription_") + theme.id());
        description->setWordWrap(true);
        applyTextStyle(description, tokens.captionStyle());
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);

    auto* radio = new QLabel(this);
    radio->setObjectName(QStringLiteral("themeOptionRadio_") + theme.id());
    // The mark is only a picture in a label and handles no input; the whole tile is the control.
    radio->setPixmap(GlyphIcon::pixmap(selected ? Glyph::radioChecked : Glyph::radioUnchecked,
                                       selected ? c.primary : c.textSecondary, 24));
    radio->setFixedSize(24, 24);
    row->addWidget(radio);
}

// The repaint removes a hover or focus highlight that is showing when the tile is switched off.
void ThemeOptionTile::setTappable(bool tappable)
{
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ThemeOptionTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = m_tokens.radius().md;
    // The layers are painted in this order so that the 6 % highlight lies over the selection
    // colour and a selected tile still reacts to hover and focus.
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_tokens.colors().primaryContainer);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    if (m_tappable && (underMouse() || hasFocus())) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(m_tokens.colors().textPrimary, 0.06));
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
}

void ThemeOptionTile::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget pressed keeps receiving the mouse until release, even outside its bounds.
    // Dragging off therefore cancels: on a tile 300 px wide, a release at x = 310 emits nothing.
    if (m_tappable && rect().contains(event->position().toPoint()))
        emit tapped();
}

void ThemeOptionTile::keyPressEvent(QKeyEvent* event)
{
    // Takes effect on key down. While the tile is not tappable these keys go to the base class
    // like any other, which leaves them for the parent.
    if (m_tappable && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace brix
