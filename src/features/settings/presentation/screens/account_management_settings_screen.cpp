/*
 * Builds the account management page: a header with a sync chip, a scrolling column of cards and a
 * floating button that adds an account. Actions go to the controller, which is handed the screen
 * itself for snack bars, confirmations and the way to the login page. Changes in the controller,
 * the theme or a watched provider lead back to render(), which replaces the whole column instead
 * of updating single widgets. Widgets inside the column therefore live only until the next render,
 * while the header, scroll area and button are made once in the constructor.
 */
#include "features/settings/presentation/screens/account_management_settings_screen.h"

#include "common_widgets/load_failure.h"

#include "common_widgets/account_avatar.h"
#include "common_widgets/decorated_box.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/toggle_switch.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/offline/offline_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/safe_name_part.h"
#include "features/settings/presentation/account_settings_texts.h"
#include "features/settings/presentation/widgets/account_icons.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace accountTexts = account_settings_texts;

namespace {

// Fixed colours that do not follow the theme. Red marks errors and removal, orange unsent sales
// and the heavier sync actions, green a good state, and grey what is off or disabled.
const QColor kManageGrey = QColor::fromRgba(0xFF9E9E9Eu);
const QColor kManageOrange = QColor::fromRgba(0xFFFF9800u);
const QColor kManageRed = QColor::fromRgba(0xFFF44336u);
const QColor kManageGreen = QColor::fromRgba(0xFF4CAF50u);
const QColor kManageBlue = QColor::fromRgba(0xFF2196F3u);

// A pointSize of 0 and an invalid colour mean that the label keeps what it inherits. Wrapping is
// on for each label made here, so callers that need a single line switch it off afterwards.
QLabel* manageLabel(const QString& text, const QString& name, QWidget* parent, int pointSize = 0, bool bold = false,
                    const QColor& color = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = label->font();
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    if (bold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    if (color.isValid())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

QLabel* manageIconLabel(AccountIcon icon, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(accountIconPixmap(icon, color, size));
    label->setFixedSize(size, size);
    return label;
}

// Hands the card's layout back through the reference parameter, so the caller can fill it straight
// away. The card owns that layout, and the parent owns the card.
DecoratedBox* manageCard(const QString& name, QWidget* parent, QVBoxLayout*& layout)
{
    const AppThemeData theme = AppThemeData::current();
    auto* card = new DecoratedBox(parent);
    card->setObjectName(name);
    card->setDecoration(theme.cardDecoration());
    card->setPadding(theme.mediumPadding());
    layout = new QVBoxLayout(card);
    layout->setSpacing(8);
    return card;
}

// Builds object names that differ per account, such as "accountCard_" followed by the part made
// from the id, so widgets of different cards can be told apart.
QString accountName(const QString& prefix, const UserAccount& account)
{
    return prefix + safeNamePart(account.id);
}

// A card that switches to its account when tapped.
class AccountTapCard : public DecoratedBox {
public:
    using DecoratedBox::DecoratedBox;
    // Left empty on the active account's card, where a tap does nothing.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counts as a tap only when the left button is released inside the card, so dragging off
        // the card before letting go cancels it.
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap();
    }
};

// Composes the icon and text from child widgets in a layout instead of using the button's own,
// because a progress ring has to take the icon's place while busy. The stretches on both sides
// keep the pair centred.
QPushButton* syncButton(const QString& name, const QString& text, AccountIcon icon, const QColor& color, bool busy,
                        bool enabled, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setEnabled(enabled);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    // The style sheet has one rule for every state of the button, so the disabled look has to be
    // chosen here.
    const QColor fill = enabled ? color : kManageGrey;
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                         "padding: 8px 12px; font-weight: 600; }")
                              .arg(fill.name()));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addStretch(1);
    if (busy) {
        auto* ring = new ProgressRing(16, 2, button);
        ring->setObjectName(name + QStringLiteral("Progress"));
        ring->setColor(Qt::white);
        row->addWidget(ring);
    } else {
        row->addWidget(manageIconLabel(icon, Qt::white, 18, button));
    }
    auto* label = manageLabel(text, name + QStringLiteral("Text"), button, 0, true, Qt::white);
    label->setWordWrap(false);
    // Lets the mouse through to the button, so that a click on the words works like a click beside
    // them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    return button;
}

}  // namespace

