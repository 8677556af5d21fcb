/*
 * Builds the menu configuration page and serves as the view its controller talks to. Clicks and
 * drags on the chips and the grid start controller coroutines; each `changed` then leads to
 * render, which reads the whole state again and decides what is visible. Widgets therefore hold no
 * state of their own that must be kept in step. When the controller needs an answer it awaits
 * askNewMenuName, askMenuEdit or pickItem, which open a dialog and resume once it is done. Colours
 * and fonts are set apart in applyTheme, run before render.
 */
#include "features/settings/presentation/menu_config/store_menu_config_screen.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/settings/presentation/menu_config/menu_item_picker_dialog.h"
#include "features/settings/presentation/menu_config/menu_name_dialog.h"
#include "features/settings/presentation/menu_config/store_menu_chip_bar.h"
#include "features/settings/presentation/menu_config/store_menu_config_look.h"
#include "features/settings/presentation/menu_config/store_menu_slot_grid.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "platform/async/detach.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <QCoroSignal>

#include <algorithm>
#include <functional>

namespace brix {

namespace {

constexpr TextPair kTitle = TextPair::same("Thiết lập menu");
constexpr TextPair kBack{"Quay lại", "Back"};
constexpr TextPair kAddMenu = TextPair::same("Thêm nhóm menu");
constexpr TextPair kEditMenu = TextPair::same("Cập nhật nhóm menu");
constexpr TextPair kFinish = TextPair::same("Kết thúc chỉnh sửa");
constexpr TextPair kRetry{"Thử lại", "Retry"};
// A store has a handful of menu groups; a back office listing thousands gets the first ones
// as chips (each is measured and laid out) and a line saying so.
constexpr int kMaxShownMenus = 300;
constexpr TextPair kMenusCut{"Chỉ hiện %1 trên %2 nhóm menu.", "Only %1 of %2 menu groups are shown."};
constexpr TextPair kMenusLoadFailed{"Không tải được nhóm menu", "Could not load the menu groups"};
constexpr TextPair kItemsLoadFailed{"Không tải được sản phẩm của nhóm menu", "Could not load the menu group's items"};
// Plain UTF-8 text and not a TextPair, so it reads the same in either language; render converts it
// with fromUtf8.
const char* const kHelp =
    "Menu:\n"
    "Ấn dấu \"+\" để thêm nhóm menu.\n"
    "Nhấn đúp tên nhóm để sửa/xóa.\n"
    "Nhấn giữ nhóm menu rồi kéo sang vị trí khác để đổi vị trí.\n"
    "\n"
    "Sản phẩm trong menu:\n"
    "Ấn dấu \"+\" để thêm sản phẩm hoặc giảm giá.\n"
    "Nhấn vào ô mục đã có để thay thế hoặc xóa.\n"
    "Nhấn giữ sản phẩm rồi kéo sang ô khác để đổi vị trí.";

// Measures the window and not the page. At 1280 x 800 the shorter side reaches 500, so a width of
// 900 is enough; at 960 x 480 it does not, and 1100 would be needed, so the help stays hidden.
bool isWideWindow(const QWidget* widget)
{
    const QSize size = widget->window()->size();
    const int shortest = std::min(size.width(), size.height());
    return shortest >= 500 ? size.width() >= 900 : size.width() >= 1100;
}

}  // namespace

// Creates the widgets once, connects them, and starts the load last. The controller gets the page
// as its view while the page is still being built, which works because its constructor only stores
// the reference.
StoreMenuConfigScreen::StoreMenuConfigScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router),
      m_controller(new StoreMenuConfigController(container, *this, this))
{
    setObjectName(QStringLiteral("storeMenuConfigScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_header = new SettingsPageHeader(QStringLiteral("storeMenuConfig"), this);
    connect(m_header, &SettingsPageHeader::backClicked, this, &StoreMenuConfigScreen::leave);
    outer->addWidget(m_header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* editor = new QVBoxLayout;
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(0);
    m_menuBar = new QWidget(this);
    m_menuBar->setObjectName(QStringLiteral("storeMenuBar"));
    m_menuBar->setFixedHeight(50);
    m_menuBar->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(m_menuBar);
    bar->setContentsMargins(4, 0, 8, 0);
    m_chips = new StoreMenuChipBar(m_menuBar);
    m_menusLoading = new ProgressRing(20, 2.5, m_menuBar);
    m_menusLoading->setObjectName(QStringLiteral("storeMenusLoading"));
    m_add = new QToolButton(m_menuBar);
    m_add->setObjectName(QStringLiteral("storeMenuAdd"));
    m_add->setText(QStringLiteral("+"));
    m_add->setFixedSize(36, 36);
    m_add->setCursor(Qt::PointingHandCursor);
    // The chips take the spare width; the ring and the button keep their own size at the right
    // end.
    bar->addWidget(m_chips, 1);
    bar->addWidget(m_menusLoading, 0, Qt::AlignVCenter);
    bar->addWidget(m_add, 0, Qt::AlignVCenter);
    editor->addWidget(m_menuBar);
    m_menusCutNote = new QLabel(this);
    m_menusCutNote->setObjectName(QStringLiteral("storeMenusCutNote"));
    m_menusCutNote->setWordWrap(true);
    m_menusCutNote->setContentsMargins(12, 4, 12, 4);
    // Hidden until render finds more menus than chips.
    m_menusCutNote->hide();
    editor->addWidget(m_menusCutNote);
    m_grid = new StoreMenuSlotGrid(this);
    m_itemsLoading = new ProgressRing(36, 3.5, this);
    m_itemsLoading->setObjectName(QStringLiteral("storeMenuItemsLoading"));
    // Grid, ring and failure panel share this place with the same stretch. The conditions in
    // render leave exactly one of them visible.
    editor->addWidget(m_grid, 1);
    editor->addWidget(m_itemsLoading, 1, Qt::AlignCenter);
    // A failed load of the items: said in place of the slots, with a way to load again.
    m_itemsFailure = new QWidget(this);
    m_itemsFailure->setObjectName(QStringLiteral("storeMenuItemsFailure"));
    auto* failure = new QVBoxLayout(m_itemsFailure);
    failure->addStretch(1);
    m_itemsTitle = new QLabel(m_itemsFailure);
    m_itemsTitle->setObjectName(QStringLiteral("storeMenuItemsTitle"));
    m_itemsTitle->setAlignment(Qt::AlignCenter);
    m_itemsTitle->setWordWrap(true);
    failure->addWidget(m_itemsTitle);
    m_itemsError = new QLabel(m_itemsFailure);
    m_itemsError->setObjectName(QStringLiteral("storeMenuItemsError"));
    m_itemsError->setAlignment(Qt::AlignCenter);
    m_itemsError->setWordWrap(true);
    failure->addWidget(m_itemsError);
    m_itemsRetry = new QPushButton(m_itemsFailure);
    m_itemsRetry->setObjectName(QStringLiteral("storeMenuItemsRetry"));
    // A property for the application's style to read; applyTheme gives this button no style sheet.
    m_itemsRetry->setProperty("variant", QStringLiteral("primary"));
    m_itemsRetry->setCursor(Qt::PointingHandCursor);
    failure->addWidget(m_itemsRetry, 0, Qt::AlignHCenter);
    failure->addStretch(1);
    editor->addWidget(m_itemsFailure, 1);
    m_itemsFailure->hide();
    body->addLayout(editor, 1);

    m_helpDivider = new SettingsDivider(this);
    // One pixel wide and free to grow in height, which makes the divider a vertical line between
    // editor and help.
    m_helpDivider->setFixedWidth(1);
    m_helpDivider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(m_helpDivider);
    m_help = new QWidget(this);
    m_help->setObjectName(QStringLiteral("storeMenuHelp"));
    m_help->setFixedWidth(300);
    auto* help = new QVBoxLayout(m_help);
    help->setContentsMargins(20, 24, 20, 20);
    auto* icon = new QLabel(m_help);
    icon->setObjectName(QStringLiteral("storeMenuHelpIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(GlyphIcon::pixmap(Glyph::menu, storeMenuColors().textSecondary, 36));
    help->addWidget(icon);
    m_helpTitle = new QLabel(m_help);
    m_helpTitle->setObjectName(QStringLiteral("storeMenuHelpTitle"));
    m_helpTitle->setAlignment(Qt::AlignCenter);
    help->addWidget(m_helpTitle);
    m_helpText = new QLabel(m_help);
    m_helpText->setObjectName(QStringLiteral("storeMenuHelpText"));
    m_helpText->setAlignment(Qt::AlignCenter);
    m_helpText->setWordWrap(true);
    help->addWidget(m_helpText);
    help->addStretch(1);
    m_finish = new QPushButton(m_help);
    m_finish->setObjectName(QStringLiteral("storeMenuFinish"));
    m_finish->setMinimumHeight(44);
    m_finish->setCursor(Qt::PointingHandCursor);
    // Finishing and going back do the same: edits are sent as they are made, so nothing is left to
    // save here.
    connect(m_finish, &QPushButton::clicked, this, &StoreMenuConfigScreen::leave);
    help->addWidget(m_finish);
    body->addWidget(m_help);
    outer->addLayout(body, 1);

    QPointer<StoreMenuConfigController> controller(m_controller);
    // A chip's index is also the index of its menu, since render passes the names in list order
    // and cuts only the end. A signal handler cannot await, so the task is detached.
    connect(m_chips, &StoreMenuChipBar::chipClicked, this, [this](int index) {
        if (index >= 0 && index < m_controller->menus().size())
            async::detach(m_controller->selectMenu(m_controller->menus().at(index).id),
                          QStringLiteral("menu configuration: select a menu"));
    });
    connect(m_chips, &StoreMenuChipBar::chipDoubleClicked, this, [this](int index) {
        if (index >= 0 && index < m_controller->menus().size())
            async::detach(m_controller->editMenu(m_controller->menus().at(index)),
                          QStringLiteral("menu configuration: edit a menu"));
    });
    connect(m_chips, &StoreMenuChipBar::chipMoved, this, [this](int from, int to) {
        async::detach(m_controller->moveMenuTo(from, to), QStringLiteral("menu configuration: move a menu"));
    });
    connect(m_add, &QToolButton::clicked, this,
            [this] { async::detach(m_controller->createMenu(), QStringLiteral("menu configuration: add a menu")); });
    connect(m_itemsRetry, &QPushButton::clicked, this,
            [this] {
                // One button serves both failures. That of the menus goes first, because loadMenus
                // loads the selected menu's items as well.
                if (m_controller->menusError())
                    async::detach(m_controller->loadMenus(), QStringLiteral("menu configuration: load the menus again"));
                else
                    async::detach(m_controller->retryItems(), QStringLiteral("menu configuration: load the items again"));
            });
    connect(m_grid, &StoreMenuSlotGrid::slotActivated, this, [this](int slot) {
        async::detach(m_controller->upsertItemAtSlot(slot), QStringLiteral("menu configuration: fill a slot"));
    });
    connect(m_grid, &StoreMenuSlotGrid::itemMoved, this, [this](int from, int to) {
        async::detach(m_controller->moveItemToSlot(from, to), QStringLiteral("menu configuration: move an item"));
    });
    // The one way the controller's state reaches the widgets; no handler above updates them
    // itself.
    connect(m_controller, &StoreMenuConfigController::changed, this, &StoreMenuConfigScreen::render);
    // The new colours are applied first, then the page is filled again. With `this` as context the
    // connection ends with the page.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyTheme();
        render();
    });
    // Each call links one pair, so the pairs must follow one another to form the chain from header
    // to chips, add button, grid and finish button.
    setTabOrder(m_header, m_chips);
    setTabOrder(m_chips, m_add);
    setTabOrder(m_add, m_grid);
    setTabOrder(m_grid, m_finish);
    applyTheme();
    // A first pass before any request. m_loadingMenus starts true, so the ring shows in place of
    // the chips, and the empty grid takes no taps.
    render();
    // The load waits for the event loop, so the constructor has finished before the controller can
    // call back into the view.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->loadMenus(), QStringLiteral("menu configuration: load"));
    });
}

// The grid is a child and still alive here; QWidget's destructor deletes it afterwards. Its
// scrolling is stopped while the rest of the page still exists.
StoreMenuConfigScreen::~StoreMenuConfigScreen()
{
    m_grid->stopDragAutoScroll();
}

// Sets colours and fonts alone, so it can run again at each theme change. The texts belong to
// render.
void StoreMenuConfigScreen::applyTheme()
{
    const AppColors c = storeMenuColors();
    const SettingsColors settings = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    QPalette palette = m_menuBar->palette();
    // The Window colour shows because the bar was told to fill its background.
    palette.setColor(QPalette::Window, settings.card);
    m_menuBar->setPalette(palette);
    // The radius of 18 is half the button's fixed 36 pixels, which makes the hover background a
    // circle. %1 is used twice, for the sign and for the focus ring.
    m_add->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; color: %1; font-size: 22px; "
                                        "background: transparent; }"
                                        "QToolButton:hover { background: %2; }"
                                        "QToolButton:focus { border: 2px solid %1; }"
                                        "QToolButton:disabled { color: %3; }")
                             .arg(QtThemeStyle::css(c.primary), QtThemeStyle::css(storeMenuMix(c.surface, c.primary, 0.1)),
                                  QtThemeStyle::css(c.textDisabled)));
    // Shared by the help title and the title of the failure panel.
    QFont titleFont = QtThemeStyle::font(typo.titleMedium, font());
    titleFont.setWeight(QFont::DemiBold);
    m_helpTitle->setFont(titleFont);
    m_helpTitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textPrimary)));
    m_helpText->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_helpText->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textSecondary)));
    m_menusCutNote->setFont(QtThemeStyle::font(typo.bodySmall, font()));
    m_menusCutNote->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textSecondary)));
    m_itemsTitle->setFont(titleFont);
    m_itemsTitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.textPrimary)));
    m_itemsError->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_itemsError->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(c.error)));
    // The height of 44 is repeated from the constructor, so the style sheet and the widget ask for
    // the same minimum.
    m_finish->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                           "font-weight: 600; padding: 0 16px; min-height: 44px; }"
                                           "QPushButton:focus { border: 2px solid %3; }")
                                .arg(QtThemeStyle::css(c.primary), QtThemeStyle::css(c.onPrimary),
                                     QtThemeStyle::css(c.textPrimary)));
    QPalette helpPalette = m_help->palette();
    helpPalette.setColor(QPalette::Window, settings.card);
    m_help->setPalette(helpPalette);
    m_help->setAutoFillBackground(true);
}

