#pragma once

#include "features/settings/presentation/menu_config/store_menu_config_controller.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

namespace brix {

// "Chọn mục cho menu": a product or a discount for one slot, or "Xóa khỏi ô".
class MenuItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    MenuItemPickerDialog(QList<PosProduct> products, QList<PosDiscount> discounts, int slot, bool slotHasItem,
                         QWidget* parent = nullptr);

    // The chosen item, or the slot cleared; none when cancelled.
    const std::optional<StoreMenuPick>& result() const { return m_result; }
    bool showsDiscounts() const { return m_discountsTab; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void choose(const QModelIndex& index);

    QList<PosProduct> m_products;
    QList<PosDiscount> m_discounts;
    QList<PosProduct> m_shownProducts;
    QList<PosDiscount> m_shownDiscounts;
    int m_slot;
    bool m_discountsTab = false;
    std::optional<StoreMenuPick> m_result;
    QPushButton* m_productsChip;
    QPushButton* m_discountsChip;
    QLineEdit* m_search;
    QListView* m_list;
    QStandardItemModel* m_model;
    QLabel* m_empty;
};

}  // namespace brix
