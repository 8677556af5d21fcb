/*
 * Shows the tables of the sales areas on a phone as one scrolling page, with a titled two-column
 * grid for each area. The setters store their input and ask the consumer to render when something
 * changed; provider updates and theme changes lead to render() as well. render() collects the open
 * orders and each area's tables, lets tablePosPhoneTables() sort and filter them, and then picks a
 * progress, message, failure or list page. Section records are created on demand and reused by
 * place, and fitSections() sets the grid heights last, once the models hold their rows. A tap on a
 * tile is passed on through the callback given to the constructor.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_tables_pane.h"

#include "common_widgets/load_failure_view.h"
#include "common_widgets/bounded_tab_bar.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace brix {

namespace {

// These values are the page indexes of m_stack, so they must follow the order in which the
// constructor adds the pages.
enum PhoneTablesPage { kPhoneTablesProgress = 0, kPhoneTablesMessage = 1, kPhoneTablesList = 2, kPhoneTablesFailure = 3 };
constexpr TextPair kPhoneTablesFailedTitle{"Không tải được danh sách bàn.", "Could not load the tables."};
constexpr int kPhoneTablesGap = 10;
constexpr int kPhoneTablesPadding = 12;
// Sections shown without an area filter: a phone screen holds a few areas' tables.
constexpr qsizetype kPhoneAreaSectionLimit = 12;

}  // namespace

// The record is a plain struct outside Qt's ownership, while its widgets have Qt parents. `area`
// is rewritten each time the section is shown, so it names the area now on display, not the one
// the section was made for.
struct TablePosPhoneTablesPane::Section {
    QWidget* holder = nullptr;
    QLabel* title = nullptr;
    TablePosGridView* grid = nullptr;
    TablePosTablesModel* model = nullptr;
    PosArea area;
};

TablePosPhoneTablesPane::TablePosPhoneTablesPane(ProviderContainer& container, TableSelected onTableSelected,
                                                 QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_onTableSelected(std::move(onTableSelected)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("phoneTablesPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_openOrdersFailure = new TablePosFailureStrip(QStringLiteral("openOrdersFailure"), this);
    m_openOrdersFailure->hide();
    // Dropping the provider's result makes it load again; the consumer watches it, so the outcome
    // comes back through render().
    connect(m_openOrdersFailure, &TablePosFailureStrip::retryRequested, this,
            [this] { m_container.invalidate(posPendingTablesProvider); });
    column->addWidget(m_openOrdersFailure);
    // Used when some areas have tables to show and another failed; when there is no section at
    // all, the failure page in the stack takes over.
    m_tablesFailureStrip = new TablePosFailureStrip(QStringLiteral("phoneTablesFailureStrip"), this);
    m_tablesFailureStrip->hide();
    connect(m_tablesFailureStrip, &TablePosFailureStrip::retryRequested, this, [this] { retryFailedTables(); });
    column->addWidget(m_tablesFailureStrip);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    auto* progressHolder = new QWidget(m_stack);
    auto* progressColumn = new QVBoxLayout(progressHolder);
    progressColumn->addWidget(new ProgressRing(36, 3.5, progressHolder), 0, Qt::AlignCenter);
    m_stack->addWidget(progressHolder);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("phoneTablesMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_stack->addWidget(m_message);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("phoneTablesScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(m_scroll);
    m_content->setObjectName(QStringLiteral("phoneTablesContent"));
    m_sectionsLayout = new QVBoxLayout(m_content);
    m_sectionsLayout->setContentsMargins(kPhoneTablesPadding, kPhoneTablesPadding, kPhoneTablesPadding,
                                         kPhoneTablesPadding);
    m_sectionsLayout->setSpacing(4);
    // The stretch stays last and pushes the sections to the top. render() inserts new sections
    // ahead of it.
    m_sectionsLayout->addStretch(1);
    m_scroll->setWidget(m_content);
    // A pane made with its tables at hand is sized before its list is laid out: the sections
    // are fitted again when the viewport gets its width, not only when the pane is resized.
    m_scroll->viewport()->installEventFilter(this);
    m_stack->addWidget(m_scroll);
    m_tablesFailure = new LoadFailureView(QStringLiteral("phoneTablesFailure"), m_stack);
    connect(m_tablesFailure, &LoadFailureView::retryRequested, this, [this] { retryFailedTables(); });
    m_stack->addWidget(m_tablesFailure);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        applyLooks();
        m_consumer.renderNow();
    });
    // The first render must wait until here, because applyLooks() and render() use the widgets
    // built above without checking them for null.
    applyLooks();
    m_consumer.renderNow();
}

TablePosPhoneTablesPane::~TablePosPhoneTablesPane()
{
    // The sections' widgets belong to the pane; the bookkeeping records are its own.
    qDeleteAll(m_sections);
}

void TablePosPhoneTablesPane::setAreas(const QList<PosArea>& areas)
{
    // Unchanged input returns early here and in the setters below, so a parent may pass its whole
    // state again without causing a render.
    if (areas == m_areas)
        return;
    m_areas = areas;
    m_consumer.renderNow();
}

void TablePosPhoneTablesPane::setAreaFilter(const std::optional<QString>& areaId, const std::optional<QString>& areaName)
{
    if (areaId == m_areaFilterId && areaName == m_areaFilterName)
        return;
    m_areaFilterId = areaId;
    // A name without an id is dropped: render() narrows by name whenever one is set, which would
    // hide areas although no area filter is active.
    m_areaFilterName = areaId ? areaName : std::nullopt;
    m_consumer.renderNow();
}

void TablePosPhoneTablesPane::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_consumer.renderNow();
}

void TablePosPhoneTablesPane::setLocalPendingTableIds(const QSet<QString>& ids)
{
    if (ids == m_localPending)
        return;
    m_localPending = ids;
    m_consumer.renderNow();
}

void TablePosPhoneTablesPane::setUnknownTableIds(const QSet<QString>& ids)
{
    if (ids == m_unknownTables)
        return;
    m_unknownTables = ids;
    m_consumer.renderNow();
}

void TablePosPhoneTablesPane::setSelectedTableId(const std::optional<QString>& tableId)
{
    if (tableId == m_selectedTableId)
        return;
    m_selectedTableId = tableId;
    m_consumer.renderNow();
}

void TablePosPhoneTablesPane::retryFailedTables()
{
    // Just the areas in error are loaded again; those that have their tables are left alone. The
    // strip and the failure page both end up here.
    for (const PosArea& area : m_areas) {
        if (m_container.read(posTablesProvider(area.areaId)).hasError())
            m_container.invalidate(posTablesProvider(area.areaId));
    }
}

void TablePosPhoneTablesPane::renderNow()
{
    m_consumer.renderNow();
}

TablePosGridView* TablePosPhoneTablesPane::sectionGrid(const QString& areaId) const
{
    for (const Section* section : m_sections) {
        // Hidden sections keep the last area they showed, so they must be skipped or a stale grid
        // could be returned. Visibility is asked relative to m_content, which gives the right
        // answer even while the pane itself is not on screen. If several sections share an id, the
        // first one is returned.
        if (section->area.areaId == areaId && section->holder->isVisibleTo(m_content))
            return section->grid;
    }
    return nullptr;
}

void TablePosPhoneTablesPane::applyLooks()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    applyTextStyle(m_message, theme.bodyStyle().withColor(colors.textSecondary));
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#phoneTablesContent { background: %1; }")
                                .arg(QtThemeStyle::css(colors.background)));
    // This covers the sections that exist now, which is why render() calls the method again after
    // it adds one.
    for (Section* section : m_sections) {
        TextStyle style = theme.typo().labelLarge.withColor(colors.textSecondary);
        applyTextStyle(section->title, style);
        // The font is read back after the text style is applied, so bold and letter spacing are
        // added to the style's font instead of replacing it.
        QFont font = section->title->font();
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        section->title->setFont(font);
        section->grid->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    }
}

void TablePosPhoneTablesPane::render()
{
    // A table counts as occupied if either source names it. While the open orders are still
    // loading, the local ids already mark theirs.
    QSet<QString> occupied = m_localPending;
    const AsyncValue<QSet<QString>> pending = m_consumer.watch(posPendingTablesProvider);
    if (const auto* ids = pending.valueOrNull())
        occupied.unite(*ids);
    // Without the open orders a table is never shown free: the failure, and "Chưa rõ" tiles.
    const bool openOrdersFailed = pending.hasError();
    if (openOrdersFailed)
        m_openOrdersFailure->setFailure(pending.error(), QStringLiteral("TablePosPhoneTablesPane"),
                                        AppLocalizations::of()(kTablePosOpenOrdersFailedTitle));
    m_openOrdersFailure->setVisible(openOrdersFailed);

    std::exception_ptr tablesError;
    // A section (and a request) per area only for the first areas; the area filter
    // reaches any of them.
    QList<PosArea> areas;
    for (const PosArea& area : m_areas) {
        // With a filter every area carrying that id is taken, wherever it stands in the list.
        // Without one the first 12 are taken, so a 13th area gets neither a section nor a watch on
        // its tables.
        if (m_areaFilterId ? area.areaId == *m_areaFilterId : areas.size() < kPhoneAreaSectionLimit)
            areas.append(area);
    }
    // Several areas can share one id, and the name then picks the intended one. If no area bears
    // that name, the matches by id are kept rather than showing nothing.
    if (m_areaFilterName) {
        QList<PosArea> named;
        for (const PosArea& area : std::as_const(areas)) {
            if (area.areaName == *m_areaFilterName)
                named.append(area);
        }
        if (!named.isEmpty())
            areas = named;
    }
    QHash<QString, TablePosPhoneAreaTables> tablesByArea;
    for (const PosArea& area : areas) {
        const AsyncValue<QList<PosTable>> tables = m_consumer.watch(posTablesProvider(area.areaId));
        TablePosPhoneAreaTables entry;
        // Loading means neither a value nor an error, so an area that still holds a value while it
        // reloads keeps its tables on the page.
        entry.loading = !tables.hasValue() && !tables.hasError();
        if (const auto* list = tables.valueOrNull())
            entry.tables = *list;
        else if (tables.hasError() && !tablesError)
            tablesError = tables.error();
        tablesByArea.insert(area.areaId, entry);
    }
    const TablePosPhoneTablesView view = tablePosPhoneTables(areas, tablesByArea, m_areaFilterId, m_searchText);
    // Tables that failed to load are never "no tables": a failure page, or a strip over the
    // areas that did load.
    const QString failedTitle = AppLocalizations::of()(kPhoneTablesFailedTitle);
    m_tablesFailureStrip->setVisible(tablesError && !view.sections.isEmpty());
    if (tablesError && !view.sections.isEmpty())
        m_tablesFailureStrip->setFailure(tablesError, QStringLiteral("TablePosPhoneTablesPane"), failedTitle);
    // While another area is still loading the progress page is preferred, since that area may yet
    // bring a section. With no section left, a failure also wins over the empty text, even if a
    // search is what removed the loaded tables.
    if (view.sections.isEmpty() && tablesError && !view.loading) {
        // The failure is set again when the error is a different exception object or no message is
        // shown yet; exception pointers compare by identity, so renders with the same error leave
        // the view as it is.
        if (m_tablesFailure->message().isEmpty() || m_shownTablesError != tablesError)
            m_tablesFailure->setFailure(tablesError, QStringLiteral("TablePosPhoneTablesPane"), failedTitle);
        m_shownTablesError = tablesError;
        m_stack->setCurrentIndex(kPhoneTablesFailure);
        return;
    }
    if (view.sections.isEmpty()) {
        if (view.loading) {
            m_stack->setCurrentIndex(kPhoneTablesProgress);
        } else {
            m_message->setText(view.emptyText);
            m_stack->setCurrentIndex(kPhoneTablesMessage);
        }
        return;
    }

    // A section per place in the list, not per area id: the back office can send one id
    // for several areas, each shown under its own name. The holders stay in place order
    // ahead of the closing stretch; a section that is not needed now is hidden.
    while (m_sections.size() < view.sections.size()) {
        auto* section = new Section;
        section->holder = new QWidget(m_content);
        auto* column = new QVBoxLayout(section->holder);
        column->setContentsMargins(0, 6, 0, 6);
        column->setSpacing(8);
        section->title = new QLabel(section->holder);
        section->title->setObjectName(QStringLiteral("phoneTablesSectionTitle"));
        column->addWidget(section->title);
        section->grid = new TablePosGridView(section->holder);
        section->grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        TablePosGridView::Geometry geometry;
        geometry.columns = 2;
        geometry.aspect = 1.0;
        geometry.spacing = kPhoneTablesGap;
        geometry.paddingLeft = geometry.paddingRight = geometry.paddingTop = geometry.paddingBottom = 0;
        section->grid->setGeometryRules(geometry);
        section->model = new TablePosTablesModel(section->grid);
        section->grid->setModel(section->model);
        section->grid->setItemDelegate(new TablePosTableDelegate(section->grid, PosDeviceType::mobile));
        // The pointer stays valid for the handler because records are freed only in the pane's
        // destructor. The area is read at the moment of the tap, so a reused section reports the
        // area it shows now.
        Section* raw = section;
        connect(section->grid, &TablePosGridView::tileActivated, this, [this, raw](int row) {
            // The row is checked against the model as it is at the time of the tap, and a pane
            // made without a callback ignores taps.
            if (row >= 0 && row < raw->model->rowCount() && m_onTableSelected)
                m_onTableSelected(raw->area.areaId, raw->area.areaName, raw->model->table(row));
        });
        column->addWidget(section->grid);
        // The number of sections before the append is also the new one's layout position: with two
        // present it goes in at index 2, just ahead of the stretch.
        m_sectionsLayout->insertWidget(int(m_sections.size()), section->holder);
        m_sections.append(section);
        // Called after the append, since applyLooks() reaches the new title and grid through
        // m_sections.
        applyLooks();
    }
    for (qsizetype place = 0; place < m_sections.size(); ++place) {
        Section* section = m_sections.at(place);
        if (place >= view.sections.size()) {
            section->holder->hide();
            continue;
        }
        const TablePosPhoneTablesSection& shown = view.sections.at(place);
        section->area = shown.area;
        section->holder->setObjectName(QStringLiteral("phoneTablesSection_") + shown.area.areaId);
        section->grid->setObjectName(QStringLiteral("phoneTableGrid_") + shown.area.areaId);
        section->title->setText(BoundedTabBar::shownText(shown.area.areaName).toUpper());
        section->model->setTables(shown.tables, occupied);
        // After a failure the model is told that occupancy is unknown, because `occupied` then may
        // lack tables with open orders.
        section->model->setOccupancyKnown(!openOrdersFailed);
        section->model->setUnknownTableIds(m_unknownTables);
        section->model->setSelectedTableId(m_selectedTableId);
        section->holder->show();
    }
    m_stack->setCurrentIndex(kPhoneTablesList);
    // The heights depend on each model's row count, so this must come after the loop that fills
    // the models.
    fitSections();
}

bool TablePosPhoneTablesPane::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport can change width while the pane does not, for instance when the vertical scroll
    // bar appears. The event is only observed here and still reaches the viewport.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitSections();
    return QWidget::eventFilter(watched, event);
}

void TablePosPhoneTablesPane::fitSections()
{
    // Each grid is as tall as its rows: the page scrolls, not the grids. Two tiles a row,
    // square, (row width - gap) / 2 each.
    const int rowWidth = std::max(60, m_scroll->viewport()->width() - 2 * kPhoneTablesPadding);
    const int half = kPhoneTablesGap / 2;
    // For a viewport 360 wide the row is 336 and half the gap is 5, so a cell is (336 - 5 - 1) / 2
    // - 10 = 155. With the smallest row of 60 the formula gives 17, which is raised to 24.
    const int cell = std::max(24, (rowWidth - half - 1) / 2 - 2 * half);
    for (Section* section : m_sections) {
        // Rounds up, so an odd last table gets a row of its own: 5 tables make 3 rows. With a cell
        // of 155 the grid is 5 + 3 * 165 + 2 = 502 high. The two columns assumed here must agree
        // with the geometry set in render().
        const int rows = (section->model->rowCount() + 1) / 2;
        section->grid->setFixedHeight(half + rows * (cell + 2 * half) + 2);
    }
}

}  // namespace brix
