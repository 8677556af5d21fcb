/*
 * Builds the settings split view: a fixed menu column on the left and the hosted page on the
 * right, with tiles, placeholder and backgrounds painted by hand. The constructor creates the
 * widgets once, buildMenu() stores each label and tile with its text pair, and render() then fills
 * in texts, styles and visibility. A theme change or a change of the watched provider leads to
 * another render() over the same widgets. Clicking a tile only asks the router for a route; which
 * tile is marked is settled at construction.
 */
#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/store/table_management_enabled_provider.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_logout_button.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brix {


namespace {

constexpr int kMenuWidth = 320;
constexpr int kPageRadius = 16;

// The menu column: card colour with a divider line on its right edge.
class SettingsMenuColumnWidget final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const SettingsColors colors = SettingsColors::current();
        QPainter p(this);
        p.fillRect(rect(), colors.card);
        // The column's layout keeps a right margin of 1, so no child covers this line.
        p.fillRect(QRect(width() - 1, 0, 1, height()), colors.divider);
    }
};

// Holds the page clipped to rounded corners.
class SettingsRoundedPageHost final : public QWidget {
public:
    explicit SettingsRoundedPageHost(QWidget* child, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("settingsSplitPage"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the page to the layout makes this host its parent, so the page is destroyed
        // together with the split view.
        layout->addWidget(child);
    }

protected:
    // A mask is a fixed region in widget coordinates, so it is built again for each new size. It
    // clips the child widgets too, which painting rounded corners here would not do.
    void resizeEvent(QResizeEvent*) override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kPageRadius, kPageRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

QFont settingsMenuFont(const TextStyle& style, const QFont& base, QFont::Weight weight)
{
    QFont font = QtThemeStyle::font(style, base);
    font.setWeight(weight);
    return font;
}

}  // namespace

SettingsMenuTile::SettingsMenuTile(DesktopSettingsSection section, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_section(section), m_selected(selected)
{
    setObjectName(QStringLiteral("settingsMenuTile_") + desktopSettingsSectionName(section));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("selected", selected);
}

QSize SettingsMenuTile::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The 24 is the list's left and right margin of 12 each, giving 296. The height grows with the
    // font but stays at least 44: a text height of 17 gives 41, raised to 44, while 24 gives 48.
    return {kMenuWidth - 24, std::max(44, metrics.height() + 24)};
}

void SettingsMenuTile::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The list has no spacing between tiles; this inset of 2 above and below leaves a gap of 4
    // between neighbouring backgrounds, and the gap still takes clicks.
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.selectedFill);
        p.drawRoundedRect(box, 10, 10);
    }
    if (hasFocus()) {
        QColor ring = colors.primary;
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset is half the pen width of 1.5, so the stroke stays inside the box instead of
        // being cut at the widget's edge.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }
    const QFont font = settingsMenuFont(AppThemeData::current().typo().bodyLarge, this->font(),
                              m_selected ? QFont::Bold : QFont::Medium);
    p.setFont(font);
    p.setPen(m_selected ? colors.primary : colors.text);
    // The right inset leaves room for the chevron. In a tile 296 wide the text runs from 14 to 256
    // and the chevron from 262 to 282; a longer label is elided.
    const QRectF textBox = box.adjusted(14, 0, -40, 0);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(font).elidedText(text(), Qt::ElideRight,
                                                                                         int(textBox.width())));
    GlyphIcon::paint(p, Glyph::chevronRight, m_selected ? colors.primary : colors.textDisabled,
                     QRectF(box.right() - 34, box.center().y() - 10, 20, 20));
}

void SettingsMenuTile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() emits the same clicked signal as the mouse, so the keyboard takes the same
        // route. Other keys, Space among them, go to the base class.
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

SettingsPlaceholder::SettingsPlaceholder(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsPlaceholder"));
}

void SettingsPlaceholder::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.fillRect(rect(), colors.card);
    QFont font = this->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(colors.textSecondary);
    p.drawText(rect().adjusted(24, 0, -24, 0), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromUtf8(settings_texts::placeholder.vi));
}

