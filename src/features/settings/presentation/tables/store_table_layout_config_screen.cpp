/*
 * Lays out a store's floor: a row of area tabs, a grid with the chosen area's tables and, on wide
 * windows, a guide panel. Tabs, grid and list only report what was clicked; the screen passes it
 * to the controller, and render() turns provider values, selection and busy state back into what
 * is shown. m_shownAreas holds the areas the tabs and the list were built from, so an index
 * reported by the list is valid against it and not against a newer list. m_pickedArea remembers
 * the place that was picked, because an id alone may not tell two entries apart.
 */
#include "features/settings/presentation/tables/store_table_layout_config_screen.h"

#include "common_widgets/bounded_tab_bar.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/tables/area_table_controllers.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/settings_icons.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Area tabs shown before the rest are left to the area list beside them.
constexpr int kLayoutAreaTabLimit = 12;

}  // namespace


namespace floorTexts = area_table_texts;

namespace {

// The grid's geometry, shared by cellSize(), cellRect() and resizeEvent(). The padding surrounds
// the whole grid, the gap lies between cells, so the fixed part of the width is 2 * 8 + 4 * 8 =
// 48.
constexpr int kLayoutColumns = 5;
constexpr int kLayoutGap = 8;
constexpr int kLayoutPadding = 8;

// Measuring and painting both take their font from here, so the measured text widths and heights
// match what is drawn.
QFont layoutBodyFont(const QFont& base)
{
    return QtThemeStyle::font(AppThemeData::current().typo().bodyMedium, base);
}

}  // namespace

// ---- Area tab ---------------------------------------------------------------------------

TableLayoutAreaTab::TableLayoutAreaTab(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The same 50 as in sizeHint() and as the height of the area bar that holds the tabs.
    setFixedHeight(50);
}

void TableLayoutAreaTab::setSelected(bool selected)
{
    // render() calls this for each tab every time, so an unchanged state must cost no layout or
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    updateGeometry();
    update();
}

// Measures in bold whether or not the tab is selected, so the row does not shift when the
// selection moves. The 36 is the 18 on each side that paintEvent() leaves free: a name 64 wide
// gives a tab 100 wide.
QSize TableLayoutAreaTab::sizeHint() const
{
    QFont font = layoutBodyFont(this->font());
    font.setWeight(QFont::Bold);
    return {QFontMetrics(font).horizontalAdvance(text()) + 36, 50};
}

void TableLayoutAreaTab::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    QFont font = layoutBodyFont(this->font());
    font.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    p.setFont(font);
    p.setPen(colors.text);
    p.drawText(rect().adjusted(18, 0, -18, 0), Qt::AlignCenter, text());
    // The selection mark takes the two lowest pixel rows, 48 and 49 of the 50.
    if (m_selected)
        p.fillRect(QRect(0, height() - 2, width(), 2), colors.primary);
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 1, Qt::DotLine));
        // A one pixel pen draws one pixel past the rectangle's right and bottom edge. With -3 on
        // the right the outline keeps 2 pixels free on both sides, and with -5 below it ends at
        // row 45, above the selection mark.
        p.drawRect(rect().adjusted(2, 2, -3, -5));
    }
}

// The first click of the pair has already emitted clicked and selected the area. The base class is
// not called, since it would treat the second press as a new click.
void TableLayoutAreaTab::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit editRequested();
}

// Enter edits the area as a double click does. Other keys go to the base class, where Space acts
// as a click and so selects.
void TableLayoutAreaTab::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit editRequested();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// ---- Grid -------------------------------------------------------------------------------

TableLayoutGrid::TableLayoutGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tableLayoutGrid"));
    setFocusPolicy(Qt::StrongFocus);
}

void TableLayoutGrid::setTables(const QList<PosTable>& tables)
{
    // render() passes the tables each time; equal lists end here without a new height or a
    // repaint.
    if (tables == m_tables)
        return;
    m_tables = tables;
    // A shorter list can leave the current cell past the end. The clamp needs cellCount() to be at
    // least 1, since its upper bound must not fall below 0.
    m_current = std::clamp(m_current, 0, cellCount() - 1);
    // More or fewer cells can change the row count while the width stays, and then no resize event
    // comes. The handler does not use its event, so it can be called with null.
    resizeEvent(nullptr);
    update();
}

