/*
 * Lets the user choose between the restaurant and the fashion retail sales interface. A card click
 * calls select() on the controller, whose changed signal runs render(); render() marks the chosen
 * card through a dynamic property that the card reads when it paints. The confirm button calls
 * save(). The screen passes itself to the controller as its view and provides showSnackBar() and
 * closePage(). A two-page stack shows a progress ring while the controller is loading and the form
 * otherwise.
 */
#include "features/settings/presentation/screens/store_sales_interface_screen.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace brix {


namespace {

// Compared with the width of the card row, not of the window: with the 16-pixel margins on both
// sides, the scroll area needs at least 852 pixels for two columns.
constexpr int kSideBySideWidth = 820;
constexpr int kContentMaxWidth = 1040;

}  // namespace

SalesInterfaceCard::SalesInterfaceCard(SettingsIcon icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The chosen look comes from the "chosen" property set by render(), not from a checked state,
    // so a click by itself never changes how the card looks.
    setCheckable(false);
    // Fixed in height, so the card keeps the 170 pixels of its size hint and stretches in width
    // only.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SalesInterfaceCard::sizeHint() const
{
    return {360, 170};
}

QSize SalesInterfaceCard::minimumSizeHint() const
{
    return {200, 170};
}

void SalesInterfaceCard::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    // Before the first render the property does not exist; the invalid variant converts to false
    // and the card paints as not chosen.
    const bool chosen = property("chosen").toBool();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts a 1-pixel pen exactly on the outermost pixels, which keeps the
    // antialiased border sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? colors.primary : colors.border, hasFocus() ? 2 : 1));
    p.setBrush(chosen ? colors.selectedCard : colors.page);
    p.drawRoundedRect(box, 12, 12);
    // Half of the 54-pixel icon is taken from the middle: in a card 360 wide it spans 153 to 207,
    // and it ends at y 90, 12 above the text.
    paintSettingsIcon(p, m_icon, chosen ? colors.primary : colors.textSecondary,
                      QRectF(width() / 2.0 - 27, 36, 54, 54));
    QFont font = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, this->font());
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(colors.text);
    // At the fixed height of 170 the text box is 60 high, from y 102 to 162, so a long label can
    // wrap but leaves 8 pixels below.
    p.drawText(QRectF(16, 102, width() - 32, height() - 110), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               text());
    if (chosen) {
        // Sits 12 pixels from the top and right edges: x 320 to 348 in a card 360 wide. The
        // 5-pixel inset below leaves 18 pixels for the check mark.
        const QRectF badge(width() - 40, 12, 28, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primary);
        p.drawEllipse(badge);
        GlyphIcon::paint(p, Glyph::check, colors.onPrimary, badge.adjusted(5, 5, -5, -5));
    }
}

