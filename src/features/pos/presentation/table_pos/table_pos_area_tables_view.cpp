/*
 * Keeps one area's page in step with two watched lists, the area's tables and the open orders, and
 * shows one of four stacked pages. The page choice and the occupied marks go through render(),
 * which the consumer, a theme change or new local marks set off. The column count takes its own
 * path, from resizes and device changes to the grid's geometry. A retry just invalidates the
 * provider that failed; its new state comes back through render().
 */
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"

#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brix {

TablePosAreaTablesView::TablePosAreaTablesView(ProviderContainer& container, QString areaId, QString areaName,
                                               PosDeviceType device, TableSelected onTableSelected, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_areaId(std::move(areaId)),
      m_areaName(std::move(areaName)),
      m_device(device),
      m_onTableSelected(std::move(onTableSelected)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("areaTablesView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_openOrdersFailure = new TablePosFailureStrip(QStringLiteral("openOrdersFailure"), this);
    m_openOrdersFailure->hide();
    connect(m_openOrdersFailure, &TablePosFailureStrip::retryRequested, this,
            [this] { m_container.invalidate(posPendingTablesProvider); });
    column->addWidget(m_openOrdersFailure);
    // The order of the addWidget calls on this stack fixes the page numbers render() uses: 0
    // progress, 1 message, 2 grid, 3 failure. A page inserted in between would shift them.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    auto* progressHolder = new QWidget(m_stack);
    auto* progressColumn = new QVBoxLayout(progressHolder);
    progressColumn->addWidget(new ProgressRing(36, 3.5, progressHolder), 0, Qt::AlignCenter);
    m_stack->addWidget(progressHolder);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("areaTablesMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_stack->addWidget(m_message);

    m_grid = new TablePosGridView(m_stack);
    m_grid->setObjectName(QStringLiteral("tableGrid"));
    TablePosGridView::Geometry geometry;
    geometry.aspect = 1.0;
    geometry.spacing = 20;
    geometry.paddingLeft = geometry.paddingRight = 30;
    geometry.paddingTop = geometry.paddingBottom = 22;
    m_grid->setGeometryRules(geometry);
    m_model = new TablePosTablesModel(m_grid);
    m_grid->setModel(m_model);
    m_delegate = new TablePosTableDelegate(m_grid, device);
    m_grid->setItemDelegate(m_delegate);
    connect(m_grid, &TablePosGridView::tileActivated, this, [this](int row) {
        // The row is checked against the model as it is now, and an empty callback is skipped.
        if (row >= 0 && row < m_model->rowCount() && m_onTableSelected)
            m_onTableSelected(m_areaId, m_areaName, m_model->table(row));
    });
    m_stack->addWidget(m_grid);
    m_failure = new LoadFailureView(QStringLiteral("areaTablesFailure"), m_stack);
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this] { m_container.invalidate(posTablesProvider(m_areaId)); });
    m_stack->addWidget(m_failure);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.renderNow(); });
    updateColumns();
    // Comes last because render() uses the strip, the stack, the model and the failure page, which
    // must exist by then.
    m_consumer.renderNow();
}

// An equal set returns early, so repeated calls cost no redraw. A different one is stored first,
// because render() starts its occupied set from it.
void TablePosAreaTablesView::setLocalPendingTableIds(const QSet<QString>& ids)
{
    if (ids == m_localPending)
        return;
    m_localPending = ids;
    m_consumer.renderNow();
}

// Goes straight to the model: render() doesn't read these ids.
void TablePosAreaTablesView::setUnknownTableIds(const QSet<QString>& ids)
{
    m_model->setUnknownTableIds(ids);
}

void TablePosAreaTablesView::setDevice(PosDeviceType device)
{
    if (device == m_device)
        return;
    m_device = device;
    m_delegate->setDevice(device);
    updateColumns();
}

void TablePosAreaTablesView::renderNow()
{
    m_consumer.renderNow();
}

void TablePosAreaTablesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateColumns();
}

// The grid gets new rules only when the count differs, so a resize that leaves it at, say, 5
// columns changes nothing. Starting from the current rules keeps the spacing and paddings set in
// the constructor.
void TablePosAreaTablesView::updateColumns()
{
    TablePosGridView::Geometry geometry = m_grid->geometryRules();
    const int columns = posTableGridColumns(m_device, width());
    if (columns != geometry.columns) {
        geometry.columns = columns;
        m_grid->setGeometryRules(geometry);
    }
}

void TablePosAreaTablesView::render()
{
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(m_message, theme.bodyStyle().withColor(theme.colors().textSecondary));
    m_grid->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(QtThemeStyle::css(theme.colors().background)));

    const AsyncValue<QList<PosTable>> tables = m_consumer.watch(posTablesProvider(m_areaId));
    // The back office's open orders; while they load or after a failure only the local marks.
    QSet<QString> occupied = m_localPending;
    // Open orders are added to the local marks, not put in their place: local {T1} with open
    // orders {T1, T2} gives {T1, T2}, and T1 stays marked while the orders load.
    const AsyncValue<QSet<QString>> pending = m_consumer.watch(posPendingTablesProvider);
    if (const auto* ids = pending.valueOrNull())
        occupied.unite(*ids);
    // Without the open orders a table is never shown free: the failure, and "Chưa rõ" tiles.
    const bool openOrdersFailed = pending.hasError();
    if (openOrdersFailed)
        m_openOrdersFailure->setFailure(pending.error(), QStringLiteral("TablePosAreaTablesView"),
                                        AppLocalizations::of()(kTablePosOpenOrdersFailedTitle));
    // Hidden while the tables have no value, since the progress or failure page is then shown and
    // there are no tiles for the strip to explain.
    m_openOrdersFailure->setVisible(openOrdersFailed && tables.hasValue());
    m_model->setOccupancyKnown(!openOrdersFailed);
    // A held value goes ahead of an error, so the failure page needs an error and no tables; with
    // neither, progress shows.
    if (!tables.hasValue()) {
        if (tables.hasError()) {
            m_failure->setFailure(tables.error(), QStringLiteral("TablePosAreaTablesView"),
                                  QStringLiteral("Không tải được danh sách bàn."));
            m_stack->setCurrentIndex(3);
        } else {
            m_stack->setCurrentIndex(0);
        }
        return;
    }
    if (tables.valueOrNull()->isEmpty()) {
        m_message->setText(QStringLiteral("Không có bàn trong khu vực này."));
        m_stack->setCurrentIndex(1);
        return;
    }
    m_model->setTables(*tables.valueOrNull(), occupied);
    m_stack->setCurrentIndex(2);
    m_grid->viewport()->update();
}

}  // namespace brix