// Creates the parts that last as long as the page and leaves the cards to render(). The router may
// be null, in which case the add button and goToLogin() do nothing. The controller is a child of
// the screen and goes away with it.
AccountManagementSettingsScreen::AccountManagementSettingsScreen(ProviderContainer& container, Router* router,
                                                                 QWidget* parent, const Clock& clock,
                                                                 TimerFactory& timers)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_timers(timers),
      m_controller(new AccountManagementController(container, *this, clock, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("accountManagementSettingsScreen"));
    // A plain QWidget subclass paints a style sheet background only with this attribute, and
    // applyThemeColours() relies on it.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("accountManagementHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setMinimumHeight(56);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    m_title = manageLabel({}, QStringLiteral("accountManagementTitle"), header, 15, true);
    m_title->setWordWrap(false);
    // renderChip() looks up its icon through the chip's parent and inserts it into that parent's
    // layout, so the chip has to stay directly in this header row.
    m_chip = new QLabel(header);
    m_chip->setObjectName(QStringLiteral("syncStatusChip"));
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_chip);
    layout->addWidget(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("accountManagementScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the page's own background show through behind the cards.
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    // A child of the screen that is in no layout, so that it can float over the scroll area;
    // placeAddButton() positions it.
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("addAccountButton"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setIcon(accountIcon(AccountIcon::add, Qt::white, 20));
    m_add->setText(AppLocalizations::of()(accountTexts::addAccount));
    m_add->setMinimumHeight(48);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 16px; "
                                        "padding: 12px 20px; font-weight: 600; }")
                             .arg(AccountManagementController::primaryColor().name()));
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_router)
            async::detach(pushAccountPage(m_router, QStringLiteral("/login?mode=add")), QStringLiteral("accounts: add account"));
    });

    // The controller and the theme are not watched as providers, so their signals are tied to the
    // consumer's rendering by hand.
    connect(m_controller, &AccountManagementController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // Comes after the header, the scroll area and the add button are created, because render()
    // uses all of them without checking.
    m_consumer.renderNow();
    QPointer<AccountManagementController> controller(m_controller);
    // Starts the controller from the event loop, once the constructor has returned, so the first
    // render shows the page before anything is loaded. The QPointer covers a controller that is
    // gone by then.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            controller->initialize();
    });
}

AccountManagementSettingsScreen::~AccountManagementSettingsScreen() = default;

void AccountManagementSettingsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout moves the floating button, so each change of size has to.
    placeAddButton();
}

// The size is adjusted first because the text, and with it the width, depends on the language. In
// a page of 400 by 700 a button of 160 by 48 lands at 224, 636. The 96 px bottom margin of the
// content exceeds the 64 px that such a button covers, and raise() keeps it above the scroll area.
void AccountManagementSettingsScreen::placeAddButton()
{
    m_add->adjustSize();
    m_add->move(width() - m_add->width() - 16, height() - m_add->height() - 16);
    m_add->raise();
}

// Rebuilds the column from the current state. The card methods call m_consumer.watch() while they
// build, so what the page depends on is settled here, and a card that is left out watches nothing.
void AccountManagementSettingsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_title->setText(t(accountTexts::manageAccounts));
    m_add->setText(t(accountTexts::addAccount));
    applyThemeColours();
    renderChip();

    // Remembered before the old column is removed, because the new one would otherwise start at
    // the top after each render.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // Created without a parent; setWidget() below makes the scroll area its owner.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("accountManagementContent"));
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    // The floating button never hides the last card.
    column->setContentsMargins(16, 16, 16, 96);
    column->setSpacing(16);
    column->addWidget(dataSourceCard(content));
    // The session card needs an account key. The offline card also needs the offline data to be
    // open for the current account, so its provider is not watched from here before that.
    if (m_controller->accountKey())
        column->addWidget(sessionCard(content));
    if (m_controller->isOpenForCurrentAccount())
        column->addWidget(offlineDataCard(content));
    column->addWidget(accountsSection(content));
    column->addStretch(1);
    // setWidget() would delete the old column on the spot. Taking it out first and using
    // deleteLater() keeps it alive until control is back in the event loop, which matters when a
    // button or switch inside it set off this render.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    placeAddButton();
}

// The page, its header and its title in the active theme's colours (a dark theme too).
void AccountManagementSettingsScreen::applyThemeColours()
{
    const AppColors colors = AppThemeData::current().colors();
    // The id selector limits the rule to the page itself; a bare background rule would also reach
    // the child widgets.
    setStyleSheet(QStringLiteral("#accountManagementSettingsScreen { background: %1; }").arg(QtThemeStyle::css(colors.background)));
    if (QWidget* header = findChild<QWidget*>(QStringLiteral("accountManagementHeader")))
        header->setStyleSheet(QStringLiteral("#accountManagementHeader { background: %1; border-bottom: 1px solid %2; }")
                                  .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.divider)));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textPrimary)));
}