void SalesInterfaceCard::keyPressEvent(QKeyEvent* event)
{
    // Handled here so that Return and Enter choose a card as a click does; the remaining keys keep
    // the base class behaviour.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

StoreSalesInterfaceScreen::StoreSalesInterfaceScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new StoreSalesInterfaceController(container, *this, this)),
      m_stack(new QStackedWidget(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("storeSalesInterfaceScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    auto* loading = new QWidget(m_stack);
    loading->setObjectName(QStringLiteral("storeSalesInterfaceLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressRing(36, 3.5, loading), 0, Qt::AlignCenter);
    // Added first and therefore index 0; the form becomes index 1. render() selects by these
    // numbers, so the order of the two addWidget calls matters.
    m_stack->addWidget(loading);

    auto* loaded = new QWidget(m_stack);
    loaded->setObjectName(QStringLiteral("storeSalesInterfaceForm"));
    auto* layout = new QVBoxLayout(loaded);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new SettingsPageHeader(QStringLiteral("storeSalesInterface"), loaded);
    connect(m_header, &SettingsPageHeader::backClicked, this, [this] { closePage(); });
    layout->addWidget(m_header);

    auto* scroll = new QScrollArea(loaded);
    scroll->setObjectName(QStringLiteral("storeSalesInterfaceScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* area = new QWidget;
    area->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(area);
    centre->setContentsMargins(16, 16, 16, 16);
    auto* content = new QWidget(area);
    // On wide windows the content stops growing at this width and the layout centres it.
    content->setMaximumWidth(kContentMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_cardRow = new QWidget(content);
    m_cardRow->setObjectName(QStringLiteral("storeSalesInterfaceCards"));
    // The row's width depends on margins, the maximum width and the scroll bar, so its own resize
    // events are watched instead of those of the screen.
    m_cardRow->installEventFilter(this);
    // A plain QBoxLayout can change direction in place, so arrangeCards() need not rebuild the
    // cards.
    m_cardLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_cardRow);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_restaurant = new SalesInterfaceCard(SettingsIcon::restaurant, m_cardRow);
    m_restaurant->setObjectName(QStringLiteral("salesInterfaceCard_restaurantCafe"));
    m_retail = new SalesInterfaceCard(SettingsIcon::shoppingBag, m_cardRow);
    m_retail->setObjectName(QStringLiteral("salesInterfaceCard_fashionRetail"));
    // Equal stretch gives both cards the same share: at the full 1040 pixels with a gap of 20,
    // each is 510 wide.
    m_cardLayout->addWidget(m_restaurant, 1);
    m_cardLayout->addWidget(m_retail, 1);
    connect(m_restaurant, &SalesInterfaceCard::clicked, this,
            [this] { m_controller->select(StoreSalesInterfaceType::restaurantCafe); });
    connect(m_retail, &SalesInterfaceCard::clicked, this,
            [this] { m_controller->select(StoreSalesInterfaceType::fashionRetail); });
    column->addWidget(m_cardRow);
    column->addSpacing(22);
    m_confirm = new QPushButton(content);
    m_confirm->setObjectName(QStringLiteral("storeSalesInterfaceConfirmButton"));
    m_confirm->setProperty("variant", QStringLiteral("outline"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setFixedHeight(58);
    connect(m_confirm, &QPushButton::clicked, this, [this] { m_controller->save(); });
    column->addWidget(m_confirm);
    column->addStretch(1);
    centre->addWidget(content, 1);
    scroll->setWidget(area);
    layout->addWidget(scroll, 1);
    m_stack->addWidget(loaded);

    // Every controller change is drawn through render(); the click handlers touch no widget
    // themselves.
    connect(m_controller, &StoreSalesInterfaceController::changed, this, [this] { m_consumer.renderNow(); });
    // Sets direction and spacing once up front; later calls come from the resize events of the
    // row.
    arrangeCards();
    m_consumer.renderNow();
    // Reads the device value after the first frame.
    QPointer<StoreSalesInterfaceController> controller(m_controller);
    // The load starts from the event loop, when the page is fully built. The weak pointer covers a
    // controller deleted before the timer fires.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            controller->load();
    });
}

void StoreSalesInterfaceScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(settings_texts::salesInterfaceTitle), t(settings_texts::back));
    m_restaurant->setText(t(settings_texts::restaurantCafe));
    m_retail->setText(t(settings_texts::fashionRetail));
    // Whatever is not fashion retail counts as restaurant, so exactly one card is marked at any
    // time.
    const bool retail = m_controller->selected() == StoreSalesInterfaceType::fashionRetail;
    m_restaurant->setProperty("chosen", !retail);
    m_retail->setProperty("chosen", retail);
    // Changing a dynamic property does not repaint a custom-drawn widget, so the repaint is
    // requested explicitly.
    m_restaurant->update();
    m_retail->update();
    m_confirm->setText(t(settings_texts::confirmChanges));
    m_stack->setCurrentIndex(m_controller->isLoading() ? 0 : 1);
}

void StoreSalesInterfaceScreen::arrangeCards()
{
    // The limit itself counts as wide: 819 stacks the cards with a gap of 16, 820 puts them side
    // by side with a gap of 20, each 400 wide.
    const bool sideBySide = m_cardRow->width() >= kSideBySideWidth;
    m_cardLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_cardLayout->setSpacing(sideBySide ? 20 : 16);
}

bool StoreSalesInterfaceScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cardRow && event->type() == QEvent::Resize)
        arrangeCards();
    // The event is only observed; passing it on lets the row handle its own resize as usual.
    return QWidget::eventFilter(watched, event);
}

void StoreSalesInterfaceScreen::paintEvent(QPaintEvent*)
{
    // The scroll viewport and its content do not fill their background, so this page colour shows
    // through behind the cards.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

void StoreSalesInterfaceScreen::showSnackBar(const QString& text)
{
    // Uses the top-level window, not this page, as the place for the message.
    SnackBar::show(window(), text);
}

void StoreSalesInterfaceScreen::closePage()
{
    // Without a router the request is dropped. Otherwise popOrGo gets the store setup route as the
    // place to return to.
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings/store-setup"));
}

}  // namespace brix