// Sets every text, list and visibility from the controller's present state and keeps nothing from
// the last call, so it may run at any time and as often as needed.
void StoreMenuConfigScreen::render()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_header->setTexts(t(kTitle), t(kBack));
    m_add->setToolTip(t(kAddMenu));
    m_helpTitle->setText(t(kTitle));
    m_helpText->setText(QString::fromUtf8(kHelp));
    m_finish->setText(t(kFinish));

    const StoreMenuConfigController& c = *m_controller;
    QStringList names;
    // Stays -1 when no menu is selected, or when the selected one lies beyond the chips shown.
    int selected = -1;
    // Compared as qsizetype, the type of size(). The result is at most 300, so the cast to int
    // loses nothing.
    const int shownMenus = int(std::min<qsizetype>(c.menus().size(), kMaxShownMenus));
    for (int i = 0; i < shownMenus; ++i) {
        names << c.menus().at(i).name;
        if (c.selectedMenuId() && c.menus().at(i).id == *c.selectedMenuId())
            selected = i;
    }
    m_chips->setMenus(names, selected);
    // With 450 menus, 300 become chips and the note names 300 and 450. With 300 or fewer the text
    // is empty and the note hidden.
    const bool menusCut = shownMenus < c.menus().size();
    m_menusCutNote->setText(menusCut ? t(kMenusCut).arg(NumberFormatter::formatNumber(double(shownMenus)),
                                                        NumberFormatter::formatNumber(double(c.menus().size())))
                                     : QString());
    m_chips->setSaving(c.saving());
    m_chips->setVisible(!c.loadingMenus());
    m_menusLoading->setVisible(c.loadingMenus());
    m_add->setEnabled(!c.saving());
    // Laid out anew at each render, which copies no items one by one: the map shares the
    // controller's list.
    m_grid->setSlots(storeMenuSlots(c.items()));
    // itemsEditable is false until the selected menu's own items have arrived. This keeps taps and
    // drops off the slots of the menu shown before.
    m_grid->setTapsEnabled(c.selectedMenuId().has_value() && !c.saving() && c.itemsEditable());
    m_grid->setDropsEnabled(!c.saving() && c.itemsEditable());
    // The menus' failure outranks the rest: it hides chips, note, add button, ring and grid, and
    // leaves the failure panel alone in the editor.
    const bool menusFailed = !c.loadingMenus() && c.menusError().has_value();
    // An items failure counts only once loading has ended, so a retry shows the ring in place of
    // the old message.
    const bool failed = menusFailed || (!c.loadingItems() && c.itemsError().has_value());
    m_chips->setVisible(!c.loadingMenus() && !menusFailed);
    m_menusCutNote->setVisible(menusCut && !c.loadingMenus() && !menusFailed);
    m_add->setVisible(!menusFailed);
    m_grid->setVisible(!c.loadingItems() && !failed);
    m_itemsLoading->setVisible(c.loadingItems() && !menusFailed);
    m_itemsFailure->setVisible(failed);
    m_itemsTitle->setText(t(menusFailed ? kMenusLoadFailed : kItemsLoadFailed));
    // The message must follow the same choice as the title above. value_or leaves it empty when
    // nothing failed and the panel is hidden.
    m_itemsError->setText(menusFailed ? c.menusError().value_or(QString()) : c.itemsError().value_or(QString()));
    m_itemsRetry->setText(t(kRetry));
    const bool wide = isWideWindow(this);
    m_help->setVisible(wide);
    m_helpDivider->setVisible(wide);
}

