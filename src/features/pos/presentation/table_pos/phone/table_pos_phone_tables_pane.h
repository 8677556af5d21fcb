#pragma once

// The "Chọn bàn" tab on phones: the tables of every area in one scrolling page, grouped by
// area (a grid view per area, two tiles a row), narrowed by the area filter and the shared
// search text; the current table carries the selection border.

#include "sales/state/models/pos_table.h"
#include "platform/state/state.h"

#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace brix {

class LoadFailureView;
class TablePosFailureStrip;
class TablePosGridView;
class TablePosTablesModel;

class TablePosPhoneTablesPane : public QWidget {
    Q_OBJECT
public:
    using TableSelected = std::function<void(QString areaId, QString areaName, PosTable table)>;

    TablePosPhoneTablesPane(ProviderContainer& container, TableSelected onTableSelected, QWidget* parent = nullptr);
    ~TablePosPhoneTablesPane() override;

    void setAreas(const QList<PosArea>& areas);
    // Only the areas of that id; with a name, only the one of that name among them when the
    // id is shared (every area of the id when none has that name).
    void setAreaFilter(const std::optional<QString>& areaId, const std::optional<QString>& areaName);
    void setSearchText(const QString& text);
    void setLocalPendingTableIds(const QSet<QString>& ids);
    // Tables whose open order could not be read: "Chưa rõ".
    void setUnknownTableIds(const QSet<QString>& ids);
    void setSelectedTableId(const std::optional<QString>& tableId);
    void renderNow();

    // The grid of an area's section, or none when the area shows no section.
    TablePosGridView* sectionGrid(const QString& areaId) const;
    QLabel* messageLabel() const { return m_message; }
    TablePosFailureStrip* openOrdersFailure() const { return m_openOrdersFailure; }

protected:
    // The sections follow the width of the list's viewport.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section;
    void render();
    void fitSections();
    void applyLooks();
    // Loads again the areas' tables whose last load failed.
    void retryFailedTables();

    ProviderContainer& m_container;
    TableSelected m_onTableSelected;
    QList<PosArea> m_areas;
    std::optional<QString> m_areaFilterId;
    std::optional<QString> m_areaFilterName;
    QString m_searchText;
    QSet<QString> m_localPending;
    QSet<QString> m_unknownTables;
    std::optional<QString> m_selectedTableId;

    TablePosFailureStrip* m_openOrdersFailure;
    TablePosFailureStrip* m_tablesFailureStrip;
    QStackedWidget* m_stack;
    QLabel* m_message;
    LoadFailureView* m_tablesFailure;
    std::exception_ptr m_shownTablesError;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_sectionsLayout;
    QList<Section*> m_sections;
    ProviderConsumer m_consumer;
};

}  // namespace brix