// Shows one of three states: not available when the offline data is not open for this account, on
// when it is open and the scheduler runs, and off when it is open but the scheduler does not run.
// Only "on" gets the primary colour.
void AccountManagementSettingsScreen::renderChip()
{
    const bool open = m_controller->isOpenForCurrentAccount();
    // Tied to open, so a scheduler that runs while the data is not open for this account never
    // shows as on.
    const bool running = open && m_controller->isSchedulerRunning();
    const AppLocalizations& t = AppLocalizations::of();
    const QString text = t(!open ? accountTexts::syncNotAvailable : running ? accountTexts::syncOn : accountTexts::syncOff);
    const QColor color = running ? AccountManagementController::primaryColor() : kManageGrey;
    m_chip->setText(text);
    // Holds the state as a fixed word that, unlike the text, does not change with the language.
    m_chip->setProperty("syncState", !open ? QStringLiteral("na") : running ? QStringLiteral("on") : QStringLiteral("off"));
    m_chip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 12px; padding: 3px 10px; "
                                         "font-size: 12px; }")
                              .arg(color.name()));
    // The icon sits in front of the chip's text.
    QLabel* glyph = m_chip->parentWidget()->findChild<QLabel*>(QStringLiteral("syncStatusChipIcon"));
    // The header survives a render, so the icon is made the first time and only gets a new pixmap
    // afterwards. Creating it each time would pile up icons.
    if (!glyph) {
        glyph = new QLabel(m_chip->parentWidget());
        glyph->setObjectName(QStringLiteral("syncStatusChipIcon"));
        // Index 1 is the chip's place after the title at 0, so the chip moves to 2 and the icon
        // lands between them. The cast holds because the constructor gives the header a
        // QHBoxLayout.
        static_cast<QHBoxLayout*>(m_chip->parentWidget()->layout())->insertWidget(1, glyph);
    }
    glyph->setPixmap(accountIconPixmap(running ? AccountIcon::sync : AccountIcon::syncDisabled, color, 16));
}

QWidget* AccountManagementSettingsScreen::dataSourceCard(QWidget* parent)
{
    QVBoxLayout* layout = nullptr;
    auto* card = manageCard(QStringLiteral("dataSourceCard"), parent, layout);
    layout->addWidget(manageLabel(AppLocalizations::of()(accountTexts::dataSource), QStringLiteral("dataSourceTitle"), card, 13, true));
    auto* row = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const std::optional<bool>& loaded = m_controller->useOfflineData();
    const bool on = loaded.value_or(true);
    const AppLocalizations& t = AppLocalizations::of();
    texts->addWidget(manageLabel(t(accountTexts::useOfflineData), QStringLiteral("useOfflineDataTitle"), card, 0, true));
    texts->addWidget(manageLabel(t(loaded.value_or(false) ? accountTexts::usesOfflineData : accountTexts::usesOnlineData),
                                 QStringLiteral("useOfflineDataSubtitle"), card, 0, false, QColor(0x61, 0x61, 0x61)));
    row->addLayout(texts, 1);
    auto* toggle = new ToggleSwitch(card);
    toggle->setObjectName(QStringLiteral("useOfflineDataSwitch"));
    // Set before the signal is connected; the other way round, each render could report its own
    // initial state to the controller as a change by the user.
    toggle->setChecked(on);
    QPointer<AccountManagementController> controller(m_controller);
    // Passes the new value on and changes nothing here; the subtitle follows when the controller's
    // change leads to another render.
    connect(toggle, &QAbstractButton::toggled, this, [controller](bool value) {
        if (controller)
            controller->setUseOfflineData(value);
    });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    layout->addLayout(row);
    return card;
}