// A resize raises no `changed`, so the choice render makes for the help column is repeated here.
void StoreMenuConfigScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWideWindow(this);
    m_help->setVisible(wide);
    m_helpDivider->setVisible(wide);
}

// Has the selling screens' menus read again even if nothing was edited. Without a router the page
// stays where it is.
void StoreMenuConfigScreen::leave()
{
    m_controller->invalidatePosMenuProviders();
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings/store-setup"));
}

void StoreMenuConfigScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// Replaces the base version, which drops `retry`: here the message carries a button that runs it.
void StoreMenuConfigScreen::showLoadFailure(const QString& text, std::function<void()> retry)
{
    SnackBar::show(window(), text)
        ->setAction(AppLocalizations::of()(kLoadFailureRetry), QStringLiteral("storeMenuPickerRetry"), std::move(retry));
}

namespace {

// Runs the dialog until it is cancelled or `store` takes its answer; the dialog stays open
// through a failed write, with what was typed.
QCoro::Task<> runMenuNameDialog(QPointer<MenuNameDialog> dialog,
                                std::function<QCoro::Task<bool>(MenuNameDialog::Answer, QString)> store)
{
    // Closing must not delete the dialog, because the loop still reads its name and visibility
    // after a wait. It is released at the end instead.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Returns at once, unlike exec(); the coroutine does the waiting and the event loop keeps
    // running.
    dialog->open();
    while (dialog) {
        // One turn of the loop for each answer. The dialog is a child of the page and may go with
        // it, hence the check after every wait.
        const int answer = co_await qCoro(dialog.data(), &MenuNameDialog::answered);
        if (!dialog || answer == MenuNameDialog::cancelled)
            break;
        // Busy from the answer until the write has ended, then released in either case, so that a
        // failed write can be tried again.
        dialog->setBusy(true);
        auto storing = store(MenuNameDialog::Answer(answer), dialog->name());
        const bool stored = co_await storing;
        if (!dialog)
            break;
        dialog->setBusy(false);
        // Accepting hides the dialog, so the visibility test below ends the loop. After a failed
        // write it is still visible, and the next turn waits for another answer.
        if (stored)
            dialog->accept();
        if (!dialog->isVisible())
            break;
    }
    if (dialog)
        dialog->deleteLater();
}

}  // namespace

