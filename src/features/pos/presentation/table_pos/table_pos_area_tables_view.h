#pragma once

// One area's tables in the "Chọn bàn" tab of the large layout: a grid of table tiles, the
// occupied ones marked by the back office's open orders and by this screen's own drafts.

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_viewport.h"
#include "platform/state/state.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace brix {

class LoadFailureView;
class TablePosFailureStrip;
class TablePosGridView;
class TablePosTableDelegate;
class TablePosTablesModel;

class TablePosAreaTablesView : public QWidget {
    Q_OBJECT
public:
    using TableSelected = std::function<void(QString areaId, QString areaName, PosTable table)>;

    TablePosAreaTablesView(ProviderContainer& container, QString areaId, QString areaName, PosDeviceType device,
                           TableSelected onTableSelected, QWidget* parent = nullptr);

    const QString& areaId() const { return m_areaId; }
    const QString& areaName() const { return m_areaName; }
    void setLocalPendingTableIds(const QSet<QString>& ids);
    // Tables whose open order could not be read: "Chưa rõ".
    void setUnknownTableIds(const QSet<QString>& ids);
    void setDevice(PosDeviceType device);
    TablePosGridView* gridView() const { return m_grid; }
    TablePosTablesModel* tablesModel() const { return m_model; }
    TablePosFailureStrip* openOrdersFailure() const { return m_openOrdersFailure; }
    void renderNow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void updateColumns();

    ProviderContainer& m_container;
    QString m_areaId;
    QString m_areaName;
    PosDeviceType m_device;
    TableSelected m_onTableSelected;
    QSet<QString> m_localPending;
    QStackedWidget* m_stack;
    QLabel* m_message;
    LoadFailureView* m_failure;
    TablePosFailureStrip* m_openOrdersFailure;
    TablePosGridView* m_grid;
    TablePosTablesModel* m_model;
    TablePosTableDelegate* m_delegate;
    ProviderConsumer m_consumer;
};

}  // namespace brix