QWidget* AccountManagementSettingsScreen::sessionCard(QWidget* parent)
{
    QVBoxLayout* layout = nullptr;
    auto* card = manageCard(QStringLiteral("sessionInfoCard"), parent, layout);
    const AppLocalizations& t = AppLocalizations::of();
    layout->addWidget(manageLabel(t(accountTexts::sessionInformation), QStringLiteral("sessionInfoTitle"), card, 13, true));
    // Read and not watched, so a new session manager does not refresh this card by itself; it
    // shows the session as of the latest render.
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    const AccountConfig config = session ? session->config : AccountConfig{};
    const QString notSet = t(accountTexts::notSet);
    // Only a missing value becomes the "not set" text; an id of 0 is printed as 0. The lambda
    // holds notSet by reference and is used only within this method.
    const auto number = [&notSet](const std::optional<qint64>& value) {
        return value ? QString::number(*value) : notSet;
    };
    // Each row is the label, the base of the object names and the value. The base
    // "sessionAccountId" gives "sessionAccountIdLabel" and "sessionAccountIdValue".
    const QList<std::tuple<QString, QString, QString>> rows = {
        {t(accountTexts::accountId), QStringLiteral("sessionAccountId"), number(config.accountId)},
        {t(accountTexts::locationId), QStringLiteral("sessionLocationId"), number(config.locationId)},
        {t(accountTexts::locationName), QStringLiteral("sessionLocationName"), config.locationName.value_or(notSet)},
    };
    for (const auto& [label, name, value] : rows) {
        auto* row = new QHBoxLayout();
        auto* key = manageLabel(label + QStringLiteral(":"), name + QStringLiteral("Label"), card, 0, false,
                                QColor(0x61, 0x61, 0x61));
        // The same width for each label lines the values up in one column.
        key->setFixedWidth(100);
        row->addWidget(key, 0, Qt::AlignTop);
        row->addWidget(manageLabel(value, name + QStringLiteral("Value"), card, 0, true), 1);
        layout->addLayout(row);
    }
    return card;
}

// Shows the figures of the offline data, the state of the unsent sales and the two sync buttons.
// The buttons are added whatever the figures do, so a sync can be started while they load or after
// they failed.
QWidget* AccountManagementSettingsScreen::offlineDataCard(QWidget* parent)
{
    QVBoxLayout* layout = nullptr;
    auto* card = manageCard(QStringLiteral("offlineDataCard"), parent, layout);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(manageLabel(AppLocalizations::of()(accountTexts::offlineData), QStringLiteral("offlineDataTitle"), card, 13, true), 1);
    auto* refresh = new QToolButton(card);
    refresh->setObjectName(QStringLiteral("refreshStatsButton"));
    refresh->setToolTip(AppLocalizations::of()(accountTexts::refreshStats));
    refresh->setAutoRaise(true);
    refresh->setIcon(accountIcon(AccountIcon::sync, QColor(0x61, 0x61, 0x61), 20));
    refresh->setCursor(Qt::PointingHandCursor);
    // Invalidating makes the figures count afresh; the card follows because it watches the same
    // provider below.
    connect(refresh, &QToolButton::clicked, this, [this] { m_container.invalidate(offlineDataStatsProvider); });
    titleRow->addWidget(refresh);
    layout->addLayout(titleRow);

    const AsyncValue<OfflineDataStats> stats = m_consumer.watch(offlineDataStatsProvider);
    // The ring appears only when there is nothing to show yet. During a refresh that still holds
    // earlier figures the tiles stay, so the card does not flicker; an error replaces the tiles
    // with a message.
    if (stats.isLoading() && !stats.hasValue()) {
        auto* ring = new ProgressRing(20, 2.5, card);
        ring->setObjectName(QStringLiteral("offlineStatsLoading"));
        layout->addWidget(ring, 0, Qt::AlignHCenter);
    } else if (stats.hasError()) {
        auto* row = new QHBoxLayout();
        row->addWidget(manageIconLabel(AccountIcon::error, kManageRed, 20, card));
        row->addWidget(manageLabel(AppLocalizations::of()(accountTexts::statsFailed), QStringLiteral("offlineStatsError"), card, 0,
                                   false, kManageRed),
                       1);
        layout->addLayout(row);
    } else if (const OfflineDataStats* value = stats.valueOrNull()) {
        auto* tiles = new QHBoxLayout();
        tiles->setSpacing(12);
        // Builds one tile and adds it to the row. The name is the base for its object names, so
        // "products" gives "productsTile", "productsLabel" and "productsCount". The background is
        // the tile's own colour at a tenth of its opacity.
        const auto tile = [&](const QString& name, const QString& label, int count, Glyph icon, const QColor& color) {
            auto* box = new DecoratedBox(card);
            box->setObjectName(name + QStringLiteral("Tile"));
            QColor fill = color;
            fill.setAlphaF(0.1);
            box->setFill(fill);
            box->setRadius(8);
            box->setPadding(EdgeInsets::all(12));
            auto* row = new QHBoxLayout(box);
            row->setSpacing(10);
            auto* glyph = new QLabel(box);
            glyph->setPixmap(GlyphIcon::pixmap(icon, color, 24));
            glyph->setFixedSize(24, 24);
            row->addWidget(glyph);
            auto* texts = new QVBoxLayout();
            texts->setSpacing(2);
            texts->addWidget(manageLabel(label, name + QStringLiteral("Label"), box, 0, false, color));
            texts->addWidget(manageLabel(QString::number(count), name + QStringLiteral("Count"), box, 15, true));
            row->addLayout(texts, 1);
            tiles->addWidget(box, 1);
        };
        tile(QStringLiteral("products"), AppLocalizations::of()(accountTexts::products), value->productCount, Glyph::inventory, kManageBlue);
        tile(QStringLiteral("customers"), AppLocalizations::of()(accountTexts::customers), value->customerCount, Glyph::people,
             kManageGreen);
        layout->addLayout(tiles);
        // Stands inside the branch with figures, so neither the count of unsent sales nor the
        // resend button appears without them.
        addSalesState(*value, card, layout);
    }

    // Either sync blocks both buttons, so a second one cannot be started from this card. Only the
    // button whose sync is running shows the ring: with a full resync under way, both are grey and
    // the right one spins.
    const bool manual = m_controller->isManualSyncRunning();
    const bool full = m_controller->isFullResyncRunning();
    const bool enabled = !manual && !full;
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* now = syncButton(QStringLiteral("syncNowButton"),
                           manual ? QStringLiteral("Đang đồng bộ...") : QStringLiteral("Đồng bộ ngay"), AccountIcon::sync,
                           AccountManagementController::primaryColor(), manual, enabled, card);
    auto* all = syncButton(QStringLiteral("fullResyncButton"),
                           full ? QStringLiteral("Đang đồng bộ toàn bộ...") : QStringLiteral("Đồng bộ toàn bộ"),
                           AccountIcon::syncAll, kManageOrange, full, enabled, card);
    // The click handlers belong to the screen and may be called when the controller is already
    // gone, so they hold it weakly and test it first.
    QPointer<AccountManagementController> controller(m_controller);
    connect(now, &QPushButton::clicked, this, [controller] {
        if (controller)
            async::detach(controller->syncNow(), QStringLiteral("accounts: sync now"));
    });
    connect(all, &QPushButton::clicked, this, [controller] {
        if (controller)
            async::detach(controller->fullResync(), QStringLiteral("accounts: full resync"));
    });
    buttons->addWidget(now, 1);
    buttons->addWidget(all, 1);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    return card;
}