// Counts table cells and add cells together: indexes below m_tables.size() are tables, the rest
// are places to add one.
int TableLayoutGrid::cellCount() const
{
    return tableLayoutCellCount(int(m_tables.size()));
}

// Turns off activation and the focus frame as well as the hand cursor; the cells themselves are
// painted as before.
void TableLayoutGrid::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Divides what padding and gaps leave among the five columns. A width of 548 gives (548 - 16 - 32)
// / 5 = 100, and a height of 100 / 1.25 = 80. The lower bound of 1 keeps the size positive when
// the widget is narrower than the fixed part.
QSizeF TableLayoutGrid::cellSize() const
{
    const qreal w = std::max<qreal>(1, (width() - 2 * kLayoutPadding - (kLayoutColumns - 1) * kLayoutGap)
                                            / qreal(kLayoutColumns));
    return {w, w / 1.25};
}

// Cells run row by row. With cells of 100 by 80, index 7 is row 1, column 2, and starts at x = 8 +
// 2 * 108 = 224, y = 8 + 1 * 88 = 96. Painting and hit testing both use this rectangle, so they
// agree after rounding.
QRect TableLayoutGrid::cellRect(int index) const
{
    const QSizeF size = cellSize();
    const int row = index / kLayoutColumns;
    const int column = index % kLayoutColumns;
    return QRectF(kLayoutPadding + column * (size.width() + kLayoutGap), kLayoutPadding + row * (size.height() + kLayoutGap),
                  size.width(), size.height())
        .toAlignedRect();
}

// Derives the minimum height from the width, so that the surrounding scroll area can scroll when
// the rows do not fit. At 100 by 80, 12 cells make (12 + 4) / 5 = 3 rows and need 16 + 3 * 80 + 2
// * 8 = 272.
void TableLayoutGrid::resizeEvent(QResizeEvent*)
{
    const int rows = (cellCount() + kLayoutColumns - 1) / kLayoutColumns;
    const int needed = int(std::ceil(2 * kLayoutPadding + rows * cellSize().height() + (rows - 1) * kLayoutGap));
    // Setting the minimum can cause another resize. The height plays no part in the calculation,
    // so at the same width the second pass finds nothing to change.
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

void TableLayoutGrid::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = layoutBodyFont(this->font());
    const QFontMetrics fm(font);
    p.setFont(font);
    for (int i = 0; i < cellCount(); ++i) {
        const QRectF cell = cellRect(i);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.band);
        p.drawRoundedRect(cell, 2, 2);
        // The frame marks the cell that Enter or Space would activate, so it is left out while the
        // grid does not react.
        if (hasFocus() && m_interactive && i == m_current) {
            p.setPen(QPen(colors.primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 2, 2);
        }
        if (i < m_tables.size()) {
            // The icon shrinks on small cells so that the name stays whole.
            const qreal icon = std::clamp<qreal>(cell.height() - fm.height() - 6 - 8, 16, 44);
            // Icon, a gap of 6 and the name are centred as one block: with an icon of 44 and a
            // text height of 16 the block is 66 high and begins 33 above the centre.
            const qreal top = cell.center().y() - (icon + 6 + fm.height()) / 2;
            paintSettingsIcon(p, SettingsIcon::table, colors.textSecondary,
                              QRectF(cell.center().x() - icon / 2, top, icon, icon));
            p.setPen(colors.text);
            const QRectF nameBox(cell.left() + 4, top + icon + 6, cell.width() - 8, fm.height());
            p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop,
                       fm.elidedText(m_tables[i].tableName, Qt::ElideRight, int(nameBox.width())));
            // Only a mark: mousePressEvent() treats the whole cell, this corner included, as one
            // target.
            p.drawPixmap(QPointF(cell.right() - 4 - 16, cell.top() + 4),
                         areaTableIconPixmap(AreaTableIcon::cancel, colors.textSecondary, 16));
        } else {
            // An index past the tables is a place for a new one. The plus leaves 4 pixels above
            // and below on low cells and stops growing at 42.
            const qreal plus = std::min<qreal>(42, cell.height() - 8);
            paintAreaTableIcon(p, AreaTableIcon::add, colors.textDisabled,
                               QRectF(cell.center().x() - plus / 2, cell.center().y() - plus / 2, plus, plus));
        }
    }
}

