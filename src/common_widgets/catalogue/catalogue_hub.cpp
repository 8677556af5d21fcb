/*
 * Builds two navigation views over the same kind of section list: a scrolling column whose rows
 * push a path, and a side menu, beside a child widget, whose tiles go to one. Each constructor
 * creates the parts that last and ends with renderNow(), so that render() can fill in translated
 * text and theme colours. A theme change schedules another render through the consumer; the column
 * also renders when a resize moves it into another device class. A render empties the list layout
 * and creates new buttons, because a button keeps the colours and font it was given.
 */
#include "common_widgets/catalogue/catalogue_hub.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/catalogue/catalogue_page_frame.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brix {

namespace {

// A row of a hub or a tile of a side menu: its text and a chevron; the whole row is the
// tap target, reachable with Tab and pressed with Enter or Space.
class CatalogueEntryButton : public QAbstractButton {
public:
    // Everything paintEvent() needs from the theme, resolved by the caller. Callers fill it by
    // position, so reordering the members would swap colours without a compile error.
    struct Look {
        QColor fill;          // transparent: none
        QColor text;
        QColor chevron;
        QFont font;
        double radius = 0;
        QColor focusRing;
    };

    CatalogueEntryButton(const QString& text, Look look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look))
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // StrongFocus accepts focus by Tab and by click, so the ring drawn in paintEvent() can
        // also follow a mouse press.
        setFocusPolicy(Qt::StrongFocus);
        // sizeHint() and paintEvent() both read font(), so the text is measured in the font it is
        // drawn in.
        setFont(m_look.font);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // The 64 pixels added to the text cover the 16 on the left and 44 on the right that
        // paintEvent() keeps free, with 4 to spare. A font 20 high gives max(52, 48) = 52, one 30
        // high gives 58.
        return {metrics.horizontalAdvance(text()) + 16 + 24 + 24, std::max(52, metrics.height() + 28)};
    }
    // Asks layouts not to shrink a row below its full label, since the text is drawn on one line
    // without wrapping or eliding.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QAbstractButton handles Space itself; Return and the keypad's Enter are added here.
        // Returning without the base call leaves the event accepted, so it does not travel on to
        // the parent.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, m_look.radius, m_look.radius);
        QColor fill = m_look.fill;
        // Pressed and hovered rows pass their text colour at alpha 18 of 255, about 7 %, to over()
        // along with the fill, so the tint follows the text colour of each look.
        if (isDown() || underMouse())
            fill = QtThemeStyle::over(fill.alpha() ? fill : QColor(0, 0, 0, 0),
                                      QColor(m_look.text.red(), m_look.text.green(), m_look.text.blue(), 18));
        if (fill.alpha())
            p.fillPath(shape, fill);
        // The painter still has its default empty brush, so drawPath() strokes the outline and
        // leaves the fill visible.
        if (hasFocus()) {
            p.setPen(QPen(m_look.focusRing, 2));
            p.drawPath(shape);
        }
        p.setPen(m_look.text);
        p.setFont(font());
        // The 44 on the right are the chevron's 20, its margin of 16 and a gap of 8. In a row 300
        // wide the text spans 16 to 256 and the chevron 264 to 284.
        const QRect textRect = rect().adjusted(16, 0, -44, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
        paintCatalogueGlyph(p, CatalogueGlyph::chevronRight, m_look.chevron,
                            QRectF(width() - 16 - 20, (height() - 20) / 2.0, 20, 20));
    }

private:
    Look m_look;
};

QFont weighted(const TextStyle& style, QFont::Weight weight)
{
    QFont font = QtThemeStyle::font(style);
    font.setWeight(weight);
    return font;
}

}  // namespace