// Sales not yet on the server: how many wait, and the refused ones with the server's
// message, which can be sent again once put right.
void AccountManagementSettingsScreen::addSalesState(const OfflineDataStats& stats, QWidget* card, QVBoxLayout* layout)
{
    // Limits the list, not the count: with 8 refused sales, five are listed and the last line
    // speaks of 3 more.
    constexpr int kShownRefusals = 5;
    const int refused = int(stats.refusedSales.size());
    // A refusal outranks sales that merely wait: 1 refused and 4 unsent gives red, 0 and 4 orange,
    // 0 and 0 green.
    const QColor color = refused > 0 ? kManageRed : stats.unsentSaleCount > 0 ? kManageOrange : kManageGreen;
    layout->addWidget(manageLabel(QStringLiteral("Đơn bán chưa gửi: %1 · Bị máy chủ từ chối: %2")
                                      .arg(stats.unsentSaleCount)
                                      .arg(refused),
                                  QStringLiteral("unsentSalesCount"), card, 0, true, color));
    for (int i = 0; i < std::min(refused, kShownRefusals); ++i) {
        const OutboxEvent& sale = stats.refusedSales[size_t(i)];
        // A sale without a payload is treated as an empty object, which has no reference, so its
        // event id is shown as the name. The payload stays a named local because the reference
        // below may point into it.
        const Json payload = sale.payload.value_or(Json::object());
        const Json& reference = record_json::member(payload, "refTransactionCode");
        const QString name = reference.is_string() ? toQString(reference.get<std::string>()) : sale.id;
        // The back office's own words, else the kind in the shop's words; never the client's.
        const QString why = describeStoredFailure(sale.lastErrorCode, sale.lastErrorMessage);
        layout->addWidget(manageLabel(name + QStringLiteral(": ") + why, QStringLiteral("refusedSale%1").arg(i), card, 0,
                                      false, kManageRed));
    }
    if (refused > kShownRefusals)
        layout->addWidget(manageLabel(QStringLiteral("… và %1 đơn khác").arg(refused - kShownRefusals),
                                      QStringLiteral("refusedSalesMore"), card, 0, false, kManageRed));
    if (refused == 0)
        return;
    // Follows the same rule as the two sync buttons, so refused sales are not sent again while a
    // sync is running.
    const bool enabled = !m_controller->isManualSyncRunning() && !m_controller->isFullResyncRunning();
    // The busy argument is a constant false: this button has no progress state of its own and is
    // only greyed out.
    auto* again = syncButton(QStringLiteral("resendRefusedButton"), QStringLiteral("Gửi lại đơn bị từ chối"),
                             AccountIcon::sync, kManageOrange, false, enabled, card);
    QPointer<AccountManagementController> controller(m_controller);
    connect(again, &QPushButton::clicked, this, [controller] {
        if (controller)
            async::detach(controller->sendRefusedSalesAgain(), QStringLiteral("accounts: send refused sales again"));
    });
    layout->addWidget(again);
}