// The kind of answer is ignored, as a cancel ends the loop before `store` is called and what
// remains is a name to create.
QCoro::Task<> StoreMenuConfigScreen::askNewMenuName(NameStore store)
{
    auto running = runMenuNameDialog(new MenuNameDialog(AppLocalizations::of()(kAddMenu), QString(), false, this),
                                     [store = std::move(store)](MenuNameDialog::Answer, QString name) {
                                         return store(std::move(name));
                                     });
    co_await running;
}

// Turns the dialog's answer into a MenuEdit. A deletion carries no name, which storeMenuEdit
// accepts only with `remove` set.
QCoro::Task<> StoreMenuConfigScreen::askMenuEdit(QString currentName, EditStore store)
{
    auto running = runMenuNameDialog(new MenuNameDialog(AppLocalizations::of()(kEditMenu), currentName, true, this),
                                     [store = std::move(store)](MenuNameDialog::Answer answer, QString name) {
                                         if (answer == MenuNameDialog::deleted)
                                             return store(MenuEdit{true, QString()});
                                         return store(MenuEdit{false, std::move(name)});
                                     });
    co_await running;
}

// Shows the picker and waits for it to finish. A result of none stands for a cancel, and the
// controller then leaves the slot as it was.
QCoro::Task<std::optional<StoreMenuPick>> StoreMenuConfigScreen::pickItem(QList<PosProduct> products,
                                                                          QList<PosDiscount> discounts, int slot,
                                                                          bool slotHasItem)
{
    QPointer<MenuItemPickerDialog> dialog =
        new MenuItemPickerDialog(std::move(products), std::move(discounts), slot, slotHasItem, this);
    // Kept after closing, since the result is read from the dialog once it has finished.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog went away with its page: reported as a cancel.
    if (!dialog)
        co_return std::nullopt;
    // Deletion waits for the event loop, so reading the result on the next line still finds a live
    // dialog.
    dialog->deleteLater();
    co_return dialog->result();
}

// Paints the page colour under everything; the menu bar and the help column fill themselves with
// the card colour on top of it.
void StoreMenuConfigScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