// Mouse and keyboard both come through here, so this one test keeps a busy page or a page without
// an area from starting an action.
void TableLayoutGrid::activate(int index)
{
    if (!m_interactive || index < 0 || index >= cellCount())
        return;
    m_current = index;
    // The current cell is updated before the signal goes out, so a receiver finds the grid already
    // in its new state.
    update();
    emit cellActivated(index);
}

void TableLayoutGrid::mousePressEvent(QMouseEvent* event)
{
    // A press in a gap or in the padding hits no cell and goes on to the base class.
    for (int i = 0; i < cellCount(); ++i) {
        if (cellRect(i).contains(event->position().toPoint())) {
            setFocus(Qt::MouseFocusReason);
            activate(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

// Arrows only move the current cell; Enter and Space activate it. Left and right run on across row
// ends, so left from index 5 leads to 4.
void TableLayoutGrid::keyPressEvent(QKeyEvent* event)
{
    int next = m_current;
    switch (event->key()) {
    case Qt::Key_Left:
        next -= 1;
        break;
    case Qt::Key_Right:
        next += 1;
        break;
    case Qt::Key_Up:
        next -= kLayoutColumns;
        break;
    case Qt::Key_Down:
        next += kLayoutColumns;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate(m_current);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A step outside the cells is dropped, not shortened: with 10 cells, down from 8 would be 13,
    // so the current cell stays at 8. The key still counts as handled and does not reach the
    // scroll area.
    if (next >= 0 && next < cellCount()) {
        m_current = next;
        update();
    }
}

// ---- Page -------------------------------------------------------------------------------

StoreTableLayoutConfigScreen::StoreTableLayoutConfigScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new TableLayoutController(container, *this, this)),
      m_header(new SettingsPageHeader(QStringLiteral("tableLayout"), this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("storeTableLayoutConfigScreen"));
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();

    // Area bar: the tabs scroll sideways, the add button stays at the right end.
    m_areaBar = new QWidget(this);
    m_areaBar->setObjectName(QStringLiteral("tableLayoutAreaBar"));
    m_areaBar->setFixedHeight(50);
    m_areaBar->setAttribute(Qt::WA_StyledBackground);
    m_areaBar->setStyleSheet(QStringLiteral("QWidget#tableLayoutAreaBar { background: %1; }").arg(QtThemeStyle::css(colors.card)));
    auto* barLayout = new QHBoxLayout(m_areaBar);
    barLayout->setContentsMargins(0, 0, 4, 0);
    barLayout->setSpacing(0);
    m_tabScroll = new QScrollArea(m_areaBar);
    m_tabScroll->setObjectName(QStringLiteral("tableLayoutTabScroll"));
    m_tabScroll->setFrameShape(QFrame::NoFrame);
    m_tabScroll->setWidgetResizable(true);
    m_tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->viewport()->setAutoFillBackground(false);
    m_tabs = new QWidget;
    m_tabs->setAutoFillBackground(false);
    m_tabLayout = new QHBoxLayout(m_tabs);
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(0);
    m_areasProgress = new ProgressRing(20, 2, m_tabs);
    m_areasProgress->setObjectName(QStringLiteral("tableLayoutAreasProgress"));
    m_areasProgress->setColor(colors.primary);
    // The ring holds place 0 of the row and the stretch comes last. render() inserts the tabs
    // between them, counting from 1.
    m_tabLayout->addWidget(m_areasProgress, 0, Qt::AlignVCenter);
    m_tabLayout->addStretch(1);
    m_tabScroll->setWidget(m_tabs);
    m_addArea = new QToolButton(m_areaBar);
    m_addArea->setObjectName(QStringLiteral("tableLayoutAddArea"));
    m_addArea->setAutoRaise(true);
    m_addArea->setFixedSize(44, 44);
    m_addArea->setIconSize(QSize(28, 28));
    m_addArea->setIcon(QIcon(areaTableIconPixmap(AreaTableIcon::addCircle, colors.primary, 28)));
    m_addArea->setCursor(Qt::PointingHandCursor);
    // Thousands of areas make no tab each: the first ones are tabs, all are in the list.
    m_moreAreas = new QComboBox(m_areaBar);
    m_moreAreas->setObjectName(QStringLiteral("tableLayoutMoreAreas"));
    // The width comes from a fixed number of characters, so the names need not be measured and a
    // long one cannot widen the bar.
    m_moreAreas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_moreAreas->setMinimumContentsLength(14);
    auto* moreView = new QListView(m_moreAreas);
    // One row's size stands for all rows, which spares the view from measuring each one in a long
    // list.
    moreView->setUniformItemSizes(true);
    m_moreAreas->setView(moreView);
    // A string list model takes all names in one call instead of one insertion per area.
    m_moreAreasModel = new QStringListModel(m_moreAreas);
    m_moreAreas->setModel(m_moreAreasModel);
    m_moreAreas->hide();
    // List rows and m_shownAreas have the same order, so the index finds the area directly. The
    // render is scheduled here as well because m_pickedArea belongs to the screen and can change
    // while the area id stays the same.
    const auto pickArea = [this](int index) {
        if (index >= 0 && index < m_shownAreas.size()) {
            m_pickedArea = index;
            m_controller->selectArea(m_shownAreas.at(index).areaId);
            m_consumer.scheduleRender();
        }
    };
    // activated also comes when the current row is chosen again, currentIndexChanged also when the
    // index changes without a pick. One pick may send both; the second run only repeats the same
    // selection.
    connect(m_moreAreas, &QComboBox::activated, this, pickArea);
    connect(m_moreAreas, &QComboBox::currentIndexChanged, this, pickArea);
    barLayout->addWidget(m_tabScroll, 1);
    barLayout->addWidget(m_moreAreas);
    barLayout->addWidget(m_addArea);

    // Grid, or its progress ring, or the load error.
    m_gridStack = new QStackedWidget(this);
    m_gridStack->setObjectName(QStringLiteral("tableLayoutGridStack"));
    auto* progressPage = new QWidget(m_gridStack);
    auto* progressLayout = new QVBoxLayout(progressPage);
    auto* gridProgress = new ProgressRing(32, 3, progressPage);
    gridProgress->setObjectName(QStringLiteral("tableLayoutGridProgress"));
    gridProgress->setColor(colors.primary);
    progressLayout->addWidget(gridProgress, 0, Qt::AlignCenter);
    m_gridError = new LoadFailureView(QStringLiteral("tableLayoutGridError"), m_gridStack);
    // Retry drops both sources this page reads, since the same error view serves a failed area
    // list and failed tables.
    connect(m_gridError, &LoadFailureView::retryRequested, this, [c = &container] {
        c->invalidate(posAreasProvider);
        c->invalidate(posTablesProvider);
    });
    auto* gridScroll = new QScrollArea(m_gridStack);
    gridScroll->setObjectName(QStringLiteral("tableLayoutGridScroll"));
    gridScroll->setFrameShape(QFrame::NoFrame);
    gridScroll->setWidgetResizable(true);
    gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll->viewport()->setAutoFillBackground(false);
    m_grid = new TableLayoutGrid;
    gridScroll->setWidget(m_grid);
    // The order matters: render() switches by number, 0 for the progress ring, 1 for the error, 2
    // for the grid.
    m_gridStack->addWidget(progressPage);
    m_gridStack->addWidget(m_gridError);
    m_gridStack->addWidget(gridScroll);

    auto* mainColumn = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(mainColumn);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(m_areaBar);
    mainLayout->addWidget(m_gridStack, 1);

    // Guide panel, on wide windows only.
    m_guideDivider = new QWidget(this);
    m_guideDivider->setFixedWidth(1);
    m_guideDivider->setAttribute(Qt::WA_StyledBackground);
    m_guideDivider->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(colors.divider)));
    m_guide = new QWidget(this);
    m_guide->setObjectName(QStringLiteral("tableLayoutGuide"));
    m_guide->setFixedWidth(300);
    m_guide->setAttribute(Qt::WA_StyledBackground);
    m_guide->setStyleSheet(QStringLiteral("QWidget#tableLayoutGuide { background: %1; }").arg(QtThemeStyle::css(colors.card)));
    auto* guideLayout = new QVBoxLayout(m_guide);
    guideLayout->setContentsMargins(16, 20, 16, 20);
    guideLayout->setSpacing(0);
    auto* moveIcon = new QLabel(m_guide);
    moveIcon->setPixmap(areaTableIconPixmap(AreaTableIcon::move, colors.textSecondary, 44));
    guideLayout->addWidget(moveIcon, 0, Qt::AlignHCenter);
    guideLayout->addSpacing(12);
    auto* guideTitle = new QLabel(m_guide);
    guideTitle->setObjectName(QStringLiteral("tableLayoutGuideTitle"));
    guideTitle->setAlignment(Qt::AlignCenter);
    guideTitle->setWordWrap(true);
    QFont titleFont = QtThemeStyle::font(theme.typo().titleMedium, guideTitle->font());
    titleFont.setWeight(QFont::DemiBold);
    guideTitle->setFont(titleFont);
    guideLayout->addWidget(guideTitle);
    guideLayout->addSpacing(14);
    auto* guideText = new QLabel(m_guide);
    guideText->setObjectName(QStringLiteral("tableLayoutGuideText"));
    guideText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    guideText->setWordWrap(true);
    applyTextStyle(guideText, theme.typo().bodyMedium.withColor(colors.textSecondary));
    guideLayout->addWidget(guideText);
    guideLayout->addStretch(1);
    auto* finish = new QPushButton(m_guide);
    finish->setObjectName(QStringLiteral("tableLayoutFinish"));
    finish->setProperty("variant", QStringLiteral("primary"));
    finish->setCursor(Qt::PointingHandCursor);
    finish->setMinimumHeight(44);
    guideLayout->addWidget(finish);

    auto* work = new QHBoxLayout();
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    work->addWidget(mainColumn, 1);
    work->addWidget(m_guideDivider);
    work->addWidget(m_guide);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(work, 1);

    connect(m_header, &SettingsPageHeader::backClicked, this, [this] { goBack(); });
    connect(finish, &QPushButton::clicked, this, [this] { goBack(); });
    connect(m_addArea, &QToolButton::clicked, this,
            [this] { async::detach(m_controller->createArea(), QStringLiteral("table layout: add area")); });
    connect(m_grid, &TableLayoutGrid::cellActivated, this, [this](int index) {
        // The area is read at the click, not when the connection is made, so the action applies to
        // the current selection.
        const std::optional<QString> area = m_controller->selectedAreaId();
        if (!area)
            return;
        // Table cells come first. With 7 tables, index 6 edits the seventh and index 7 creates a
        // new one.
        if (index < m_grid->tables().size())
            async::detach(m_controller->editTable(*area, m_grid->tables().at(index)),
                          QStringLiteral("table layout: edit table"));
        else
            async::detach(m_controller->createTable(*area), QStringLiteral("table layout: add table"));
    });
    connect(m_controller, &TableLayoutController::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
    // render() does not touch the guide, so its first visibility is set here.
    placeGuide();
}

// A low window needs more width before the guide gets its place. 1000 by 700 is wide, since the
// shorter side reaches 500 and 900 is enough; 1000 by 450 is not, because the limit is then 1100.
bool StoreTableLayoutConfigScreen::isWideWindow(const QSize& window)
{
    const int shorter = std::min(window.width(), window.height());
    return shorter >= 500 ? window.width() >= 900 : window.width() >= 1100;
}

bool StoreTableLayoutConfigScreen::showsGuide() const
{
    // isHidden() tells what placeGuide() decided even before the window is on screen, when
    // isVisible() would still be false.
    return !m_guide->isHidden();
}

void StoreTableLayoutConfigScreen::placeGuide()
{
    // Measures the top-level window, not this widget, which may fill only a part of it.
    const bool wide = isWideWindow(window()->size());
    m_guide->setVisible(wide);
    m_guideDivider->setVisible(wide);
}

void StoreTableLayoutConfigScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGuide();
}

// The page may have been built before it had its final window, so the guide is decided again when
// it is shown.
void StoreTableLayoutConfigScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeGuide();
}

void StoreTableLayoutConfigScreen::goBack()
{
    if (m_router)
        popOrGo(*m_router, QStringLiteral("/home/settings/store-setup"));
}

// Rebuilds the visible state from the providers and the controller. The order is fixed: texts,
// then the selection, then the tabs and list that depend on it, and last the grid page for the
// selected area.
void StoreTableLayoutConfigScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(floorTexts::layoutTitle), t(floorTexts::back));
    // The guide's labels and its button are locals of the constructor, so they are found by object
    // name; renaming one there leaves it without text.
    if (auto* title = findChild<QLabel*>(QStringLiteral("tableLayoutGuideTitle")))
        title->setText(t(floorTexts::layoutTitle));
    if (auto* text = findChild<QLabel*>(QStringLiteral("tableLayoutGuideText")))
        text->setText(t(floorTexts::layoutGuide));
    if (auto* finish = findChild<QPushButton*>(QStringLiteral("tableLayoutFinish")))
        finish->setText(t(floorTexts::layoutFinish));
    m_addArea->setToolTip(t(floorTexts::layoutAddArea));
    const bool busy = m_controller->isBusy();
    m_addArea->setEnabled(!busy);

    const AsyncValue<QList<PosArea>> areasValue = m_consumer.watch(posAreasProvider);
    const QList<PosArea> areas = areasValue.valueOr({});
    // All that follows uses the id returned here, so tabs, list and grid agree within one render.
    const std::optional<QString> selected = m_controller->settleSelection(areas);
    // Only the first load shows the ring; a reload that still has the old areas keeps their tabs
    // without it.
    m_areasProgress->setVisible(areasValue.isLoading() && !areasValue.hasValue());

    // The first areas have tabs; one past them gets a tab while it is the selected one.
    std::optional<int> extra;
    int selectedIndex = -1;
    if (selected) {
        // The place picked, while it holds the selected id; else the first area of that id.
        if (m_pickedArea >= 0 && m_pickedArea < areas.size() && areas[m_pickedArea].areaId == *selected) {
            selectedIndex = m_pickedArea;
        } else {
            for (int i = 0; i < areas.size(); ++i) {
                if (areas[i].areaId == *selected) {
                    selectedIndex = i;
                    break;
                }
            }
        }
        // Index 11 still has one of the 12 regular tabs; index 12 is the first that needs the
        // extra one.
        if (selectedIndex >= kLayoutAreaTabLimit)
            extra = selectedIndex;
    }
    // Tabs are replaced only when the areas or the extra tab change. Otherwise they stay, and with
    // them the keyboard focus and a press under way.
    if (areas != m_shownAreas || extra != m_extraTabArea) {
        for (TableLayoutAreaTab* tab : m_tabButtons) {
            // Hiding takes the old tab out of the row at once, while deleteLater() lets work still
            // running on it finish before it goes.
            tab->hide();
            tab->deleteLater();
        }
        m_tabButtons.clear();
        m_tabAreaIndexes.clear();
        QList<int> tabbed;
        // Holds area indexes in tab order. With 15 areas and number 13 selected it is 0 to 11 and
        // then 13, so the tab at place 12 stands for area 13; m_tabAreaIndexes keeps that link.
        for (int i = 0; i < std::min<int>(int(areas.size()), kLayoutAreaTabLimit); ++i)
            tabbed.append(i);
        if (extra)
            tabbed.append(*extra);
        for (int place = 0; place < tabbed.size(); ++place) {
            const int i = tabbed[place];
            auto* tab = new TableLayoutAreaTab(m_tabs);
            tab->setObjectName(QStringLiteral("tableLayoutAreaTab_%1").arg(i));
            tab->setText(BoundedTabBar::shownText(areas[i].areaName));
            // The handlers capture a copy, because the local list ends with this render and the
            // tab lives on.
            const PosArea area = areas[i];
            connect(tab, &TableLayoutAreaTab::clicked, this, [this, area, i] {
                // The index is stored along with the id, so that the clicked tab is marked even
                // when another area has the same id.
                m_pickedArea = i;
                m_controller->selectArea(area.areaId);
                m_consumer.scheduleRender();
            });
            connect(tab, &TableLayoutAreaTab::editRequested, this, [this, area] {
                async::detach(m_controller->editArea(area), QStringLiteral("table layout: edit area"));
            });
            // After the progress ring, never past the end of the row.
            m_tabLayout->insertWidget(std::min(1 + place, m_tabLayout->count()), tab);
            m_tabButtons.append(tab);
            m_tabAreaIndexes.append(i);
        }
        // A change of the extra tab alone leaves the list's names as they are, however many there
        // are.
        if (areas != m_shownAreas) {
            QStringList names;
            // Up to 12 areas all have tabs, so the names stay empty and the list is hidden.
            if (areas.size() > kLayoutAreaTabLimit) {
                names.reserve(areas.size());
                for (const PosArea& area : areas)
                    names.append(BoundedTabBar::shownText(area.areaName));
            }
            // New names can move the combo box's current index, which pickArea would take for the
            // user's choice.
            const QSignalBlocker blocker(m_moreAreas);
            m_moreAreasModel->setStringList(names);
            m_moreAreas->setVisible(areas.size() > kLayoutAreaTabLimit);
        }
        // Stored only after the rebuild, because the tests above compare the new areas with the
        // old ones.
        m_shownAreas = areas;
        m_extraTabArea = extra;
    }
    if (m_moreAreas->isVisible() && selectedIndex >= 0) {
        // The list follows the selection here; unblocked, the change would come back through
        // pickArea and schedule another render.
        const QSignalBlocker blocker(m_moreAreas);
        m_moreAreas->setCurrentIndex(selectedIndex);
    }
    // Compares places, not ids, so areas with the same id do not both appear selected.
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setSelected(m_tabAreaIndexes[i] == selectedIndex);

    if (!selected && areasValue.hasError() && !areasValue.isLoading() && !areasValue.hasValue()) {
        // An outage is no floor without areas.
        m_gridError->setFailure(areasValue.error(), QStringLiteral("StoreTableLayoutConfigScreen"));
        m_gridStack->setCurrentIndex(1);
    } else if (!selected) {
        // Covers a store without areas and a first load still running. The grid shows no tables,
        // and it does not react because interaction needs a selected area.
        m_grid->setTables({});
        m_gridStack->setCurrentIndex(2);
    } else {
        // Only the selected area's tables are watched, so choosing another area changes which
        // provider the page depends on.
        const AsyncValue<QList<PosTable>> tables = m_consumer.watch(posTablesProvider(*selected));
        // A reload that still has tables skips this branch and the next one, so the grid stays in
        // view instead of giving way to the ring.
        if (tables.isLoading() && !tables.hasValue()) {
            m_gridStack->setCurrentIndex(0);
        } else if (!tables.isLoading() && tables.hasError()) {
            m_gridError->setFailure(tables.error(), QStringLiteral("StoreTableLayoutConfigScreen"));
            // A list that loaded but that the check objects to is replaced by the check's message;
            // an empty message means the grid may show it.
            m_gridStack->setCurrentIndex(1);
        } else if (const QString repeated = repeatedTablesFailure(tables.valueOr({})); !repeated.isEmpty()) {
            m_gridError->setMessage(repeated);
            m_gridStack->setCurrentIndex(1);
        } else {
            m_grid->setTables(tables.valueOr({}));
            m_gridStack->setCurrentIndex(2);
        }
    }
    // Set after the page is chosen, for every branch: a running action or a missing area blocks
    // the cells.
    m_grid->setInteractive(!busy && selected.has_value());
}

void StoreTableLayoutConfigScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// One dialog serves four cases, and kind picks its texts. Only the two edit kinds set the remove
// text, and the answer carries that choice back next to the typed name.
QCoro::Task<std::optional<LayoutNameAnswer>> StoreTableLayoutConfigScreen::askName(LayoutNameDialogKind kind,
                                                                                    QString name)
{
    const AppLocalizations& t = AppLocalizations::of();
    AreaTableNameDialog::Content content;
    content.text = name;
    content.cancel = t(floorTexts::cancel);
    content.save = t(floorTexts::save);
    switch (kind) {
    case LayoutNameDialogKind::addArea:
        content.title = t(floorTexts::layoutAddArea);
        content.hint = t(floorTexts::layoutAreaHint);
        break;
    case LayoutNameDialogKind::addTable:
        content.title = t(floorTexts::layoutAddTable);
        content.hint = t(floorTexts::layoutTableHint);
        break;
    case LayoutNameDialogKind::editTable:
        content.title = t(floorTexts::layoutUpdateTable);
        content.hint = t(floorTexts::layoutTableHint);
        content.remove = t(floorTexts::layoutDelete);
        break;
    case LayoutNameDialogKind::editArea:
        content.title = t(floorTexts::layoutUpdateArea);
        content.hint = t(floorTexts::layoutAreaHint);
        content.remove = t(floorTexts::layoutDelete);
        break;
    }
    // Everything the dialog shows is prepared before the wait; after it only the answer is read.
    auto asking = AreaTableNameDialog::ask(QStringLiteral("tableLayoutNameDialog"), content, this);
    const auto answer = co_await asking;
    // No answer becomes nullopt, so the caller can tell a cancelled dialog from one confirmed with
    // an empty name.
    if (!answer)
        co_return std::nullopt;
    co_return LayoutNameAnswer{answer->text, answer->remove};
}

void StoreTableLayoutConfigScreen::paintEvent(QPaintEvent*)
{
    // The colour is read at each paint, so a repaint after a theme change uses the new one.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
