#pragma once

// The order panel on phones: a modal bottom sheet 94 % of the window high, with curved top
// corners over a dimmed window, holding the order panel of the selling controller. Its
// close button, a tap beside it or Esc closes it; the order stays as it is. A payment, a
// cancel of the order (confirmed or not) and the end of an invoice edit close it too.
//
// The panel shows the sheet's own copy of the customer and the lines, taken when it opens,
// so a reload under the sheet does not change what the cashier is looking at. The copy is
// taken again from the screen after the sheet's own commands that change it: a chosen
// customer, an edited or removed line, a merge; a payment empties it. Nothing of it is
// written back.

#include "sales/state/models/pos_order_item.h"

#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

namespace brix {

class OrderSummaryPanel;
class TablePosScreenController;

class TablePosPhoneOrderSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr double kHeightFactor = 0.94;

    TablePosPhoneOrderSheet(TablePosScreenController& controller, QWidget* parent);

    OrderSummaryPanel* panel() const { return m_panel; }
    QWidget* card() const { return m_card; }
    // The sheet's copy of the order.
    const std::optional<PosCustomer>& customer() const { return m_customer; }
    const QList<PosOrderItem>& lines() const { return m_lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();
    void coverHost();
    void showCopy();
    void onPanelActionFinished(const QString& action);
    void onOrderChanged();

    TablePosScreenController& m_controller;
    std::optional<PosCustomer> m_customer;
    QList<PosOrderItem> m_lines;
    bool m_editingInvoice = false;
    QPointer<QWidget> m_host;
    QWidget* m_card = nullptr;
    OrderSummaryPanel* m_panel = nullptr;
};

// Opens the sheet and completes when it is closed.
QCoro::Task<> showTablePosPhoneOrderSheet(QWidget* parent, TablePosScreenController& controller);

}  // namespace brix
