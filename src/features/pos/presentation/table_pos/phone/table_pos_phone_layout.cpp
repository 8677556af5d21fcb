/*
 * Builds the phone layout of the sales screen as one column: a header with the pay button, a
 * search row, a failure strip, a stack of four panes and a navigation bar. The controller holds
 * the order, the chosen tab and the filters; render() copies them into the widgets, and taps go
 * back through controller methods or the m_actions callbacks. The search text is kept here in
 * m_searchText and handed to three panes, while the product query goes to the paging provider
 * after a delay. The constructor creates the widgets before applyLooks() touches them; titles, tab
 * labels and the current page come with the first render(). Dialogs and additions run as detached
 * coroutines, which hold a QPointer where they use the layout after waiting.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_layout.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/collapsible_search_field.h"
#include "features/pos/presentation/table_pos/dialogs/free_entry_pad.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_filter_sheet.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_orders_pane.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_products_pane.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_tables_pane.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/async/detach.h"
#include "platform/state/provider_consumer.h"
#include "platform/time/timer_factory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

const QString kPhoneTablesHint = QStringLiteral("Tìm kiếm");
const QString kPhoneProductsHint = QStringLiteral("Tên hoặc mã sản phẩm");

// Page numbers of m_panes, equal to the order of the addWidget calls in buildPanes(). They are not
// tab indices: without tables the first tab carries the glyph of page 1, so a tab index must go
// through tablePosPhonePaneAt() and phonePageOf() first.
enum PhonePanePage { kPhonePageTables = 0, kPhonePageProducts = 1, kPhonePageCalculator = 2, kPhonePageOrders = 3 };

int phonePageOf(TablePosPhonePane pane)
{
    switch (pane) {
    case TablePosPhonePane::Tables:
        return kPhonePageTables;
    case TablePosPhonePane::Products:
        return kPhonePageProducts;
    case TablePosPhonePane::Calculator:
        return kPhonePageCalculator;
    case TablePosPhonePane::Orders:
        return kPhonePageOrders;
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new pane is left out.
    return kPhonePageProducts;
}

}  // namespace

// The build order is also the order on screen, and it matters: buildPanes() hands m_panes to its
// children as parent, and applyLooks() uses the title, the filter button and the navigation
// buttons, so it comes last.
TablePosPhoneLayout::TablePosPhoneLayout(ProviderContainer& container, TablePosScreenController& controller,
                                         TimerFactory& timers, TablePosPhoneLayoutActions actions, QWidget* parent)
    : QWidget(parent), m_container(container), m_controller(controller), m_timers(timers), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("tablePosPhoneLayout"));
    TablePosProductSearchPorts ports;
    ports.inform = m_actions.inform;
    ports.warn = m_actions.warn;
    // A product found by Enter takes the same way as one tapped in the products pane:
    // addFromSearch() adds it and then clears the search.
    ports.productAdded = [this](PosOrderItem item) {
        async::detach(addFromSearch(std::move(item)), QStringLiteral("TablePosPhoneLayout: add the found product"));
    };
    m_search = new TablePosProductSearch(container, timers, std::move(ports), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader();
    column->addWidget(m_header);
    buildSearchRow();
    column->addWidget(m_searchRow);
    m_vatFailure = new TablePosFailureStrip(QStringLiteral("phoneVatFailure"), this);
    m_vatFailure->hide();
    // The retry action is optional; with none set the tap does nothing.
    connect(m_vatFailure, &TablePosFailureStrip::retryRequested, this, [this] {
        if (m_actions.retrySellVat)
            m_actions.retrySellVat();
    });
    column->addWidget(m_vatFailure);
    buildPanes();
    column->addWidget(m_panes, 1);
    buildBottomBar();
    column->addWidget(m_bottomBar);

    // A tap anywhere on the panes also closes the keyboard.
    qApp->installEventFilter(this);
    // The calculator pane is built anew besides the restyling, since applyLooks() does not reach
    // its colours. With this object as context the connection ends when the layout is destroyed,
    // although the theme object lives on.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyLooks();
        rebuildCalculatorPane();
    });
    applyLooks();
}

TablePosPhoneLayout::~TablePosPhoneLayout()
{
    // Taken off before the members go: eventFilter() reads m_navButtons and m_panes, and an
    // application-wide filter could be called for events sent during the teardown.
    qApp->removeEventFilter(this);
}

void TablePosPhoneLayout::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("phoneHeader"));
    auto* column = new QVBoxLayout(m_header);
    column->setContentsMargins(12, 8, 8, 8);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(4);
    titleRow->addSpacing(36);  // keeps the title centred against the menu button
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("phoneOrderTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    // With an ignored width hint a long order title cannot widen the window; the label takes what
    // the row leaves and cuts the rest. That is why render() also puts the full text in the
    // tooltip.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleRow->addWidget(m_title, 1);
    m_menuButton = new QToolButton(m_header);
    m_menuButton->setObjectName(QStringLiteral("phoneOrderMenuButton"));
    m_menuButton->setToolTip(QStringLiteral("Thao tác đơn"));
    m_menuButton->setText(QString::fromUtf8("⋮"));
    m_menuButton->setFixedSize(36, 36);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    connect(m_menuButton, &QToolButton::clicked, this, [this] { openOrderMenu(); });
    titleRow->addWidget(m_menuButton);
    column->addLayout(titleRow);
    m_payButton = new QPushButton(m_header);
    m_payButton->setObjectName(QStringLiteral("phonePayButton"));
    m_payButton->setMinimumHeight(46);
    m_payButton->setCursor(Qt::PointingHandCursor);
    connect(m_payButton, &QPushButton::clicked, this, [this] {
        // Focus leaves a field of this layout before the order sheet opens, so its focus-out
        // handling has run by then. Focus held outside the layout is left alone.
        if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            focus->clearFocus();
        if (m_actions.openOrderSheet)
            m_actions.openOrderSheet();
    });
    column->addWidget(m_payButton);
}

void TablePosPhoneLayout::buildSearchRow()
{
    m_searchRow = new QWidget(this);
    m_searchRow->setObjectName(QStringLiteral("phoneSearchRow"));
    auto* row = new QHBoxLayout(m_searchRow);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    CollapsibleSearchField::Options options;
    options.hintText = kPhoneProductsHint;
    options.collapsible = false;
    options.layout = CollapsibleSearchField::Layout::fillRow;
    options.variant = CollapsibleSearchField::Variant::mobilePill;
    options.height = 34;
    options.iconSize = 18;
    options.minWidth = 180;
    options.maxWidth = 360;
    options.submits = true;
    options.emptySubmits = false;
    m_searchField = new CollapsibleSearchField(options, m_searchRow);
    m_searchField->setObjectName(QStringLiteral("phoneSearchBox"));
    m_searchField->lineEdit()->setObjectName(QStringLiteral("phoneSearchField"));
    // Two ways out of the field: each change updates the panes at once and delays the product
    // query, while Enter goes to submitProductSearch(), which looks the text up without waiting
    // for that delay.
    connect(m_searchField, &CollapsibleSearchField::changed, this, [this](const QString& text) { onSearchChanged(text); });
    connect(m_searchField, &CollapsibleSearchField::submitted, this, [this](const QString& text) {
        async::detach(submitProductSearch(text), QStringLiteral("TablePosPhoneLayout: Enter"));
    });
    row->addWidget(m_searchField, 1);
    m_filterButton = new QToolButton(m_searchRow);
    m_filterButton->setObjectName(QStringLiteral("phoneFilterButton"));
    m_filterButton->setToolTip(QStringLiteral("Lọc"));
    m_filterButton->setFixedSize(34, 34);
    m_filterButton->setCursor(Qt::PointingHandCursor);
    connect(m_filterButton, &QToolButton::clicked, this, [this] { openFilterSheet(); });
    row->addWidget(m_filterButton);
}

// Fills the stack in the order of PhonePanePage and wires each pane to the controller. The
// callbacks capture this and read the members when they run, so they follow a later change of
// m_withTables and may name panes that are created further down.
void TablePosPhoneLayout::buildPanes()
{
    m_panes = new QStackedWidget(this);
    m_panes->setObjectName(QStringLiteral("phonePanes"));
    m_tablesPane = new TablePosPhoneTablesPane(
        m_container,
        [this](QString areaId, QString areaName, PosTable table) {
            async::detach(m_controller.handleTableSelected(std::move(areaId), std::move(areaName), std::move(table)),
                          QStringLiteral("TablePosPhoneLayout: choose a table"));
        },
        m_panes);
    m_panes->addWidget(m_tablesPane);

    TablePosPhoneProductsActions products;
    products.configureProduct = m_actions.configureProduct;
    products.warn = m_actions.warn;
    products.productAdded = [this](PosOrderItem item) {
        async::detach(addFromSearch(std::move(item)), QStringLiteral("TablePosPhoneLayout: add a product"));
    };
    // Index 0 is the tables tab only in the layout with tables. Without them it is the first
    // product tab, so the jump is left out.
    products.selectTable = [this] {
        if (m_withTables)
            m_controller.setMobileBottomNavIndex(0);
    };
    m_productsPane = new TablePosPhoneProductsPane(m_container, std::move(products), m_panes);
    m_panes->addWidget(m_productsPane);

    m_calculatorPane = buildCalculatorPane();
    m_panes->addWidget(m_calculatorPane);

    TablePosPhoneOrdersActions orders;
    // The orders pane has a search field of its own. Its text is copied to the shared
    // m_searchText, the search row and the other two panes, but not back to the orders pane, which
    // already shows it. The callback itself sends no product query; applyProductSearch() does
    // that.
    orders.searchChanged = [this] {
        m_searchText = m_ordersPane->searchText();
        m_searchField->setText(m_searchText);
        m_tablesPane->setSearchText(m_searchText);
        m_productsPane->setSearchText(m_searchText);
    };
    orders.editNote = [this] {
        async::detach(m_controller.showMobileOrderNoteDialog(), QStringLiteral("TablePosPhoneLayout: order note"));
    };
    orders.openOrder = [this] {
        if (m_actions.openOrderSheet)
            m_actions.openOrderSheet();
    };
    // The index is a position in the list last given to setLines(), which is the controller's
    // orderItems() in the same order. Sorting or filtering that list in render() would make these
    // callbacks act on the wrong line.
    orders.editItem = [this](int index) {
        async::detach(m_controller.editOrderItemAt(index), QStringLiteral("TablePosPhoneLayout: edit a line"));
    };
    orders.increase = [this](int index) {
        async::detach(m_controller.changeOrderItemQuantity(index, 1), QStringLiteral("TablePosPhoneLayout: plus one"));
    };
    orders.decrease = [this](int index) {
        async::detach(m_controller.changeOrderItemQuantity(index, -1), QStringLiteral("TablePosPhoneLayout: minus one"));
    };
    orders.remove = [this](int index) {
        async::detach(m_controller.removeOrderItemAt(index, true), QStringLiteral("TablePosPhoneLayout: remove a line"));
    };
    m_ordersPane = new TablePosPhoneOrdersPane(std::move(orders), m_panes);
    m_panes->addWidget(m_ordersPane);
}

void TablePosPhoneLayout::buildBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("phoneBottomBar"));
    auto* row = new QHBoxLayout(m_bottomBar);
    row->setContentsMargins(4, 0, 4, 4);
    row->setSpacing(0);
    // Four buttons are made whatever the layout; render() hides the surplus one without tables, so
    // switching layouts creates or deletes nothing. A click only passes the index to the
    // controller.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(m_bottomBar);
        button->setObjectName(QStringLiteral("phoneNav_%1").arg(i));
        button->setCheckable(true);
        // render() decides which button is checked and sets the state on all of them. Qt's own
        // exclusivity would refuse to uncheck the current button and so get in the way of that
        // loop.
        button->setAutoExclusive(false);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(56);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, i] { m_controller.setMobileBottomNavIndex(i); });
        row->addWidget(button);
        m_navButtons.append(button);
    }
    // Outside the row's layout: placed over the chosen item, sliding when the choice changes.
    m_navIndicator = new QWidget(m_bottomBar);
    m_navIndicator->setObjectName(QStringLiteral("phoneNavIndicator"));
    // The bar lies on top of the chosen button; without this attribute a tap on its strip would
    // hit the bar and not the button.
    m_navIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_navIndicator->setAttribute(Qt::WA_StyledBackground, true);
    m_navIndicator->setFixedSize(kNavIndicatorWidth, 3);
    m_navIndicator->hide();
    // One animation is reused for all slides and belongs to the bar, so it cannot outlive what it
    // moves. placeNavIndicator() stops it before giving it new end points.
    m_navSlide = new QPropertyAnimation(m_navIndicator, "pos", m_navIndicator);
    m_navSlide->setObjectName(QStringLiteral("phoneNavIndicatorSlide"));
    m_navSlide->setDuration(kNavIndicatorSlideMs);
    m_navSlide->setEasingCurve(QEasingCurve::OutCubic);
}

// Puts the bar over the checked, shown button, sliding or at once. It relies on the checked states
// and the button geometry being current; when the row is laid out later, eventFilter() calls it
// again without a slide.
void TablePosPhoneLayout::placeNavIndicator(bool slide)
{
    QToolButton* chosen = nullptr;
    for (QToolButton* button : m_navButtons) {
        // isVisibleTo() asks whether the button is hidden within the bar, not whether it is on
        // screen, so the right button is found even before the window is shown.
        if (button->isVisibleTo(m_bottomBar) && button->isChecked())
            chosen = button;
    }
    if (!chosen) {
        // A running slide is stopped too, or it would go on moving the hidden bar.
        m_navSlide->stop();
        m_navIndicator->hide();
        return;
    }
    // QRect::center() rounds down because the right edge is x + width - 1; the + 1 makes up for
    // it. A button at x 4, 90 wide, spans 4 to 93 and has centre 48; for a bar 24 wide the result
    // is 48 - 12 + 1 = 37, so it spans 37 to 60, with 33 pixels free on both sides.
    const QPoint target(chosen->geometry().center().x() - kNavIndicatorWidth / 2 + 1, chosen->y());
    m_navIndicator->show();
    m_navIndicator->raise();
    // Off screen nobody would see the slide, so the bar goes straight to its place.
    if (!slide || !isVisible()) {
        m_navSlide->stop();
        m_navIndicator->move(target);
        return;
    }
    m_navSlide->stop();
    // The slide starts from where the bar is now, not from the previous tab, so a second tap
    // during a slide turns it round without a jump.
    m_navSlide->setStartValue(m_navIndicator->pos());
    m_navSlide->setEndValue(target);
    m_navSlide->start();
}

// Sets colours and icons from the current theme, m_withTables and the filter button's "active"
// property. It runs again when one of these changes; render() alone leaves the icons as they are.
void TablePosPhoneLayout::applyLooks()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    applyTextStyle(m_title, theme.typo().titleMedium.withColor(colors.textPrimary));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    const QColor activeFilter = colors.primary;
    // Before the first render() the property is not set; an invalid QVariant converts to false, so
    // the button starts in the inactive look.
    const bool filterOn = m_filterButton->property("active").toBool();
    m_filterButton->setIcon(GlyphIcon::icon(Glyph::menu, filterOn ? colors.onPrimary : colors.textSecondary, 18));
    // The nine-argument arg() fills %1 to %9 together. Markers are read with up to two digits, so
    // %10 survives that call and is filled by the second arg(). A new colour should get the next
    // free number, since inserting one in the middle shifts the meaning of those after it. Setting
    // the sheet again also makes Qt match the [active="true"] selector anew, which a changed
    // property alone does not do.
    setStyleSheet(
        QStringLiteral("QWidget#tablePosPhoneLayout { background: %1; }"
                       "QWidget#phoneHeader, QWidget#phoneSearchRow { background: %2; }"
                       "QWidget#phoneBottomBar { background: %2; border-top: 1px solid %3; }"
                       "QToolButton#phoneOrderMenuButton { background: transparent; border: none; border-radius: 18px;"
                       " color: %4; font-size: 20px; font-weight: 700; }"
                       "QToolButton#phoneOrderMenuButton:hover, QToolButton#phoneOrderMenuButton:focus { background: %5; }"
                       "QToolButton#phoneOrderMenuButton:disabled { color: %6; }"
                       "QPushButton#phonePayButton { background: %7; color: %8; border: none; border-radius: 14px;"
                       " font-weight: 800; font-size: 15px; letter-spacing: 0.5px; }"
                       "QPushButton#phonePayButton:focus { border: 2px solid %4; }"
                       "QToolButton#phoneFilterButton { background: %5; border: none; border-radius: 17px; }"
                       "QToolButton#phoneFilterButton[active=\"true\"] { background: %9; }"
                       "QToolButton#phoneFilterButton:focus { border: 2px solid %9; }"
                       "QToolButton[objectName^=\"phoneNav_\"] { background: transparent; border: none; border-radius: 0px;"
                       " color: %10; font-weight: 600; padding-top: 9px; }"
                       "QToolButton[objectName^=\"phoneNav_\"]:checked { color: %9; }"
                       "QWidget#phoneNavIndicator { background: %9; border-radius: 1px; }"
                       "QToolButton[objectName^=\"phoneNav_\"]:focus { background: %5; }")
            .arg(QtThemeStyle::css(colors.background), QtThemeStyle::css(colors.surface),
                 QtThemeStyle::css(colors.borderVariant), QtThemeStyle::css(colors.textPrimary),
                 QtThemeStyle::css(colors.surfaceVariant), QtThemeStyle::css(colors.textDisabled),
                 QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.onPrimary),
                 QtThemeStyle::css(activeFilter))
            .arg(QtThemeStyle::css(colors.textSecondary)));
    const QList<Glyph> glyphs{Glyph::tableSeat, Glyph::storefront, Glyph::calculator, Glyph::inventory};
    for (int i = 0; i < m_navButtons.size(); ++i) {
        // The glyph list is written for the layout with tables; without them it is shifted by one.
        // Button 0 then takes entry 1 (storefront) and button 2 entry 3 (inventory). Button 3 asks
        // for entry 4, which does not exist, and gets the menu glyph as fallback, on a button that
        // render() hides.
        const int glyph = m_withTables ? i : i + 1;
        QIcon icon;
        // Each icon holds both looks: the Off pixmap for an unchecked button and the On pixmap for
        // the checked one. A change of tab therefore needs no new icons.
        icon.addPixmap(GlyphIcon::pixmap(glyphs.value(glyph, Glyph::menu), colors.textSecondary, 22), QIcon::Normal,
                       QIcon::Off);
        icon.addPixmap(GlyphIcon::pixmap(glyphs.value(glyph, Glyph::menu), colors.primary, 22), QIcon::Normal, QIcon::On);
        m_navButtons.at(i)->setIcon(icon);
        m_navButtons.at(i)->setIconSize(QSize(22, 22));
    }
}

// An unchanged value costs nothing. Otherwise the member is set first, because applyLooks() picks
// the glyphs by it and render() the tabs, the panes and the rules for adding.
void TablePosPhoneLayout::setWithTables(bool withTables)
{
    if (withTables == m_withTables)
        return;
    m_withTables = withTables;
    applyLooks();
    render();
}

// The list is also kept here for chooseAreaFilter(). While it is empty, that sheet offers just the
// "all" option.
void TablePosPhoneLayout::setAreas(const QList<PosArea>& areas)
{
    m_areas = areas;
    m_tablesPane->setAreas(areas);
}

// The controller's index may not fit this layout, so code that depends on the visible tab should
// ask here and not use the stored index directly.
int TablePosPhoneLayout::shownIndex() const
{
    return tablePosPhoneShownIndex(m_withTables, m_controller.mobileBottomNavIndex());
}

// Brings the widgets in line with the controller; it can be repeated and must run after a change
// there. It writes back only one thing, a tab index that does not fit the layout, and that is
// deferred.
void TablePosPhoneLayout::render()
{
    // With no failure callback set, the pointer is null, which counts as no failure and hides the
    // strip.
    const std::exception_ptr vatFailure = m_actions.sellVatFailure ? m_actions.sellVatFailure() : nullptr;
    if (vatFailure)
        m_vatFailure->setFailure(vatFailure, QStringLiteral("TablePosPhoneLayout"),
                                 AppLocalizations::of()(kOrderSummaryVatFailedTitle));
    m_vatFailure->setVisible(vatFailure != nullptr);
    const TablePosScreenController& pos = m_controller;
    const int stored = pos.mobileBottomNavIndex();
    const int shown = shownIndex();
    if (stored != shown) {
        // The product-only layout holds three tabs: the stored index follows after the frame.
        QPointer<TablePosPhoneLayout> guard(this);
        // The write waits for the event loop, so the controller does not change while this pass is
        // still reading it. By then the layout may be gone or hidden, or the index already right;
        // in these cases nothing is written. The rest of this pass works with the corrected index
        // meanwhile.
        QTimer::singleShot(0, this, [guard, shown] {
            if (guard && guard->isVisible() && guard->m_controller.mobileBottomNavIndex() != shown)
                guard->m_controller.setMobileBottomNavIndex(shown);
        });
    }

    TablePosPhoneOrderInputs inputs;
    inputs.withTables = m_withTables;
    inputs.editingInvoice = pos.isEditingInvoice();
    inputs.table = pos.selectedTable();
    inputs.areaName = pos.areaName().value_or(QString());
    inputs.lineCount = static_cast<int>(pos.orderItems().size());
    inputs.hasOrderId = pos.orderId().has_value();
    m_title->setText(tablePosPhoneOrderTitle(inputs));
    m_title->setToolTip(m_title->text());
    m_menuButton->setEnabled(tablePosPhoneOrderMenuEnabled(inputs));
    // Computed once and used for both the pay button and the orders pane, so the two show the same
    // amount.
    const double total = tablePosPhoneOrderTotal(pos.orderItems());
    m_payButton->setText(tablePosPhonePayButtonText(pos.isEditingInvoice(), total));
    m_payButton->setVisible(tablePosPhonePayButtonShown(m_withTables, shown));

    const TablePosPhonePane pane = tablePosPhonePaneAt(m_withTables, shown);
    const bool searchRow = pane == TablePosPhonePane::Tables || pane == TablePosPhonePane::Products;
    m_searchRow->setVisible(searchRow);
    m_searchField->lineEdit()->setPlaceholderText(pane == TablePosPhonePane::Tables ? kPhoneTablesHint
                                                                                    : kPhoneProductsHint);
    const bool filterOn = tablePosPhoneHasActiveFilter(m_withTables, shown,
                                                       pos.mobileAreaFilterId().has_value(),
                                                       pos.mobileFavouriteFilterId().has_value());
    // applyLooks() parses the whole style sheet and redraws the icons, so it runs only when the
    // filter goes on or off. The property has to be set first, since the icon colour and the
    // selector read it.
    if (m_filterButton->property("active").toBool() != filterOn) {
        m_filterButton->setProperty("active", filterOn);
        applyLooks();
    }
    m_panes->setCurrentIndex(phonePageOf(pane));

    const QStringList items = tablePosPhoneNavItems(m_withTables);
    // Buttons beyond the list are hidden and get an empty text, as value() returns an empty string
    // out of range. With three items, the button with i = 3 is the hidden one.
    for (int i = 0; i < m_navButtons.size(); ++i) {
        QToolButton* button = m_navButtons.at(i);
        button->setVisible(i < items.size());
        button->setText(items.value(i));
        button->setChecked(i == shown);
    }
    // A new choice slides the bar over; the first placing and a re-layout do not.
    if (m_navIndicatorIndex != shown) {
        // This has to follow the loop above, because the bar looks for the checked button.
        // m_navIndicatorIndex is negative until the first placing: going from -1 to 0 puts the bar
        // down directly, going from 0 to 2 slides it.
        placeNavIndicator(m_navIndicatorIndex >= 0);
        m_navIndicatorIndex = shown;
    }

    const bool canAdd = m_withTables ? pos.hasSelectedTable() : true;
    // The name goes along with the id because areas may share an id; it is empty unless the area
    // was picked in this layout's sheet.
    m_tablesPane->setAreaFilter(pos.mobileAreaFilterId(), pickedFilterAreaName());
    m_tablesPane->setSearchText(m_searchText);
    std::optional<QString> tableId;
    if (pos.selectedTable())
        tableId = pos.selectedTable()->tableId;
    m_tablesPane->setSelectedTableId(tableId);
    if (m_withTables) {
        const PosTableDrafts drafts = m_container.read(posTableDraftsStoreProvider);
        // The order on screen is passed apart from the stored drafts: the third argument is true
        // as soon as it has a line or an order id, so a saved order with no lines counts too.
        m_tablesPane->setLocalPendingTableIds(
            tablePosLocalPendingTableIds(drafts, tableId, !pos.orderItems().isEmpty() || pos.orderId().has_value(),
                                         [&pos](const QString& orderId) { return pos.isPaidOrder(orderId); }));
        m_tablesPane->setUnknownTableIds(pos.openOrderUnknownTables());
    }
    m_productsPane->setCanAddProducts(canAdd);
    m_productsPane->setFavouriteFilterId(pos.mobileFavouriteFilterId());
    m_productsPane->setSearchText(m_searchText);
    m_ordersPane->setLines(pos.orderItems(), total);
    m_ordersPane->setCanEditNote(m_withTables ? pos.hasSelectedTable() : true);
    m_ordersPane->setSearchText(m_searchText);
}

// Sets the text from code: the field and the three panes get it, but no product query is sent
// here. A caller that needs one sends it itself, as resetSearchAndFocus() does.
void TablePosPhoneLayout::setSearchText(const QString& text)
{
    m_searchText = text;
    m_searchField->setText(text);
    m_tablesPane->setSearchText(text);
    m_productsPane->setSearchText(text);
    m_ordersPane->setSearchText(text);
}

// False before the first delayed query and again after Enter or a reset, as both clear m_debounce.
bool TablePosPhoneLayout::isSearchPending() const
{
    return m_debounce && m_debounce->isActive();
}

// The panes get the new text with each change; only the product query waits. The search field is
// not written here, since the text comes from it. When product search is not active the method
// ends early, and the text stays in m_searchText for applyProductSearch().
void TablePosPhoneLayout::onSearchChanged(const QString& text)
{
    m_searchText = text;
    m_tablesPane->setSearchText(text);
    m_productsPane->setSearchText(text);
    m_ordersPane->setSearchText(text);
    if (!m_controller.isMobileProductSearchActive())
        return;
    QPointer<TablePosPhoneLayout> guard(this);
    // Each change puts a new delay in m_debounce, and the callback carries the text of its own
    // change. The timer comes from an outside factory and is not tied to this widget, so the guard
    // covers a layout destroyed before it fires.
    m_debounce = m_timers.singleShot(kSearchDebounce, [guard, text] {
        if (!guard)
            return;
        auto paging = guard->m_container.notifier(posProductsPagingProvider);
        async::detach(paging->setSearchQuery(text), QStringLiteral("TablePosPhoneLayout: delayed product query"));
    });
}

// Sends the current text without delay. This is how text entered while product search was inactive
// reaches the product list.
void TablePosPhoneLayout::applyProductSearch()
{
    auto paging = m_container.notifier(posProductsPagingProvider);
    async::detach(paging->setSearchQuery(m_searchText), QStringLiteral("TablePosPhoneLayout: products tab query"));
}

// The text is taken by value, so the coroutine's frame keeps its own copy while it waits. Blank
// text is turned away before the table check, so Enter in an empty field does not get as far as
// asking for a table.
QCoro::Task<> TablePosPhoneLayout::submitProductSearch(QString text)
{
    if (!m_controller.isMobileProductSearchActive() || text.trimmed().isEmpty())
        co_return;
    if (!m_controller.ensureTableSelectedBeforeAdding())
        co_return;
    // Enter replaces the delayed query, so its handle is dropped; isSearchPending() is false from
    // here on.
    m_debounce.reset();
    // The Enter search picks within the favourite menu of the filter, known by its id even
    // while the list of menus is not (yet) there.
    m_search->setCanAddProducts(true);
    m_search->setSelectedTab(0);
    m_search->setFavouriteFilterId(m_controller.mobileFavouriteFilterId());
    auto submitting = m_search->handleSearchSubmit(text);
    co_await submitting;
}

// The guard is made before the wait, since adding may take long enough for the layout to be
// destroyed. The search is cleared only if product search is still active afterwards; after a move
// to another tab the text stays.
QCoro::Task<> TablePosPhoneLayout::addFromSearch(PosOrderItem item)
{
    QPointer<TablePosPhoneLayout> guard(this);
    auto adding = m_controller.handleProductAdded(std::move(item));
    co_await adding;
    if (!guard)
        co_return;
    if (m_controller.isMobileProductSearchActive())
        resetSearchAndFocus();
}

// The delay handle goes first, so that the old text is no longer pending when the empty query is
// sent. render() comes before the focus because it decides whether the search row is visible, and
// a hidden field cannot take the focus.
void TablePosPhoneLayout::resetSearchAndFocus()
{
    m_debounce.reset();
    setSearchText(QString());
    auto paging = m_container.notifier(posProductsPagingProvider);
    async::detach(paging->setSearchQuery(QString()), QStringLiteral("TablePosPhoneLayout: reset product query"));
    render();
    focusSearch();
}

void TablePosPhoneLayout::focusSearch()
{
    m_searchField->requestFocus();
}

// Makes a new pane that the caller has to put into the stack. Used at the start and after each
// theme change, so both panes get the same callbacks. Lines from here go straight to the
// controller and not through addFromSearch(), which leaves a search text in place.
TablePosCalculatorPane* TablePosPhoneLayout::buildCalculatorPane()
{
    TablePosCalculatorPane::Callbacks callbacks;
    callbacks.canAddProducts = [this] { return !m_withTables || m_controller.hasSelectedTable(); };
    callbacks.onProductAdded = [this](PosOrderItem line) {
        async::detach(m_controller.handleProductAdded(std::move(line)), QStringLiteral("TablePosPhoneLayout: calculator line"));
    };
    callbacks.onSelectTable = [this] {
        if (m_withTables)
            m_controller.setMobileBottomNavIndex(0);
    };
    return new TablePosCalculatorPane(std::move(callbacks), m_actions.feedback, PosDeviceType::mobile, m_panes);
}

void TablePosPhoneLayout::rebuildCalculatorPane()
{
    // The pad takes its colours when it is built: a new theme builds it again, typed text kept.
    TablePosCalculatorPane* old = m_calculatorPane;
    const QString name = old->pad()->nameField()->text();
    const QString amount = old->pad()->amountField()->text();
    // Noted before the stack changes, because removing the current page makes QStackedWidget
    // choose another one.
    const bool shown = m_panes->currentWidget() == old;
    m_calculatorPane = buildCalculatorPane();
    m_calculatorPane->pad()->nameField()->setText(name);
    m_calculatorPane->pad()->amountField()->setText(amount);
    // Inserting at 2 moves the old pane to 3 and the orders pane to 4; removing the old one brings
    // orders back to 3. The numbers of PhonePanePage thus hold again at the end.
    m_panes->insertWidget(kPhonePageCalculator, m_calculatorPane);
    m_panes->removeWidget(old);
    // removeWidget() does not delete the pane. Deletion is left to the event loop, as this runs
    // inside a theme signal and code of the old pane may still be active.
    old->deleteLater();
    if (shown)
        m_panes->setCurrentIndex(kPhonePageCalculator);
}

// The inputs are read afresh and the menu condition is checked again, because the order may have
// changed since render() last set the button's state.
void TablePosPhoneLayout::openOrderMenu()
{
    TablePosPhoneOrderInputs inputs;
    inputs.withTables = m_withTables;
    inputs.editingInvoice = m_controller.isEditingInvoice();
    inputs.table = m_controller.selectedTable();
    inputs.lineCount = static_cast<int>(m_controller.orderItems().size());
    inputs.hasOrderId = m_controller.orderId().has_value();
    if (!tablePosPhoneOrderMenuEnabled(inputs))
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("phoneOrderMenu"));
    // popup() returns at once, so the menu cannot be a local object; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const AppColors colors = AppThemeData::current().colors();
    for (const TablePosPhoneMenuItem& item : tablePosPhoneOrderMenu(inputs)) {
        QAction* action = menu->addAction(item.label);
        action->setObjectName(QStringLiteral("phoneOrderMenu_%1").arg(static_cast<int>(item.action)));
        if (item.destructive)
            action->setIcon(GlyphIcon::icon(Glyph::close, colors.error, 18));
        // Copied because item refers to an entry of a temporary list that is gone when the action
        // is triggered.
        const TablePosPhoneOrderAction chosen = item.action;
        connect(action, &QAction::triggered, this, [this, chosen] { runOrderAction(chosen); });
    }
    // Lines up the right edges of menu and button, just below the button. With the 36-pixel button
    // and a menu 180 wide, x is 36 - 180 = -144, so the menu opens to the left.
    menu->popup(m_menuButton->mapToGlobal(QPoint(m_menuButton->width() - menu->sizeHint().width(), m_menuButton->height())));
}

void TablePosPhoneLayout::runOrderAction(TablePosPhoneOrderAction action)
{
    const auto start = [](QCoro::Task<> task, const char* what) {
        async::detach(std::move(task), QStringLiteral("TablePosPhoneLayout: ") + QString::fromLatin1(what));
    };
    using A = TablePosPhoneOrderAction;
    switch (action) {
    case A::Note:
        start(m_controller.showMobileOrderNoteDialog(), "note");
        break;
    case A::Transfer:
        start(m_controller.showMobileTransferTableDialog(), "transfer");
        break;
    case A::Merge:
        start(m_controller.showMergeTablesDialog(), "merge");
        break;
    case A::Surcharge:
        start(m_controller.showOrderSurchargePicker(), "surcharge");
        break;
    case A::Tax:
        start(m_controller.showEditInvoiceTaxDialog(), "tax");
        break;
    case A::DeleteInvoice:
        start(m_controller.confirmAndDeleteEditedInvoice(), "delete invoice");
        break;
    case A::Cancel:
        start(m_controller.cancelCurrentOrder(), "cancel");
        break;
    }
}

// With tables, tab 0 filters by area, tab 1 by favourite menu, and the other tabs do nothing.
// Without tables there are no areas, so any tab leads to the favourite menus.
void TablePosPhoneLayout::openFilterSheet()
{
    const int shown = shownIndex();
    if (m_withTables && shown == 0)
        chooseAreaFilter();
    else if (!m_withTables || shown == 1)
        chooseFavouriteFilter();
}

void TablePosPhoneLayout::chooseAreaFilter()
{
    TablePosPhoneFilterSheetContent content;
    content.title = QStringLiteral("Lọc khu vực");
    content.caption = QStringLiteral("Chọn khu vực để chỉ hiển thị bàn thuộc khu đó.");
    const auto current = m_controller.mobileAreaFilterId();
    const std::optional<QString> currentName = pickedFilterAreaName();
    content.options.append({std::nullopt, QStringLiteral("Tất cả khu vực"), !current.has_value()});
    // A copy is sorted, so m_areas keeps its order. The stable sort leaves areas with equal
    // positions in the order they came.
    QList<PosArea> areas = m_areas;
    std::stable_sort(areas.begin(), areas.end(), [](const PosArea& a, const PosArea& b) { return a.position < b.position; });
    for (const PosArea& area : areas) {
        // The id alone may fit several rows. If two areas share id "A" and the one named "First"
        // was picked, only that row is ticked; when no picked name is known, both are.
        const bool chosen = current && *current == area.areaId && (!currentName || *currentName == area.areaName);
        content.options.append({area.areaId, area.areaName, chosen});
    }
    // The lambda captures nothing: the closure is gone after this statement, while the coroutine
    // runs on and may use only its parameters. The listed areas are those the sheet was opened
    // with, so a setAreas() in the meantime does not disturb the lookup.
    async::detach(
        [](QPointer<TablePosPhoneLayout> self, TablePosPhoneFilterSheetContent sheet,
           QList<PosArea> listed) -> QCoro::Task<> {
            auto showing = showTablePosPhoneFilterSheet(self, std::move(sheet));
            const auto chosen = co_await showing;
            if (!self || !chosen)
                co_return;
            // An empty result means dismissed and has already returned above, leaving the filter
            // as it was. A choice without an id means "all": the picked area is then forgotten and
            // the filter is cleared below.
            self->m_pickedFilterArea.reset();
            if (chosen->id) {
                for (const PosArea& area : listed) {
                    if (area.areaId == *chosen->id && area.areaName == chosen->label)
                        self->m_pickedFilterArea = area;
                }
            }
            // The picked area is set before the id, so a listener does not find the new id with
            // the former name. render() follows because another area with the same id leaves the
            // controller's value unchanged; only the name given to the tables pane differs.
            self->m_controller.setMobileAreaFilterId(chosen->id);
            self->render();
        }(this, std::move(content), areas),
        QStringLiteral("TablePosPhoneLayout: area filter"));
}

// The picked area counts only while its id equals the controller's filter. If the filter was
// cleared or changed elsewhere, the remembered name is ignored without having to be reset.
std::optional<QString> TablePosPhoneLayout::pickedFilterAreaName() const
{
    const std::optional<QString>& filter = m_controller.mobileAreaFilterId();
    if (!filter || !m_pickedFilterArea || m_pickedFilterArea->areaId != *filter)
        return std::nullopt;
    return m_pickedFilterArea->areaName;
}

// Turns the state of the favourites into sheet content: options, a message for an empty list, a
// failure with retry, or progress. It is used for the opening and again for each update of the
// open sheet.
TablePosPhoneFilterSheetContent TablePosPhoneLayout::favouriteFilterContent() const
{
    TablePosPhoneFilterSheetContent content;
    content.title = QStringLiteral("Lọc danh mục");
    content.caption = QStringLiteral("Chọn danh mục favourite để chỉ hiển thị món trong danh mục đó.");
    const auto current = m_controller.mobileFavouriteFilterId();
    const AsyncValue<QList<PosFavourite>> favourites = m_container.read(posFavouritesProvider);
    // A list at hand comes first. An error is shown only when no new load is running, so that a
    // retry turns the message into the progress indicator.
    if (const auto* list = favourites.valueOrNull()) {
        if (list->isEmpty()) {
            content.message = QStringLiteral("Chưa có danh mục favourite.");
        } else {
            content.options.append({std::nullopt, QStringLiteral("Tất cả danh mục"), !current.has_value()});
            QList<PosFavourite> sorted = *list;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const PosFavourite& a, const PosFavourite& b) { return a.position < b.position; });
            for (const PosFavourite& favourite : sorted)
                content.options.append(
                    {favourite.favouriteId, favourite.favouriteName, current && *current == favourite.favouriteId});
        }
    } else if (favourites.hasError() && !favourites.isLoading()) {
        content.message = AppLocalizations::of()(kTablePosFavouritesFailedTitle) + QLatin1Char('\n')
                          + describeLoadFailure(favourites.error(), QStringLiteral("TablePosPhoneLayout")).message;
        // The retry keeps the container's address and not the layout, so it needs no check for a
        // destroyed layout. It only starts the load; the sheet hears of the result through the
        // listener set up in chooseFavouriteFilter().
        content.retry = [container = &m_container] { container->invalidate(posFavouritesProvider); };
    } else {
        content.loading = true;
    }
    return content;
}

void TablePosPhoneLayout::chooseFavouriteFilter()
{
    // Menus that failed to load are asked for again as the sheet opens.
    if (m_container.read(posFavouritesProvider).hasError())
        m_container.invalidate(posFavouritesProvider);
    // The menus may still be loading: the open sheet follows them.
    auto follow = [self = QPointer<TablePosPhoneLayout>(this)](TablePosPhoneFilterSheet* sheet) {
        // The consumer is a child of the sheet, so listening ends with the sheet. The values
        // passed to the listener are ignored: the content is rebuilt from the container, which
        // also renews the tick from the current filter.
        auto* consumer = new ProviderConsumer(self->m_container, sheet, {});
        consumer->listen(posFavouritesProvider,
                         [self, sheet = QPointer<TablePosPhoneFilterSheet>(sheet)](const auto&, const auto&) {
                             if (self && sheet)
                                 sheet->setContent(self->favouriteFilterContent());
                         });
    };
    // As with the area filter, the closure has no captures and the coroutine owns its parameters.
    // The content is built after the invalidation above, so a failed load is not shown from its
    // old state when the sheet opens.
    async::detach(
        [](QPointer<TablePosPhoneLayout> self, TablePosPhoneFilterSheetContent sheet,
           std::function<void(TablePosPhoneFilterSheet*)> prepare) -> QCoro::Task<> {
            auto showing = showTablePosPhoneFilterSheet(self, std::move(sheet), std::move(prepare));
            const auto chosen = co_await showing;
            if (!self || !chosen)
                co_return;
            self->m_controller.setMobileFavouriteFilterId(chosen->id);
        }(this, favouriteFilterContent(), std::move(follow)),
        QStringLiteral("TablePosPhoneLayout: favourite filter"));
}

// Installed on the application, so it sees the events of widgets outside this layout as well and
// has to narrow them down. Being a child of the bottom bar is not enough for a move: the sliding
// bar is one too, and reacting to its own steps would stop the slide at once. Hence the check
// against m_navButtons.
bool TablePosPhoneLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The navigation items moved (a resize, the tables item shown or hidden): the bar follows.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_navIndicator &&
        watched->parent() == m_bottomBar &&
        std::any_of(m_navButtons.cbegin(), m_navButtons.cend(), [watched](const QObject* b) { return b == watched; }))
        placeNavIndicator(false);
    // A tap on a pane goes through to it and also takes the focus from a text field.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        // Null for objects that are not widgets, such as the window object that gets the press
        // first. Focus is taken only from a line edit of this layout, and only when the tap lands
        // in the panes outside that field. A tap on a product closes the keyboard; a tap in the
        // search row changes nothing here.
        auto* target = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (target && focus && m_panes->isAncestorOf(target) && qobject_cast<QLineEdit*>(focus) && focus != target &&
            !focus->isAncestorOf(target) && isAncestorOf(focus))
            focus->clearFocus();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brix
