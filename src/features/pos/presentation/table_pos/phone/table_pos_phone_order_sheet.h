#pragma once

// The order panel on phones: a modal bottom sheet 94 % of the window high, with curved top
// corners over a dimmed window, holding the order panel of the selling controller. Its
// close button, a tap beside it or Esc closes it; the order stays as it is. A payment
// made in it closes it too.

#include <QCoroTask>
#include <QDialog>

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

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard();

    QWidget* m_card = nullptr;
    OrderSummaryPanel* m_panel = nullptr;
};

// Opens the sheet and completes when it is closed.
QCoro::Task<> showTablePosPhoneOrderSheet(QWidget* parent, TablePosScreenController& controller);

}  // namespace brix