// The consumer is the last member, so it is built after the data its callback reads and destroyed
// before them. render() also needs m_column, which is why renderNow() waits for the end of the
// body. A null router is accepted: the rows then do nothing when clicked.
CatalogueHub::CatalogueHub(ProviderContainer& container, Router* router, TextPair heading,
                           std::vector<CatalogueSection> sections, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_heading(heading),
      m_sections(std::move(sections)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("catalogueHub"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("catalogueHubScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's grey shows through in every theme.
    scroll->viewport()->setObjectName(QStringLiteral("catalogueHubViewport"));
    // The selectors name the three widgets, so the rule does not spread to the labels and dividers
    // inside them.
    scroll->setStyleSheet(QStringLiteral("#catalogueHubScroll, #catalogueHubViewport, #catalogueHubContent "
                                         "{ background: transparent; border: none; }"));
    // A viewport otherwise fills itself from the palette, which would cover the background painted
    // by the frame.
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("catalogueHubContent"));
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    // QScrollArea needs the content's layout to be installed before setWidget(), so the column is
    // created first.
    scroll->setWidget(content);
    auto* frame = new CataloguePageFrame(scroll, kCataloguePageBackground, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // With this as the context object, Qt drops the connection when the hub is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    m_device = deviceClassOf(this);
    m_consumer.renderNow();
}

void CatalogueHub::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizing within one device class leaves the rows alone. render() stores the new class, so
    // crossing a boundary rebuilds them once.
    if (deviceClassOf(this) != m_device)
        render();
}

void CatalogueHub::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_device = deviceClassOf(this);
    const bool phone = m_device == DeviceClass::mobile;
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();

    // takeAt() hands the layout item to the caller, but the item does not own its widget, so both
    // are released. The widget goes through deleteLater() because a render could run while one of
    // its signals is still being handled. The closing stretch is an item without a widget.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_column->setContentsMargins(0, phone ? 0 : 16, 0, 16);
    m_column->setSpacing(phone ? 0 : 8);

    if (!phone) {
        auto* heading = new QLabel(t(m_heading));
        heading->setObjectName(QStringLiteral("catalogueHubHeading"));
        heading->setFont(weighted(theme.typo().headlineSmall, QFont::Bold));
        heading->setStyleSheet(QStringLiteral("color: %1; background: transparent; padding: 4px 0 8px 0;")
                                   .arg(QtThemeStyle::css(catalogueInkOn(kCataloguePageBackground, colors))));
        m_column->addWidget(heading);
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const CatalogueSection& section = m_sections[i];
        // Dividers stand between rows: three sections give two, each named after the section below
        // it.
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setObjectName(section.objectName + QStringLiteral("Divider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.border)));
            m_column->addWidget(divider);
        }
        // One button class serves both shapes: square corners and normal weight on phones, the
        // theme's large radius and a heavier font elsewhere.
        CatalogueEntryButton::Look look{colors.surface, colors.textPrimary, colors.textSecondary,
                                        weighted(theme.typo().bodyLarge, phone ? QFont::Normal : QFont::DemiBold),
                                        phone ? 0.0 : theme.radius().lg, colors.primary};
        auto* row = new CatalogueEntryButton(t(section.label), look, nullptr);
        row->setObjectName(section.objectName);
        const QString path = section.path;
        // The handler holds its own copy of the path instead of a reference into m_sections. The
        // inner lambda captures nothing and takes its values as parameters, because a coroutine
        // copies parameters into its frame, while captures would stay in the temporary closure and
        // dangle after the first suspension.
        connect(row, &QAbstractButton::clicked, this, [this, path] {
            if (m_router)
                async::detach([](QPointer<Router> router, QString to) -> QCoro::Task<> {
                    // The QPointer reads null if the router was destroyed before the body got to
                    // run.
                    if (!router)
                        co_return;
                    auto pushed = router->push(to);
                    co_await pushed;
                }(m_router, path),
                              QStringLiteral("catalogue hub: open section"));
        });
        m_column->addWidget(row);
    }
    // Keeps a short list at the top instead of spreading the rows over the viewport's height.
    m_column->addStretch(1);
}

// `selected` is an index into `sections`; a value outside it, such as -1, simply highlights no
// tile. `child` is reparented into the pane, which then owns it, and a null child leaves the pane
// empty.
CatalogueSplitLayout::CatalogueSplitLayout(ProviderContainer& container, Router* router, TextPair heading,
                                           std::vector<CatalogueSection> sections, int selected, QWidget* child,
                                           QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_heading(heading),
      m_sections(std::move(sections)),
      m_selected(selected),
      m_child(child),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("catalogueSplitLayout"));
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    // The page colour is the same in every theme, so this is set once here and not in render().
    setStyleSheet(QStringLiteral("#catalogueSplitLayout { background: %1; }")
                      .arg(QtThemeStyle::css(kCataloguePageBackground)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_menu = new QWidget(this);
    m_menu->setObjectName(QStringLiteral("catalogueSideMenu"));
    m_menu->setAttribute(Qt::WA_StyledBackground);
    m_menu->setFixedWidth(280);
    auto* menuColumn = new QVBoxLayout(m_menu);
    menuColumn->setContentsMargins(12, 20, 12, 12);
    menuColumn->setSpacing(4);
    m_menuHeading = new QLabel(m_menu);
    m_menuHeading->setObjectName(QStringLiteral("catalogueSideMenuHeading"));
    menuColumn->addWidget(m_menuHeading);
    menuColumn->addSpacing(8);
    // The tiles have a layout of their own, so render() can empty it without removing the heading
    // or the stretch.
    m_tiles = new QVBoxLayout;
    m_tiles->setSpacing(4);
    menuColumn->addLayout(m_tiles);
    menuColumn->addStretch(1);
    row->addWidget(m_menu);

    auto* pane = new QFrame(this);
    pane->setObjectName(QStringLiteral("catalogueSplitPane"));
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    if (m_child)
        paneLayout->addWidget(m_child);
    // The menu's width is fixed, so the pane takes what is left: 1000 of a layout 1280 wide.
    row->addWidget(pane, 1);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

// Restyles the menu and its heading in place and recreates only the tiles; the pane and the child
// in it are not touched.
void CatalogueSplitLayout::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // A theme may leave its divider colour invalid; the border colour then draws the menu's right
    // edge.
    m_menu->setStyleSheet(QStringLiteral("#catalogueSideMenu { background: %1; border-right: 1px solid %2; }")
                              .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.divider.isValid() ? colors.divider : colors.border)));
    m_menuHeading->setText(t(m_heading));
    m_menuHeading->setFont(weighted(theme.typo().titleLarge, QFont::Bold));
    m_menuHeading->setStyleSheet(QStringLiteral("color: %1; padding: 0 8px;").arg(QtThemeStyle::css(colors.textPrimary)));

    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const CatalogueSection& section = m_sections[i];
        const bool selected = int(i) == m_selected;
        QColor highlight = colors.primary;
        // At 12 % opacity the primary colour becomes a pale tint over the menu's surface, against
        // which the label in full primary stands out.
        highlight.setAlphaF(0.12);
        CatalogueEntryButton::Look look{selected ? highlight : QColor(Qt::transparent),
                                        selected ? colors.primary : colors.textPrimary,
                                        selected ? colors.primary : colors.textDisabled,
                                        weighted(theme.typo().bodyLarge, selected ? QFont::Bold : QFont::Medium),
                                        theme.radius().md, colors.primary};
        auto* tile = new CatalogueEntryButton(t(section.label), look, m_menu);
        tile->setObjectName(section.objectName);
        tile->setProperty("selected", selected);
        const QString path = section.path;
        connect(tile, &QAbstractButton::clicked, this, [this, path] {
            if (m_router)
                m_router->go(path);
        });
        m_tiles->addWidget(tile);
    }
}

}  // namespace brix
