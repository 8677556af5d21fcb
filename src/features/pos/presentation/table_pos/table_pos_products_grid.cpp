/*
 * Shows the products as a tile grid under tabs, a search box and two buttons, and turns taps and
 * searches into order lines. Provider states lead to render(), which builds the tabs, then picks
 * one body page: progress, message, tiles or failure. The search object holds the selected tab and
 * the search text that render() reads, while its ports pass requests on to the screen's actions. A
 * tapped product goes through the configure action and comes back as a line, which the search
 * object adds before resetting itself. The search box comes in two forms by device, so at most one
 * of the two box pointers is set.
 */
#include "features/pos/presentation/table_pos/table_pos_products_grid.h"

#include "common_widgets/bounded_tab_bar.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/collapsible_search_field.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "common_widgets/table_pos_tile_pictures.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/async/detach.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

const QString kSelectTableNoticeText = QStringLiteral("Vui lòng chọn bàn trước khi chọn hoặc thêm sản phẩm.");
const QString kTileNeedsTableText = QStringLiteral("Vui lòng chọn bàn trước khi chọn sản phẩm.");
const QString kProductSearchHintText = QStringLiteral("Tìm sản phẩm...");

// The values are positions in m_body and must follow the order in which the constructor adds its
// widgets there.
enum ProductsGridBodyPage { kGridBodyProgress = 0, kGridBodyMessage = 1, kGridBodyTiles = 2, kGridBodyFailure = 3 };

// Positions in m_page, tied in the same way to the order of its addWidget calls.
enum ProductsGridPage { kGridPageContent = 0, kGridPageProgress = 1, kGridPageMessage = 2 };

// Enter and the keypad's Enter in the desktop search box.
class ProductSearchKeys : public QObject {
public:
    // Parented to the edit, so the filter is deleted along with it when setDevice() replaces the
    // search box.
    ProductSearchKeys(QLineEdit* edit, TablePosProductSearch* search) : QObject(edit), m_edit(edit), m_search(search) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_search->handleEnterKey(m_edit->text());
                // Returning true consumes the key, so the line edit does not handle Enter a second
                // time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_edit;
    TablePosProductSearch* m_search;
};

TablePosGridView::Geometry productsGridGeometry(PosDeviceType device)
{
    TablePosGridView::Geometry geometry;
    const bool desktop = device == PosDeviceType::desktop;
    // Columns and tile shape are the same on every device; only the spacing and the padding
    // differ.
    geometry.columns = kPosProductGridColumns;
    geometry.aspect = kPosProductTileAspect;
    geometry.spacing = desktop ? 10 : 8;
    geometry.paddingLeft = geometry.paddingRight = desktop ? 16 : 14;
    geometry.paddingTop = desktop ? 14 : 12;
    geometry.paddingBottom = desktop ? 16 : 14;
    return geometry;
}

}  // namespace