DesktopSettingsSplitLayout::DesktopSettingsSplitLayout(ProviderContainer& container, Router* router, QWidget* child,
                                                       std::optional<DesktopSettingsSection> selected, QWidget* parent)
    : QWidget(parent), m_router(router), m_child(child), m_selected(selected),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("desktopSettingsSplitLayout"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* column = new SettingsMenuColumnWidget(this);
    column->setObjectName(QStringLiteral("settingsMenuColumn"));
    column->setFixedWidth(kMenuWidth);
    auto* columnLayout = new QVBoxLayout(column);
    // The 1 on the right leaves the column's painted divider uncovered.
    columnLayout->setContentsMargins(0, 0, 1, 0);
    columnLayout->setSpacing(0);
    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("settingsMenuScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("settingsMenuList"));
    list->setAutoFillBackground(false);
    buildMenu(list);
    // The list is created without a parent because the scroll area takes ownership here. Its
    // layout has to exist by now, which is why buildMenu() runs first.
    scroll->setWidget(list);
    // Only the scroll area stretches, so the divider and the sign-out stay at the bottom of the
    // column while a long menu scrolls above them.
    columnLayout->addWidget(scroll, 1);
    columnLayout->addWidget(new SettingsDivider(column));
    columnLayout->addWidget(new SettingsLogoutButton(container, router, SettingsLogoutButtonStyle::sidebar, column));
    row->addWidget(column);

    auto* pageArea = new QWidget(this);
    pageArea->setObjectName(QStringLiteral("settingsSplitPageArea"));
    auto* pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(16, 16, 16, 20);
    pageLayout->addWidget(new SettingsRoundedPageHost(child, pageArea));
    row->addWidget(pageArea, 1);

    // The label style sheets hold colours as plain text, so they do not follow a theme change
    // until render() writes them again.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // Comes after buildMenu(), since render() uses m_title and the stored labels and tiles. Until
    // this first run they have no text.
    m_consumer.renderNow();
}

void DesktopSettingsSplitLayout::buildMenu(QWidget* list)
{
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(12, 20, 12, 12);
    layout->setSpacing(0);
    m_title = new QLabel(list);
    m_title->setObjectName(QStringLiteral("settingsMenuTitle"));
    layout->addWidget(m_title);
    layout->addSpacing(12);
    // The groups are read once. The table management tile is not left out here according to the
    // provider; render() hides or shows it later.
    const std::vector<SettingsMenuGroup> groups = settingsMenuGroups(true, true);
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g > 0)
            layout->addSpacing(8);
        auto* header = new QLabel(list);
        header->setObjectName(QStringLiteral("settingsMenuSection_%1").arg(g));
        header->setContentsMargins(14, 10, 14, 6);
        layout->addWidget(header);
        // The text pair is kept beside its label so that each render() can look up the wording
        // again.
        m_headers.emplace_back(groups[g].header, header);
        for (const SettingsMenuEntry& entry : groups[g].entries) {
            // An empty m_selected equals no section, so no tile is marked then.
            auto* tile = new SettingsMenuTile(entry.section, m_selected == entry.section, list);
            // Copied because `groups` is gone when this method returns, long before a click.
            const QString route = entry.route;
            connect(tile, &SettingsMenuTile::clicked, this, [this, route] {
                // The guarded pointer is null when no router was given or it has been destroyed;
                // the click then does nothing.
                if (m_router)
                    m_router->go(route);
            });
            layout->addWidget(tile);
            m_tiles.emplace_back(entry.label, tile);
        }
    }
    // Takes up the spare height, so the tiles stay together at the top.
    layout->addStretch(1);
}

std::vector<SettingsMenuTile*> DesktopSettingsSplitLayout::visibleTiles() const
{
    std::vector<SettingsMenuTile*> shown;
    for (const auto& [label, tile] : m_tiles)
        if (!tile->isHidden())
            shown.push_back(tile);
    return shown;
}

void DesktopSettingsSplitLayout::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const bool tables = m_consumer.watch(tableManagementEnabledProvider);
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    m_title->setText(t(settings_texts::settingsTitle));
    m_title->setContentsMargins(14, 0, 14, 0);
    // Sized in the sheet: the application's sheet would otherwise win over setFont.
    const QFont title = settingsMenuFont(typo.titleLarge, font(), QFont::Bold);
    // pixelSize() is -1 for a font sized in points, and 22 stands in for it. A size of 16 is
    // raised to 18, and 24 stays 24.
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                               .arg(QtThemeStyle::css(colors.text))
                               .arg(std::max(18, title.pixelSize() > 0 ? title.pixelSize() : 22)));
    const QFont label = settingsMenuFont(typo.labelSmall, font(), QFont::Bold);
    for (const auto& [text, header] : m_headers) {
        header->setText(t(text).toUpper());
        // The same rule with a floor and fallback of 11: a size of 10 gives 11, and so does a font
        // sized in points.
        header->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                                  .arg(QtThemeStyle::css(colors.textSecondary))
                                  .arg(std::max(11, label.pixelSize() > 0 ? label.pixelSize() : 11)));
    }
    for (const auto& [label, tile] : m_tiles) {
        tile->setText(t(label));
        // Setting the state on each pass also brings the tile back when the provider turns true
        // again; the other sections always get false.
        tile->setHidden(tile->section() == DesktopSettingsSection::tableManagement && !tables);
        // Setting an unchanged text does not repaint, yet the colours are read while painting, so
        // a theme change needs this explicit update.
        tile->update();
    }
}

void DesktopSettingsSplitLayout::paintEvent(QPaintEvent*)
{
    // Shows in the margins around the page and in the corners that the rounded mask cuts away.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
