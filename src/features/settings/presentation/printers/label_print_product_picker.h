#pragma once

#include "features/settings/presentation/printers/label_print_product_picker_controller.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brix {

class LoadFailureView;

class ProgressRing;
class PullToRefresh;
class TablePosTilePictures;

// Opens the product picker over the window of `host`, with the applied product ids ticked;
// the ids ticked when it is left (back arrow or Esc), none only when it goes away otherwise.
QCoro::Task<std::optional<QStringList>> showLabelPrintProductPicker(QWidget* host, ProviderContainer& container,
                                                                    QStringList appliedProductIds);

// The shown products, one row each. Display role: the name.
class LabelPickerProductModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, PriceRole, ImageRole, InitialsRole, SelectedRole };

    explicit LabelPickerProductModel(const LabelPrintProductPickerController& controller, QObject* parent = nullptr);

    // Rows again when the products changed, else only the tick marks.
    void refresh();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const LabelPrintProductPickerController& m_controller;
    QList<ProductDto> m_rows;
};

// One product: the 44 x 44 picture (or the initials), the name on at most two lines, the
// price and the tick mark.
class LabelPickerProductDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    LabelPickerProductDelegate(TablePosTilePictures* pictures, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TablePosTilePictures* m_pictures;
};

// The full-window picker: a header (back, "Sản phẩm", "Chọn tất cả"), the search field and
// the products. A click, Enter or Space ticks a row. Object names start with
// "labelProductPicker".
class LabelPrintProductPicker : public QWidget {
    Q_OBJECT
public:
    LabelPrintProductPicker(QWidget* window, ProviderContainer& container, QStringList appliedProductIds);
    ~LabelPrintProductPicker() override;

    LabelPrintProductPickerController& controller() { return *m_controller; }
    // Closes with the ticked ids, once.
    void closeWithSelection();
    std::function<void(QStringList)> onFinished;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void applyTheme();

    LabelPrintProductPickerController* m_controller;
    TablePosTilePictures* m_pictures;
    LabelPickerProductModel* m_model;
    QToolButton* m_back;
    QLabel* m_title;
    QPushButton* m_selectAll;
    QLineEdit* m_search;
    QAction* m_searchIcon;
    QStackedWidget* m_body;
    ProgressRing* m_loading;
    LoadFailureView* m_failure;
    QLabel* m_empty;
    QListView* m_list;
    PullToRefresh* m_pull;
    bool m_finished = false;
};

}  // namespace brix