// The order of the steps matters: the search object comes before the box that uses it, the widgets
// before applyLooks(), and the first render last, because render() touches nearly all of them.
TablePosProductsGrid::TablePosProductsGrid(ProviderContainer& container, TimerFactory& timers, PosDeviceType device,
                                           TablePosProductsGridActions actions, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_device(device),
      m_actions(std::move(actions)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("productsGrid"));
    TablePosProductSearchPorts ports;
    // Each port looks at its action only when it is called, so an action left unset is skipped.
    ports.warn = [this](const QString& text) {
        if (m_actions.warn)
            m_actions.warn(text);
    };
    ports.inform = [this](const QString& text) {
        if (m_actions.inform)
            m_actions.inform(text);
    };
    ports.selectTable = [this] {
        if (m_actions.selectTable)
            m_actions.selectTable();
    };
    ports.productAdded = [this](PosOrderItem item) {
        if (m_actions.productAdded)
            m_actions.productAdded(std::move(item));
    };
    ports.emptySubmit = [this] {
        if (m_actions.emptySearchSubmit)
            m_actions.emptySearchSubmit();
    };
    ports.focusSearch = [this] {
        QPointer<TablePosProductsGrid> guard(this);
        // A zero timer runs after the current event has been handled, so the focus is set last and
        // is not taken away by whatever that event still does, such as closing a dialog.
        QTimer::singleShot(0, this, [guard] {
            if (guard)
                guard->focusSearch();
        });
    };
    m_search = new TablePosProductSearch(container, timers, std::move(ports), this);
    connect(m_search, &TablePosProductSearch::searchTextChanged, this, [this] {
        if (m_searchEdit) {
            // Looked up by name at each change because the action belongs to the line edit, which
            // setDevice() can delete and rebuild.
            if (auto* clear = m_searchEdit->findChild<QAction*>(QStringLiteral("productSearchClearAction")))
                clear->setVisible(!m_search->searchText().isEmpty());
        }
        // Only the favourite menus filter as the text changes.
        if (m_search->selectedTab() > 0)
            m_consumer.renderNow();
    });
    // QLineEdit::clear() does not emit textEdited, so emptying the plain box here does not start
    // another search.
    connect(m_search, &TablePosProductSearch::searchCleared, this, [this] {
        if (m_searchEdit)
            m_searchEdit->clear();
        if (m_searchField)
            m_searchField->setText(QString());
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_page = new QStackedWidget(this);
    column->addWidget(m_page);

    auto* content = new QWidget(m_page);
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);

    // The notice that asks for a table first.
    m_banner = new QFrame(content);
    m_banner->setObjectName(QStringLiteral("selectTableBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 8, 12, 8);
    bannerRow->setSpacing(10);
    auto* bannerIcon = new QLabel(m_banner);
    bannerIcon->setObjectName(QStringLiteral("selectTableBannerIcon"));
    bannerIcon->setFixedSize(20, 20);
    auto* bannerText = new QLabel(kSelectTableNoticeText, m_banner);
    bannerText->setObjectName(QStringLiteral("selectTableBannerText"));
    bannerText->setWordWrap(true);
    auto* bannerButton = new QPushButton(QStringLiteral("Chọn bàn"), m_banner);
    bannerButton->setObjectName(QStringLiteral("selectTableButton"));
    bannerButton->setProperty("variant", QStringLiteral("text"));
    connect(bannerButton, &QPushButton::clicked, this, [this] {
        if (m_actions.selectTable)
            m_actions.selectTable();
    });
    bannerRow->addWidget(bannerIcon);
    bannerRow->addWidget(bannerText, 1);
    bannerRow->addWidget(bannerButton);
    contentColumn->addWidget(m_banner);

    m_menusFailure = new TablePosFailureStrip(QStringLiteral("menusFailure"), content);
    m_menusFailure->hide();
    connect(m_menusFailure, &TablePosFailureStrip::retryRequested, this, [this] {
        // Only the source that failed is invalidated, so a strip about discounts does not reload
        // menus that are already shown.
        if (m_container.read(posFavouritesProvider).hasError())
            m_container.invalidate(posFavouritesProvider);
        if (m_container.read(posDiscountsProvider).hasError())
            m_container.invalidate(posDiscountsProvider);
    });
    contentColumn->addWidget(m_menusFailure);

    // Header: tabs, search, invoice discount, free entry.
    m_header = new QFrame(content);
    m_header->setObjectName(QStringLiteral("productsHeader"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 8, 16, 8);
    headerRow->setSpacing(0);
    // A tab per menu only for the first menus; the rest are picked beside.
    m_tabStrip = new BoundedTabBar(QStringLiteral("productTabs"), BoundedTabBar::kDefaultTabLimit, m_header);
    m_tabs = m_tabStrip->tabBar();
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    // The handler uses m_grid, which is created further down, so no tab may be set before the
    // constructor has got there; the first tabs are set by the render at its end.
    connect(m_tabStrip, &BoundedTabBar::currentItemChanged, this, [this](int item) {
        if (item < 0)
            return;
        // The tab must be stored before rendering, since render() reads it from the search object.
        // Scrolling to the top keeps the old tab's position from carrying over.
        m_search->setSelectedTab(item);
        m_grid->scrollToTop();
        m_consumer.renderNow();
    });
    headerRow->addWidget(m_tabStrip, 1);
    headerRow->addSpacing(device == PosDeviceType::desktop ? 18 : 10);
    m_searchHolder = new QWidget(m_header);
    auto* searchRow = new QHBoxLayout(m_searchHolder);
    searchRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(m_searchHolder);
    // Needs m_search and the holder's layout, both of which exist by now.
    buildSearchBox();
    headerRow->addSpacing(8);
    m_discountButton = new QToolButton(m_header);
    m_discountButton->setObjectName(QStringLiteral("invoiceDiscountButton"));
    m_discountButton->setToolTip(QStringLiteral("Giảm giá hóa đơn"));
    m_discountButton->setAccessibleName(QStringLiteral("Giảm giá hóa đơn"));
    m_discountButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_discountButton, &QToolButton::clicked, this, [this] {
        if (m_actions.invoiceDiscount)
            m_actions.invoiceDiscount();
    });
    headerRow->addWidget(m_discountButton);
    headerRow->addSpacing(device == PosDeviceType::desktop ? 8 : 6);
    m_optionalButton = new QToolButton(m_header);
    m_optionalButton->setObjectName(QStringLiteral("optionalProductButton"));
    m_optionalButton->setToolTip(QStringLiteral("Sản phẩm tuỳ chọn"));
    m_optionalButton->setAccessibleName(QStringLiteral("Sản phẩm tuỳ chọn"));
    m_optionalButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_optionalButton, &QToolButton::clicked, this, [this] {
        if (m_actions.optionalProduct)
            m_actions.optionalProduct();
    });
    headerRow->addWidget(m_optionalButton);
    contentColumn->addWidget(m_header);

    // The tab's content.
    m_body = new QStackedWidget(content);
    auto* progressHolder = new QWidget(m_body);
    auto* progressColumn = new QVBoxLayout(progressHolder);
    m_progress = new ProgressRing(36, 3.5, progressHolder);
    m_progress->setObjectName(QStringLiteral("productsProgress"));
    progressColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    m_body->addWidget(progressHolder);
    m_message = new QLabel(m_body);
    m_message->setObjectName(QStringLiteral("productsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_body->addWidget(m_message);
    m_grid = new TablePosGridView(m_body);
    m_grid->setObjectName(QStringLiteral("productGrid"));
    m_grid->setGeometryRules(productsGridGeometry(device));
    m_model = new TablePosTileModel(m_grid);
    m_grid->setModel(m_model);
    m_delegate = new TablePosTileDelegate(m_grid, device);
    m_delegate->setPictures(new TablePosTilePictures({}, this));
    m_grid->setItemDelegate(m_delegate);
    connect(m_grid, &TablePosGridView::tileActivated, this, [this](int row) { activateTile(row); });
    // Only the list of all products is paged. A favourite menu is laid out whole, so reaching its
    // end asks for nothing.
    connect(m_grid, &TablePosGridView::nearEnd, this, [this] {
        if (m_search->selectedTab() != 0)
            return;
        auto paging = m_container.notifier(posProductsPagingProvider);
        async::detach(paging->loadMore(), QStringLiteral("TablePosProductsGrid: next page"));
    });
    m_body->addWidget(m_grid);
    m_failure = new LoadFailureView(QStringLiteral("productsFailure"), m_body);
    connect(m_failure, &LoadFailureView::retryRequested, this, [this] {
        if (m_search->selectedTab() == 0) {
            auto paging = m_container.notifier(posProductsPagingProvider);
            async::detach(paging->refresh(), QStringLiteral("TablePosProductsGrid: retry"));
            return;
        }
        // QList::value() returns a default favourite for an index out of range, where at() would
        // assert.
        const QString favouriteId = m_tabFavourites.value(m_search->selectedTab() - 1).favouriteId;
        retryPosFavouriteMenu(m_container, favouriteId);
    });
    m_body->addWidget(m_failure);
    contentColumn->addWidget(m_body, 1);
    m_page->addWidget(content);

    auto* pageProgressHolder = new QWidget(m_page);
    auto* pageProgressColumn = new QVBoxLayout(pageProgressHolder);
    auto* pageProgress = new ProgressRing(36, 3.5, pageProgressHolder);
    pageProgressColumn->addWidget(pageProgress, 0, Qt::AlignCenter);
    m_page->addWidget(pageProgressHolder);
    m_pageMessage = new QLabel(m_page);
    m_pageMessage->setObjectName(QStringLiteral("productsPageMessage"));
    m_pageMessage->setAlignment(Qt::AlignCenter);
    m_pageMessage->setWordWrap(true);
    m_page->addWidget(m_pageMessage);

    // The cast gives both branches a common pointer type; whichever box was built follows the tabs
    // in the Tab key order.
    setTabOrder(m_tabs, m_searchEdit ? static_cast<QWidget*>(m_searchEdit) : m_searchField);
    // The style sheets and icons hold fixed colours, so a theme change has to build them again.
    // The viewport is updated as well, because the delegate paints the tiles.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyLooks();
        m_grid->viewport()->update();
    });
    applyLooks();
    m_consumer.renderNow();
}

TablePosProductsGrid::~TablePosProductsGrid() = default;

void TablePosProductsGrid::buildSearchBox()
{
    // The cast relies on the constructor having given the holder a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(m_searchHolder->layout());
    if (m_device == PosDeviceType::desktop) {
        m_searchEdit = new QLineEdit(m_searchHolder);
        m_searchEdit->setObjectName(QStringLiteral("productSearchField"));
        m_searchEdit->setPlaceholderText(kProductSearchHintText);
        m_searchEdit->setFixedHeight(44);
        m_searchEdit->setMinimumWidth(180);
        m_searchEdit->setMaximumWidth(360);
        m_searchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The icon is empty at first; applyLooks() finds the action by this name and fills it, so
        // applyLooks() has to run after each build.
        m_searchEdit->addAction(QIcon(), QLineEdit::LeadingPosition)->setObjectName(QStringLiteral("productSearchIcon"));
        auto* clear = m_searchEdit->addAction(QIcon(), QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("productSearchClearAction"));
        clear->setToolTip(QStringLiteral("Xóa"));
        // Its visibility is set afterwards by the searchTextChanged handler, from the trimmed
        // text.
        clear->setVisible(false);
        connect(clear, &QAction::triggered, this, [this] {
            // Clearing from code emits no textEdited, so the search has to be told separately.
            m_searchEdit->clear();
            m_search->onSearchChanged(QString());
        });
        // textEdited fires for user input only, unlike textChanged. Text set from code therefore
        // starts no query unless the caller calls onSearchChanged() too.
        connect(m_searchEdit, &QLineEdit::textEdited, this, [this](const QString& text) { m_search->onSearchChanged(text); });
        m_searchEdit->installEventFilter(new ProductSearchKeys(m_searchEdit, m_search));
        row->addWidget(m_searchEdit);
        m_searchHolder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_searchHolder->setMaximumWidth(360);
        return;
    }
    CollapsibleSearchField::Options options;
    options.hintText = kProductSearchHintText;
    options.collapsible = true;
    options.layout = CollapsibleSearchField::Layout::constrained;
    options.variant = CollapsibleSearchField::Variant::desktopOutlined;
    options.height = 38;
    options.iconSize = 20;
    options.minWidth = 160;
    options.maxWidth = 300;
    options.submits = true;
    options.emptySubmits = true;
    m_searchField = new CollapsibleSearchField(options, m_searchHolder);
    m_searchField->setObjectName(QStringLiteral("productSearchBox"));
    m_searchField->lineEdit()->setObjectName(QStringLiteral("productSearchField"));
    connect(m_searchField, &CollapsibleSearchField::changed, this, [this](const QString& text) { m_search->onSearchChanged(text); });
    // This box reports a submit with text and an empty one through separate signals, so it calls
    // the submit directly instead of going through handleEnterKey(), which makes that distinction
    // for the plain box.
    connect(m_searchField, &CollapsibleSearchField::submitted, this,
            [this](const QString& text) { async::detach(m_search->handleSearchSubmit(text), QStringLiteral("TablePosProductsGrid: Enter")); });
    connect(m_searchField, &CollapsibleSearchField::emptySubmitted, this, [this] {
        if (m_actions.emptySearchSubmit)
            m_actions.emptySearchSubmit();
    });
    row->addWidget(m_searchField);
}

void TablePosProductsGrid::setCanAddProducts(bool can)
{
    if (can == m_canAddProducts)
        return;
    m_canAddProducts = can;
    // The flag is held twice: activateTile() checks the one here and Enter checks the search
    // object's. Both must change together, or taps and Enter would follow different rules.
    m_search->setCanAddProducts(can);
    m_banner->setVisible(!can);
}

void TablePosProductsGrid::setHasOrderLines(bool has)
{
    // Kept as well as applied, because applyLooks() sets the button's state again from this field.
    m_hasOrderLines = has;
    m_discountButton->setEnabled(has);
}

void TablePosProductsGrid::setDevice(PosDeviceType device)
{
    if (device == m_device)
        return;
    const bool wasDesktop = m_device == PosDeviceType::desktop;
    m_device = device;
    m_delegate->setDevice(device);
    m_grid->setGeometryRules(productsGridGeometry(device));
    // Only a change between desktop and another device needs a new box. Between two other devices
    // the box stays, with its text and focus.
    if (wasDesktop == (device == PosDeviceType::desktop))
        return;
    // Desktop windows have a plain search box, the others the collapsible one.
    const QString text = m_searchEdit ? m_searchEdit->text() : (m_searchField ? m_searchField->text() : QString());
    // Deleting null does nothing, so both can be deleted unchecked. Both pointers are nulled
    // before the rebuild because buildSearchBox() sets only one of them, and the rest of the class
    // tests which one is set.
    delete m_searchEdit;
    delete m_searchField;
    m_searchEdit = nullptr;
    m_searchField = nullptr;
    buildSearchBox();
    if (m_searchEdit)
        m_searchEdit->setText(text);
    if (m_searchField)
        m_searchField->setText(text);
    // The new box has no icons or styles until this runs.
    applyLooks();
}

void TablePosProductsGrid::focusSearch()
{
    if (m_searchEdit)
        m_searchEdit->setFocus(Qt::OtherFocusReason);
    else if (m_searchField)
        m_searchField->requestFocus();
}

// Differs from focusSearch() when the collapsible box is in use: the focus then goes to the tabs
// and not to the box.
void TablePosProductsGrid::takeFocus()
{
    if (m_searchEdit)
        m_searchEdit->setFocus(Qt::OtherFocusReason);
    else
        m_tabs->setFocus(Qt::OtherFocusReason);
}

void TablePosProductsGrid::renderNow()
{
    m_consumer.renderNow();
}

QString TablePosProductsGrid::searchBoxText() const
{
    if (m_searchEdit)
        return m_searchEdit->text();
    return m_searchField ? m_searchField->text() : QString();
}

void TablePosProductsGrid::setSearchBoxText(const QString& text)
{
    // An unchanged text returns early, so it neither restarts the query delay nor moves the
    // cursor.
    if (text == searchBoxText())
        return;
    if (m_searchEdit)
        m_searchEdit->setText(text);
    if (m_searchField)
        m_searchField->setText(text);
    // Called explicitly because setting a line edit's text from code does not emit textEdited.
    m_search->onSearchChanged(text);
}

void TablePosProductsGrid::renderTabs(const QList<PosFavourite>& favourites)
{
    // m_tabsBuilt covers the first call: an empty favourites list equals the initial
    // m_tabFavourites, and without the flag the tab for all products would never be made.
    if (m_tabsBuilt && favourites == m_tabFavourites)
        return;
    const int current = m_tabStrip->currentItem();
    QStringList names;
    names.reserve(favourites.size() + 1);
    names.append(QStringLiteral("Tất cả sản phẩm"));
    for (const PosFavourite& favourite : favourites)
        names.append(favourite.favouriteName);
    // The tab is kept by position, not by favourite id. With tab 3 selected and two menus left
    // there are 3 names, so 3 is out of range and the first tab is chosen.
    const int keep = (current >= 0 && current < names.size()) ? current : 0;
    m_tabStrip->setItems(names, keep);
    m_search->setSelectedTab(keep);
    // Tab i stands for entry i - 1 of this list, so it must be the very list the tab names were
    // made from; render() and the retry both look up the menu's id in it.
    m_tabFavourites = favourites;
    m_tabsBuilt = true;
}

void TablePosProductsGrid::showBody(int page, const QString& text)
{
    // The text is used by the message page only; for the other pages it is ignored.
    if (page == kGridBodyMessage)
        m_message->setText(text);
    m_body->setCurrentIndex(page);
}

// Safe to repeat: it derives everything from the current theme, the device and the stored flags,
// which is why the constructor, a theme change and a rebuilt search box can all call it.
void TablePosProductsGrid::applyLooks()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const bool desktop = m_device == PosDeviceType::desktop;
    m_banner->setVisible(!m_canAddProducts);
    m_banner->setStyleSheet(QStringLiteral("QFrame#selectTableBanner { background: %1; border-bottom: 1px solid %2; }")
                                .arg(QtThemeStyle::css(QtThemeStyle::over(colors.surface, QColor(colors.info.red(), colors.info.green(), colors.info.blue(), 34))),
                                     QtThemeStyle::css(colors.borderVariant)));
    if (auto* icon = m_banner->findChild<QLabel*>(QStringLiteral("selectTableBannerIcon")))
        icon->setPixmap(GlyphIcon::pixmap(Glyph::info, colors.info, 20));
    if (auto* text = m_banner->findChild<QLabel*>(QStringLiteral("selectTableBannerText")))
        applyTextStyle(text, theme.bodyStyle());
    m_header->setStyleSheet(QStringLiteral("QFrame#productsHeader { background: %1; border-bottom: 1px solid %2; }")
                                .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.borderVariant)));
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: transparent; color: %1; border: none;"
                                         " padding: 7px 14px; margin-right: 6px; font-weight: 600; }"
                                         "QTabBar::tab:selected { background: %2; color: %3; }"
                                         "QTabBar::tab:hover:!selected { background: %4; }")
                              .arg(QtThemeStyle::css(colors.textPrimary), QtThemeStyle::css(colors.primary),
                                   QtThemeStyle::css(colors.onPrimary), QtThemeStyle::css(colors.surfaceVariant)));
    m_tabs->setMinimumHeight(desktop ? 36 : 32);
    m_tabs->setMinimumWidth(160);
    const int buttonSide = desktop ? 44 : 38;
    // The chained arg() calls fill the lowest remaining place markers first, so they must stay in
    // this order: two colours for %1 and %2, the radius for %3, then the last three colours.
    const QString buttonStyle =
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: %3px; }"
                       "QToolButton:hover { background: %4; } QToolButton:focus { border: 2px solid %5; }"
                       "QToolButton:disabled { background: %6; }")
            .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border))
            .arg(desktop ? 14 : 12)
            .arg(QtThemeStyle::css(colors.surfaceVariant), QtThemeStyle::css(colors.primary),
                 QtThemeStyle::css(colors.surfaceVariant));
    for (QToolButton* button : {m_discountButton, m_optionalButton}) {
        button->setFixedSize(buttonSide, buttonSide);
        button->setIconSize(QSize(22, 22));
        button->setStyleSheet(buttonStyle);
    }
    QIcon discountIcon;
    discountIcon.addPixmap(GlyphIcon::pixmap(Glyph::percent, colors.warning, 22), QIcon::Normal);
    // With its own pixmap for the disabled state, the icon changes colour by itself when
    // setHasOrderLines() switches the button.
    discountIcon.addPixmap(GlyphIcon::pixmap(Glyph::percent, colors.textDisabled, 22), QIcon::Disabled);
    m_discountButton->setIcon(discountIcon);
    m_optionalButton->setIcon(GlyphIcon::icon(Glyph::calculator, colors.primary, 22));
    m_discountButton->setEnabled(m_hasOrderLines);
    // Only the plain box is styled here; on other devices m_searchEdit is null and this block is
    // skipped.
    if (m_searchEdit) {
        if (auto* icon = m_searchEdit->findChild<QAction*>(QStringLiteral("productSearchIcon")))
            icon->setIcon(GlyphIcon::icon(Glyph::search, colors.textSecondary, 20));
        if (auto* clear = m_searchEdit->findChild<QAction*>(QStringLiteral("productSearchClearAction"))) {
            clear->setIcon(GlyphIcon::icon(Glyph::close, colors.textSecondary, 16));
        }
        m_searchEdit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 14px;"
                                                   " color: %3; padding: 0 6px; }"
                                                   "QLineEdit:focus { border: 2px solid %4; }")
                                        .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border),
                                             QtThemeStyle::css(colors.textPrimary), QtThemeStyle::css(colors.primary)));
    }
    applyTextStyle(m_message, theme.bodyStyle().withColor(colors.textSecondary));
    applyTextStyle(m_pageMessage, theme.bodyStyle().withColor(colors.textSecondary));
    m_grid->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(QtThemeStyle::css(colors.background)));

}

