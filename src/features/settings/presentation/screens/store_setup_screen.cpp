/*
 * Builds a page of fixed-size cards under a header, where activating a card opens another settings
 * page. The constructor makes every widget once and ends with a first render(), which fills in
 * only the header texts. A click or key press on a card ends in its clicked signal, whose handler
 * starts a detached page push through the router. Colours are read from the current settings
 * palette inside the paint handlers, so a repaint is enough to pick up new ones.
 */
#include "features/settings/presentation/screens/store_setup_screen.h"

#include "common_widgets/flow_layout.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brix {


// The fixed size equals sizeHint(), so the flow layout can't stretch or squeeze a card, and
// paintEvent() can rely on the room its offsets assume.
StoreSetupCard::StoreSetupCard(SettingsIcon icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon)
{
    setFixedSize(280, 170);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void StoreSetupCard::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a one-wide outline on the outermost pixels: a 280 wide card
    // gets a box from 0.5 to 279.5, which keeps the line sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? colors.primary : colors.border, hasFocus() ? 2 : 1));
    p.setBrush(isDown() ? colors.selectedCard : colors.card);
    p.drawRoundedRect(box, 12, 12);
    // At 280 x 170 the icon covers x 104 to 176 and y 24 to 96. The title starts at 104 and has
    // 170 - 116 = 54 of height, leaving 12 free at the bottom.
    paintSettingsIcon(p, m_icon, colors.textSecondary, QRectF(width() / 2.0 - 36, 24, 72, 72));
    QFont font = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, this->font());
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(colors.text);
    p.drawText(QRectF(12, 104, width() - 24, height() - 116), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               text());
}

void StoreSetupCard::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton itself reacts to Space but not to Enter or Return. Going through click()
    // makes them emit the same clicked signal as the mouse, so one handler serves all.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The header is created in the initializer list because render(), the consumer's callback, uses
// it.
StoreSetupScreen::StoreSetupScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_router(router), m_header(new SettingsPageHeader(QStringLiteral("storeSetup"), this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("storeSetupScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(m_header, &SettingsPageHeader::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    layout->addWidget(m_header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("storeSetupScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An unfilled viewport and card area let the colour painted by paintEvent() show through.
    scroll->viewport()->setAutoFillBackground(false);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("storeSetupCards"));
    area->setAutoFillBackground(false);
    auto* flow = new FlowLayout(20, 20, area);
    flow->setContentsMargins(24, 24, 24, 24);
    const struct {
        const char* name;
        SettingsIcon icon;
        TextPair title;
        const char* route;
    } cards[] = {
        {"storeSetupCard_tableLayout", SettingsIcon::table, settings_texts::tableLayoutCard,
         "/home/settings/store-setup/table-layout"},
        {"storeSetupCard_menuConfig", SettingsIcon::menuBook, settings_texts::menuConfigCard,
         "/home/settings/store-setup/menu-config"},
        {"storeSetupCard_salesInterface", SettingsIcon::editNote, settings_texts::salesInterfaceCard,
         "/home/settings/store-setup/sales-interface"},
    };
    for (const auto& card : cards) {
        auto* button = new StoreSetupCard(card.icon, area);
        button->setObjectName(QString::fromLatin1(card.name));
        button->setText(QString::fromUtf8(card.title.vi));
        // The route is copied into the handler because the cards array is local and gone once the
        // constructor returns.
        const QString route = QString::fromLatin1(card.route);
        connect(button, &StoreSetupCard::clicked, this, [this, route] {
            // The push is a task that nobody awaits here; detaching lets the click handler return
            // at once, and the text names the task.
            async::detach(pushAccountPage(m_router, route), QStringLiteral("store set-up: open ") + route);
        });
        flow->addWidget(button);
        m_cards.push_back(button);
    }
    scroll->setWidget(area);
    layout->addWidget(scroll, 1);
    m_consumer.renderNow();
}

void StoreSetupScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(settings_texts::storeSetup), t(settings_texts::back));
}

void StoreSetupScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