// Combines two providers, the list of accounts and the active one, and returns early for each
// state that cannot show cards: a failed list, something still loading, a failed active account
// and an empty list. The order of the checks matters, since later ones rely on the earlier ones
// having passed.
QWidget* AccountManagementSettingsScreen::accountsSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("accountsSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const AsyncValue<std::vector<UserAccount>> accounts = m_consumer.watch(allAccountsProvider);
    const AsyncValue<std::optional<UserAccount>> active = m_consumer.watch(activeAccountProvider);
    // An error counts only once no reload is running. During a retry the code goes on to the ring,
    // or to the earlier list if there still is one.
    if (accounts.hasError() && !accounts.isLoading()) {
        auto* row = new QHBoxLayout();
        row->addWidget(manageIconLabel(AccountIcon::error, kManageRed, 24, section));
        row->addWidget(manageLabel(AppLocalizations::of()(accountTexts::errorPrefix)
                                       + describeLoadFailure(accounts.error(), QStringLiteral("AccountManagement")).message,
                                   QStringLiteral("accountsError"), section, 0, false, kManageRed),
                       1);
        layout->addLayout(row);
        return section;
    }
    // Waits for both providers, because cards drawn without the active account would all look
    // inactive and offer a switch. A failed active account is let through here and gets its own
    // message below.
    if (!accounts.hasValue() || (!active.hasValue() && !active.hasError())) {
        auto* ring = new ProgressRing(28, 3, section);
        ring->setObjectName(QStringLiteral("accountsLoading"));
        layout->addWidget(ring, 0, Qt::AlignHCenter);
        return section;
    }
    if (active.hasError() && !active.hasValue()) {
        layout->addWidget(manageLabel(AppLocalizations::of()(accountTexts::activeAccountFailed), QStringLiteral("activeAccountError"),
                                      section, 0, false, kManageRed));
        return section;
    }
    // The check for hasValue() above is what allows this dereference.
    const std::vector<UserAccount>& list = *accounts.valueOrNull();
    if (list.empty()) {
        auto* empty = new QWidget(section);
        empty->setObjectName(QStringLiteral("noAccounts"));
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 32, 0, 32);
        column->addWidget(manageIconLabel(AccountIcon::account, kManageGrey, 64, empty), 0, Qt::AlignHCenter);
        auto* title = manageLabel(AppLocalizations::of()(accountTexts::noAccounts), QStringLiteral("noAccountsTitle"), empty, 14, true);
        title->setAlignment(Qt::AlignHCenter);
        auto* hint = manageLabel(AppLocalizations::of()(accountTexts::noAccountsHint), QStringLiteral("noAccountsHint"),
                                 empty, 0, false, kManageGrey);
        hint->setAlignment(Qt::AlignHCenter);
        column->addWidget(title);
        column->addWidget(hint);
        layout->addWidget(empty);
        return section;
    }
    // There are two levels here: the provider's value, and inside it an account that may be
    // missing. Without an active account no card is marked and each of them can be tapped.
    const std::optional<UserAccount>* activeAccount = active.valueOrNull();
    const QString activeId = activeAccount && *activeAccount ? (*activeAccount)->id : QString();
    for (const UserAccount& account : list)
        layout->addWidget(accountCard(account, !activeId.isEmpty() && account.id == activeId, section));
    return section;
}