// Works from the outside in: the page, the tabs and strip, then the body of the selected tab. Each
// state that cannot show tiles sets its own body page and returns, so later steps can count on the
// data they need.
void TablePosProductsGrid::render()
{
    // The favourite menus decide the tabs. When they (or the discounts on them) fail, every
    // product stays for sale and the strip says what is missing, with "Thử lại".
    const AsyncValue<QList<PosFavourite>> favourites = m_consumer.watch(posFavouritesProvider);
    // Neither a value nor an error means the first load is still running. An error goes on below,
    // so a failed menu list does not block selling.
    if (!favourites.hasValue() && !favourites.hasError()) {
        m_page->setCurrentIndex(kGridPageProgress);
        return;
    }
    m_page->setCurrentIndex(kGridPageContent);
    // Failed menus without an earlier value give an empty list, which leaves just the tab for all
    // products. This must come before the selected tab is read, since it may change it.
    renderTabs(favourites.valueOr({}));
    const AsyncValue<QList<PosDiscount>> activeDiscounts = m_consumer.watch(posDiscountsProvider);
    // The strip has room for one failure, and the menus' comes first. If both fail, the one about
    // discounts appears once the menus load.
    if (favourites.hasError())
        m_menusFailure->setFailure(favourites.error(), QStringLiteral("TablePosProductsGrid"),
                                   AppLocalizations::of()(kTablePosFavouritesFailedTitle));
    else if (activeDiscounts.hasError())
        m_menusFailure->setFailure(activeDiscounts.error(), QStringLiteral("TablePosProductsGrid"),
                                   AppLocalizations::of()(kTablePosDiscountsFailedTitle));
    m_menusFailure->setVisible(favourites.hasError() || activeDiscounts.hasError());

    const PosProductsPagingState paging = m_consumer.watch(posProductsPagingProvider);
    const int tab = m_search->selectedTab();
    if (tab == 0) {
        // Each state that replaces the grid also requires an empty product list. Products already
        // loaded therefore stay visible during a reload or after a failed one.
        if (paging.isInitialLoading && paging.products.isEmpty()) {
            showBody(kGridBodyProgress);
        } else if (paging.error && paging.products.isEmpty()) {
            m_failure->setMessage(*paging.error, AppLocalizations::of()(kTablePosProductsFailedTitle));
            showBody(kGridBodyFailure);
        } else if (paging.products.isEmpty()) {
            // An empty result is worded by the query it answers: a blank query means there is
            // nothing to sell, any other means nothing matched.
            showBody(kGridBodyMessage, paging.query.trimmed().isEmpty() ? QStringLiteral("Chưa có sản phẩm để bán.")
                                                                    : QStringLiteral("Không tìm thấy sản phẩm phù hợp."));
        } else {
            m_model->setProducts(paging.products, paging.isLoadingMore);
            showBody(kGridBodyTiles);
        }
        return;
    }

    const QString favouriteId = m_tabFavourites.value(tab - 1).favouriteId;
    const AsyncValue<QList<PosFavouriteItem>> items = m_consumer.watch(posFavouriteItemsProvider(favouriteId));
    // The value is tested before the error, so items loaded earlier stay on show even if a later
    // load failed.
    if (!items.hasValue()) {
        if (items.hasError()) {
            m_failure->setFailure(items.error(), QStringLiteral("TablePosProductsGrid"),
                                  QStringLiteral("Không tải được sản phẩm yêu thích."));
            showBody(kGridBodyFailure);
        } else
            showBody(kGridBodyProgress);
        return;
    }
    // A menu's products come from the whole menu: without it the menu would look empty.
    const AsyncValue<QList<PosProduct>> wholeMenu = m_consumer.watch(posProductsProvider);
    if (!wholeMenu.hasValue()) {
        if (wholeMenu.hasError()) {
            m_failure->setFailure(wholeMenu.error(), QStringLiteral("TablePosProductsGrid"),
                                  AppLocalizations::of()(kTablePosProductsFailedTitle));
            showBody(kGridBodyFailure);
        } else
            showBody(kGridBodyProgress);
        return;
    }
    QMap<QString, PosDiscount> discountsById;
    // Discounts that are loading or failed leave the map empty and do not hold up the menu; the
    // strip above already reports a failure.
    if (const auto* discounts = activeDiscounts.valueOrNull()) {
        for (const PosDiscount& discount : *discounts)
            discountsById.insert(discount.id, discount);
    }
    // The paged products are merged in as well, so a product that the query fetched is found even
    // if the whole menu lacks it, and its paged data wins.
    const PosProductsById products = buildPosProductsById(*wholeMenu.valueOrNull(), paging.products);
    const PosFavouriteMenuGrid places = buildPosFavouriteMenuSlots(discountsById, *items.valueOrNull(), products.toMap());
    // A menu with entries of which none could be laid out (products or places the grid cannot
    // find) would be an empty grid without a word: said as an unreadable answer.
    if (!items.valueOrNull()->isEmpty()
        && std::none_of(places.cbegin(), places.cend(), [](const auto& slot) { return slot.has_value(); })) {
        m_failure->setFailure(LoadFailure{LoadFailureKind::unreadable, loadFailureMessage(LoadFailureKind::unreadable)},
                              QStringLiteral("Không tải được sản phẩm yêu thích."));
        showBody(kGridBodyFailure);
        return;
    }
    // The search is applied to the finished places, so it filters what the menu shows without any
    // new request.
    const PosFavouriteMenuGrid cells = posFavouriteMenuCells(places, m_search->searchText());
    if (cells.isEmpty()) {
        showBody(kGridBodyMessage, QStringLiteral("Không tìm thấy sản phẩm phù hợp."));
        return;
    }
    // The model is told whether a discount action is set, the same condition that activateTile()
    // checks before calling it.
    m_model->setMenuCells(cells, static_cast<bool>(m_actions.menuDiscount));
    showBody(kGridBodyTiles);
}

