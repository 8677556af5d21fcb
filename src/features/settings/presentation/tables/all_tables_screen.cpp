#include "features/settings/presentation/tables/all_tables_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/pop_or_go.h"
#include "features/pos/presentation/shared/providers/pos_table_providers.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "features/settings/presentation/tables/area_table_widgets.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "localization/localization_extension.h"
#include "platform/async/detach.h"

#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace brix {

namespace floorTexts = area_table_texts;

AllTablesScreen::AllTablesScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_controller(new AllTablesController(container, *this, this)),
      m_header(new AreaTableHeader(QStringLiteral("allTables"), AreaTableHeader::Action::add, this)),
      m_search(makeAreaTableSearchField(QStringLiteral("allTablesSearch"), this)),
      m_model(new AreaTableListModel(this)),
      m_list(new QListView(this)),
      m_body(new AreaTableBodyStack(QStringLiteral("allTables"), m_list, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("allTablesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_search);
    layout->addWidget(new SettingsDivider(this));
    layout->addWidget(m_body, 1);

    m_list->setObjectName(QStringLiteral("allTablesList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AreaTableRowDelegate(false, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex& index) { m_controller->openTable(index.data(AreaTableListModel::IdRole).toString()); });
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { m_controller->openTable(index.data(AreaTableListModel::IdRole).toString()); });

    connect(m_header, &AreaTableHeader::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings/table-management"));
    });
    connect(m_header, &AreaTableHeader::actionClicked, this,
            [this] { async::detach(m_controller->addTable(), QStringLiteral("all tables: add")); });
    connect(m_search, &QLineEdit::textChanged, m_controller, &AllTablesController::setSearchText);
    connect(m_controller, &AllTablesController::changed, this, [this] { m_consumer.scheduleRender(); });
    setTabOrder(m_header->actionButton(), m_search);
    setTabOrder(m_search, m_list);
    m_consumer.renderNow();
}

void AllTablesScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(floorTexts::allTablesTitle), t(floorTexts::back));
    m_header->setActionText(t(floorTexts::addTable));
    m_header->setBusy(m_controller->isAdding());
    m_search->setPlaceholderText(t(floorTexts::search));
    QList<PosTableWithArea> shown;
    const auto tables = m_consumer.watch(posAllTablesFlatProvider);
    const AreaTableBody body = m_controller->body(tables, m_consumer.watch(posAreasProvider), &shown);
    QList<AreaTableListModel::Row> rows;
    for (const PosTableWithArea& row : shown)
        rows.append({row.table.tableId, row.table.tableName, row.areaName});
    m_model->setRows(rows);
    m_body->show(body);
}

void AllTablesScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

QCoro::Task<std::optional<NewTableAnswer>> AllTablesScreen::askNewTable(QList<PosArea> areas)
{
    const AppLocalizations& t = AppLocalizations::of();
    AreaTableNameDialog::Content content;
    content.title = t(floorTexts::addTable);
    content.hint = t(floorTexts::addTable);
    content.cancel = t(floorTexts::cancel);
    content.save = t(floorTexts::save);
    content.areaLabel = t(floorTexts::areasTitle);
    content.areas = std::move(areas);
    auto asking = AreaTableNameDialog::ask(QStringLiteral("addTableDialog"), content, this);
    const auto answer = co_await asking;
    if (!answer)
        co_return std::nullopt;
    co_return NewTableAnswer{answer->areaId, answer->text};
}

void AllTablesScreen::open(const QString& location)
{
    async::detach(pushAccountPage(m_router, location), QStringLiteral("all tables: open ") + location);
}

void AllTablesScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

}  // namespace brix