// Builds the card of one account. The active one has a bold name and a badge; the others can be
// tapped and have an extra menu entry, both of which switch to them. Details and removal are
// offered for either kind.
QWidget* AccountManagementSettingsScreen::accountCard(const UserAccount& account, bool isActive, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    auto* card = new AccountTapCard(parent);
    card->setObjectName(accountName(QStringLiteral("accountCard_"), account));
    card->setDecoration(theme.cardDecoration());
    card->setPadding(EdgeInsets{12, 12, 4, 12});
    if (!isActive)
        card->setCursor(Qt::PointingHandCursor);
    QPointer<AccountManagementController> controller(m_controller);
    if (!isActive) {
        // Captures the account by value: the list it comes from may be replaced before the tap,
        // and a reference would then dangle.
        card->onTap = [controller, account] {
            if (controller)
                async::detach(controller->switchTo(account), QStringLiteral("accounts: switch"));
        };
    }
    auto* row = new QHBoxLayout(card);
    row->setSpacing(12);
    auto* avatar = new AccountAvatar(account, 56, isActive, card);
    avatar->setObjectName(accountName(QStringLiteral("accountAvatar_"), account));
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(manageLabel(account.name, accountName(QStringLiteral("accountName_"), account), card, 13, isActive));
    texts->addWidget(manageLabel(account.name, accountName(QStringLiteral("accountSubtitle_"), account), card, 0, false,
                                 QColor(0x61, 0x61, 0x61)));
    if (isActive) {
        auto* badge = manageLabel(AppLocalizations::of()(accountTexts::activeBadge), accountName(QStringLiteral("activeBadge_"), account), card, 0,
                                  true, Qt::white);
        badge->setWordWrap(false);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px; padding: 1px 8px; "
                                            "font-size: 11px; }")
                                 .arg(kManageGreen.name()));
        texts->addWidget(badge, 0, Qt::AlignLeft);
    }
    // An account that has no recorded activity gets no line at all. The time is worked out against
    // the controller's clock during the render, so it does not advance until the next one.
    if (account.lastActive) {
        texts->addWidget(manageLabel(AppLocalizations::of()(accountTexts::lastActivePrefix)
                                         + accountRelativeTime(*account.lastActive, m_controller->now()),
                                     accountName(QStringLiteral("lastActive_"), account), card, 0, false, kManageGrey));
    }
    row->addLayout(texts, 1);

    auto* more = new QToolButton(card);
    more->setObjectName(accountName(QStringLiteral("accountMenuButton_"), account));
    more->setAutoRaise(true);
    more->setIcon(accountIcon(AccountIcon::moreVert, QColor(0x61, 0x61, 0x61), 20));
    // Opens the menu on press, as the button has no action of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    // The three dots alone, without the drop-down arrow.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    more->setCursor(Qt::PointingHandCursor);
    // setMenu() does not take ownership, so the button is made the menu's parent and the menu goes
    // away with the card.
    auto* menu = new QMenu(more);
    menu->setObjectName(accountName(QStringLiteral("accountMenu_"), account));
    // Offers the same switch as a tap on the card, and is left out for the active account for the
    // same reason.
    if (!isActive) {
        QAction* setActive = menu->addAction(accountIcon(AccountIcon::checkCircle, QColor(0x61, 0x61, 0x61), 18),
                                             AppLocalizations::of()(accountTexts::setAsActive));
        setActive->setObjectName(accountName(QStringLiteral("setActiveAction_"), account));
        connect(setActive, &QAction::triggered, this, [controller, account] {
            if (controller)
                async::detach(controller->switchTo(account), QStringLiteral("accounts: switch"));
        });
    }
    QAction* details = menu->addAction(accountIcon(AccountIcon::info, QColor(0x61, 0x61, 0x61), 18),
                                       AppLocalizations::of()(accountTexts::viewDetails));
    details->setObjectName(accountName(QStringLiteral("viewDetailsAction_"), account));
    connect(details, &QAction::triggered, this, [this, account] { showDetails(account); });
    QAction* remove = menu->addAction(accountIcon(AccountIcon::remove, kManageRed, 18),
                                      AppLocalizations::of()(accountTexts::remove));
    remove->setObjectName(accountName(QStringLiteral("removeAction_"), account));
    // Passes on isActive as it was when the card was built. Nothing is deleted here: the call only
    // starts the controller's removal, and confirmRemove() is there to ask the user.
    connect(remove, &QAction::triggered, this, [controller, account, isActive] {
        if (controller)
            async::detach(controller->remove(account, isActive), QStringLiteral("accounts: remove"));
    });
    more->setMenu(menu);
    row->addWidget(more, 0, Qt::AlignVCenter);
    return card;
}