void TablePosProductsGrid::activateTile(int row)
{
    // The row comes from the view and is checked against the model before a tile is read.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const TablePosTile tile = m_model->tile(row);
    if (tile.kind == TablePosTileKind::Discount) {
        // A discount tile does not need a table here: it is handled before the check on
        // m_canAddProducts, and its action receives the discount itself.
        if (tile.slot && tile.slot->discount && m_actions.menuDiscount)
            m_actions.menuDiscount(*tile.slot->discount);
        return;
    }
    // Tiles of other kinds, and product tiles that carry no product, do not react.
    if (tile.kind != TablePosTileKind::Product || !tile.product)
        return;
    // The same rule as for Enter in the search box, but with its own wording for a tapped tile.
    if (!m_canAddProducts) {
        if (m_actions.warn)
            m_actions.warn(kTileNeedsTableText);
        if (m_actions.selectTable)
            m_actions.selectTable();
        return;
    }
    if (!m_actions.configureProduct)
        return;
    // The lambda captures nothing and receives its data as parameters. Parameters are copied into
    // the coroutine frame, while captures would belong to the temporary lambda, which is gone by
    // the time the coroutine resumes.
    async::detach(
        [](QPointer<TablePosProductsGrid> self, PosProduct product) -> QCoro::Task<> {
            // No check is needed yet: a QCoro task starts running at once when it is called, so
            // the grid still exists up to the first co_await.
            auto configuring = self->m_actions.configureProduct(product);
            const std::optional<PosOrderItem> line = co_await configuring;
            // The grid may have been destroyed while the configuration was open, and an empty
            // result means there is no line to add; in both cases the search is left as it is.
            if (!self || !line)
                co_return;
            // Goes through the search object and not straight to productAdded, so a tapped tile
            // also clears the search and returns the focus to the box, as Enter does.
            self->m_search->handleAddToOrder(*line);
        }(this, *tile.product),
        QStringLiteral("TablePosProductsGrid: product detail dialog"));
}

}  // namespace brix
