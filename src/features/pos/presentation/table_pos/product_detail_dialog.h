#pragma once

// The product detail dialog: size or custom price, toppings, line discounts, note and
// quantity of one menu product. It is the view of a ProductDetailDialogState, which holds
// the choice, its price and what the cards say. A centred dialog on desktop windows, a bottom sheet on
// tablets and phones (device class of the parent's window); a tap beside it, its close
// button, Esc or dragging the sheet down closes it without a result. It changes no order.
// Children: productDetailTitle, productDetailBasePrice, productDetailDeleteButton,
// productDetailCloseButton, productDetailUnit_<n> and productDetailCustomPrice (size cards),
// productDetailTopping_<optionId> with productDetailToppingMinus_<optionId>,
// productDetailDiscount_<id>, productDetailDiscountStatus, productDetailNote,
// productDetailQtyMinus, productDetailQty, productDetailQtyPlus, productDetailSave.

#include "sales/state/models/pos_product.h"
#include "features/pos/presentation/table_pos/product_detail_widgets.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"

#include <QCoroTask>
#include <QDialog>

#include <memory>
#include <optional>

class QVariantAnimation;
class QWidget;

namespace brix {

class ProductDetailDialogState;
class TablePosDiscountSource;

class ProductDetailDialog : public QDialog {
    Q_OBJECT
public:
    ProductDetailDialog(PosProduct product, std::optional<PosOrderItem> initialItem, bool allowDelete,
                        std::shared_ptr<TablePosDiscountSource> discounts, QWidget* parent);
    ~ProductDetailDialog() override;

    ProductDetailDialogState& state() { return *m_state; }
    bool isBottomSheet() const { return m_spec.isCompactLayout(); }
    const ProductDetailLayoutSpec& spec() const { return m_spec; }
    // The card (dialog or sheet) inside the dimmed window.
    QWidget* card() const { return m_card; }

    // Set when the dialog closed through its save or delete action.
    const std::optional<PosOrderItem>& savedLine() const { return m_saved; }
    bool removed() const { return m_removed; }

    QCoro::Task<> saveSelection();
    void deleteSelection();

    // Height of the on-screen keyboard; the dialog moves above it over 180 ms. Fed by the
    // input method, which reports nothing on platforms without such a keyboard.
    void setKeyboardInset(int inset);
    int keyboardLift() const { return m_keyboardLift; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Ui;
    void buildBody();
    void buildDiscountSection(bool loadFailed = false);
    void render();
    void placeCard();
    QCoro::Task<> openCustomPricePicker();

    std::unique_ptr<ProductDetailDialogState> m_state;
    ProductDetailLayoutSpec m_spec;
    QWidget* m_card = nullptr;
    Ui* m_ui = nullptr;
    std::optional<PosOrderItem> m_saved;
    bool m_removed = false;
    bool m_typingQuantity = false;
    double m_sheetFactor = 0.82;
    std::optional<int> m_dragStartY;
    double m_dragStartFactor = 0;
    int m_keyboardLift = 0;
    int m_keyboardInset = 0;
    QVariantAnimation* m_liftAnimation = nullptr;
};

// Add mode: the configured line, or std::nullopt when dismissed.
QCoro::Task<std::optional<PosOrderItem>> showProductDetailDialog(QWidget* parent, PosProduct product,
                                                                 std::shared_ptr<TablePosDiscountSource> discounts);

// Edit mode, starting from `line` with removal allowed: {line, false} when saved, {none,
// true} when removed, std::nullopt when dismissed.
QCoro::Task<std::optional<OrderItemEditResult>> showProductDetailDialogForEdit(
    QWidget* parent, PosProduct product, PosOrderItem line, std::shared_ptr<TablePosDiscountSource> discounts);

}  // namespace brix