// Shows a copy of the account's data taken at this moment; the dialog does not follow later
// changes.
void AccountManagementSettingsScreen::showDetails(const UserAccount& account)
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("accountDetailsDialog"));
    // open() at the end returns at once, so no code here could delete the dialog afterwards. It
    // deletes itself when closed, or goes with the screen as its parent.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const AppLocalizations& t = AppLocalizations::of();
    dialog->setWindowTitle(t(accountTexts::accountDetails));
    dialog->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(manageLabel(t(accountTexts::accountDetails), QStringLiteral("accountDetailsTitle"), dialog, 15, true));
    // A missing mail address leaves its value blank, whereas a missing last activity drops the
    // whole row below.
    QList<std::tuple<QString, QString, QString>> rows = {
        {t(accountTexts::detailsId), QStringLiteral("accountDetailsId"), account.id},
        {t(accountTexts::detailsName), QStringLiteral("accountDetailsName"), account.name},
        {t(accountTexts::detailsEmail), QStringLiteral("accountDetailsEmail"), account.mail.value_or(QString())},
        {t(accountTexts::detailsActive), QStringLiteral("accountDetailsActive"),
         t(account.isActive ? accountTexts::yes : accountTexts::no)},
    };
    if (account.lastActive)
        rows.append({t(accountTexts::detailsLastActive), QStringLiteral("accountDetailsLastActive"),
                     accountRelativeTime(*account.lastActive, m_controller->now())});
    for (const auto& [label, name, value] : rows) {
        auto* row = new QHBoxLayout();
        auto* key = manageLabel(label, name + QStringLiteral("Label"), dialog, 0, true);
        key->setFixedWidth(100);
        row->addWidget(key, 0, Qt::AlignTop);
        row->addWidget(manageLabel(value, name + QStringLiteral("Value"), dialog), 1);
        layout->addLayout(row);
    }
    auto* close = new QPushButton(t(accountTexts::close), dialog);
    close->setObjectName(QStringLiteral("accountDetailsCloseButton"));
    close->setProperty("variant", QStringLiteral("text"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Opens modal to the window without a nested event loop, so the page goes on rendering behind
    // the dialog.
    dialog->open();
}

// Puts the bar on the top-level window instead of the page. White text is requested only together
// with a background of the snack's own; otherwise an invalid colour is passed for both.
void AccountManagementSettingsScreen::showSnackBar(const AccountSnack& snack)
{
    SnackBar* bar = SnackBar::show(window(), snack.text, snack.background,
                                   snack.background.isValid() ? QColor(Qt::white) : QColor(), m_timers);
    // Without a duration in the snack the bar keeps the one it was shown with.
    if (snack.duration)
        bar->setDuration(*snack.duration, m_timers);
    switch (snack.leading) {
    case AccountSnack::Leading::none: break;
    case AccountSnack::Leading::progress: {
        auto* ring = new ProgressRing(16, 2, bar);
        ring->setColor(Qt::white);
        bar->setLeading(ring);
        break;
    }
    case AccountSnack::Leading::check: bar->setLeading(manageIconLabel(AccountIcon::checkCircle, Qt::white, 20, bar)); break;
    case AccountSnack::Leading::error: bar->setLeading(manageIconLabel(AccountIcon::error, Qt::white, 20, bar)); break;
    }
}

void AccountManagementSettingsScreen::hideSnackBar()
{
    // Looks only at direct children of the window and removes each bar found there, including bars
    // that other code put up. hide() takes effect at once, while deleteLater() allows for a call
    // that comes from the bar itself.
    for (SnackBar* old : window()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
}

// Takes the account by value, so the coroutine owns it while the dialog is open. The question
// names the account, and the extra warning is filled in only when the active account is about to
// be removed.
QCoro::Task<bool> AccountManagementSettingsScreen::confirmRemove(UserAccount account, bool isActive)
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(accountTexts::removeAccount),
                                           t(accountTexts::removeQuestion) + account.name + QStringLiteral("?"),
                                           t(accountTexts::cancel),
                                           t(accountTexts::remove),
                                           kManageRed,
                                           isActive ? t(accountTexts::activeAccountWarning) : QString()};
    auto asking = SettingsConfirmDialog::ask(QStringLiteral("removeAccountDialog"), std::move(content), this);
    const bool confirmed = co_await asking;
    co_return confirmed;
}

// Asks in the same way as confirmRemove(), but the question is built from the number of unsent
// sales, so the count should be fetched just before the call.
QCoro::Task<bool> AccountManagementSettingsScreen::confirmFullResync(int unsentCount)
{
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content content{t(accountTexts::fullResyncTitle), fullResyncQuestion(unsentCount),
                                           t(accountTexts::cancel), t(accountTexts::fullResyncAction), kManageRed, {}};
    auto asking = SettingsConfirmDialog::ask(QStringLiteral("fullResyncDialog"), std::move(content), this);
    const bool confirmed = co_await asking;
    co_return confirmed;
}

// Moves to the plain login route with go(), unlike the add button, which pushes the login page in
// its add mode on top of this one.
void AccountManagementSettingsScreen::goToLogin()
{
    if (m_router)
        m_router->go(QStringLiteral("/login"));
}

}  // namespace brix
