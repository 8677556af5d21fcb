#pragma once

// The product detail dialog without its widgets: the unit it starts on, the restored choice
// of an edited line, the size, toppings, line discounts, note and quantity chosen, their
// price, the discounts offered, and the line it answers. The dialog's view binds to this
// object and forwards the cashier's actions.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_quantity_field.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

namespace brix {

class TablePosDiscountSource;

inline const QString kPosCustomPriceUnitId = QStringLiteral("__custom_price__");

// The unit a dialog starts on: for a new product the default unit (an empty unit without
// units); for a line its unit by id, else by name, else by price (each only while the price
// is within 0.01 of the line's), else the custom-price unit at the line's price.
PosProductUnit resolveInitialProductUnit(const PosProduct& product, const std::optional<PosOrderItem>& initialItem);
PosProductUnit posCustomPriceUnit(double price);

// The discounts of the store offered in the dialog: none without a source; the list held
// (std::nullopt while none is); whether it is being read again; the last failed reading.
class ProductDetailDiscountList : public QObject {
    Q_OBJECT
public:
    explicit ProductDetailDiscountList(std::shared_ptr<TablePosDiscountSource> source, QObject* parent = nullptr);

    bool hasSource() const { return m_source != nullptr; }
    std::optional<QList<PosDiscount>> held() const;
    bool stale() const;
    const std::exception_ptr& failure() const { return m_failure; }
    // Reads the list; read() tells how it went.
    QCoro::Task<> load();

signals:
    void read(bool failed);

private:
    std::shared_ptr<TablePosDiscountSource> m_source;
    std::exception_ptr m_failure;
};

// Over thirty members, most of them one-line reads of the choice; what the cards say is in
// ProductDetailTexts and the reading of the discounts in ProductDetailDiscountList.
class ProductDetailDialogState : public QObject {
    Q_OBJECT
public:
    ProductDetailDialogState(PosProduct product, std::optional<PosOrderItem> initialItem, bool allowDelete,
                             std::shared_ptr<TablePosDiscountSource> discounts, QObject* parent = nullptr);

    const PosProduct& product() const { return m_product; }
    bool isEditMode() const { return m_initialItem.has_value(); }
    bool allowDelete() const { return m_allowDelete; }
    // In edit mode with restored discounts the view starts this after its first frame.
    bool needsInitialDiscountRecalculation() const { return isEditMode() && !m_selectedDiscountIds.isEmpty(); }

    const PosProductUnit& selectedUnit() const { return m_selectedUnit; }
    bool isCustomPriceSelected() const { return m_selectedUnit.productUnitId == kPosCustomPriceUnitId; }
    double quantity() const { return m_quantity; }
    const QString& quantityText() const { return m_quantityText; }
    const QString& note() const { return m_note; }
    const QMap<QString, int>& toppingCounts() const { return m_toppingCounts; }
    const QStringList& selectedDiscountIds() const { return m_selectedDiscountIds; }
    double lineDiscountAmount() const { return m_lineDiscountAmount; }
    int discountGeneration() const { return m_discountGeneration; }

    // Chosen options in the product's order, each with its count as quantity.
    QList<PosToppingOption> selectedToppings() const;
    double selectedToppingsTotal() const;
    // (unit price + toppings) × quantity.
    double calculateCurrentTotal() const;
    // What the dialog shows: the total less the line discount, never below 0.
    double shownTotal() const;
    // The default unit's price (the chosen unit's for a product without units).
    double baseUnitPrice() const;
    // Where the custom price keypad starts: the chosen unit's price, 0 when none.
    double customPriceStart() const;
    // The discounts offered to pick from.
    ProductDetailDiscountList& discountList() { return m_discountList; }

    // The cashier's actions; each starts a discount recomputation.
    void selectUnit(const PosProductUnit& unit);
    void selectCustomPrice(double price);
    void toggleDiscount(const QString& discountId);
    void increaseTopping(const QString& optionId);
    void decreaseTopping(const QString& optionId);  // from 1 the option goes
    void setQuantity(double quantity);
    void stepQuantity(double delta);
    void setQuantityText(const QString& text);  // typed, committed on save
    // The quantity field as typed: the text stays as it is, a readable quantity counts at once.
    void typeQuantity(const QString& text);
    // The field left: a readable quantity is committed, else the last one is shown again.
    void finishQuantity(const QString& text);
    void setNote(const QString& note);

    // The newest recomputation wins; a failing discount list leaves the amount as it was.
    QCoro::Task<> recalculateLineDiscount();
    // Commits the quantity field, waits for the discount and builds the line.
    QCoro::Task<PosOrderItem> save();
    // Only with allowDelete.
    OrderItemEditResult deleteResult() const { return {std::nullopt, true}; }

signals:
    void changed();

private:
    void hydrateInitialSelection();
    void startRecalculation();
    void commitQuantity(double quantity);

    PosProduct m_product;
    std::optional<PosOrderItem> m_initialItem;
    bool m_allowDelete = false;
    std::shared_ptr<TablePosDiscountSource> m_discounts;

    PosProductUnit m_selectedUnit;
    double m_quantity = 1;
    QString m_quantityText;
    QString m_note;
    QMap<QString, int> m_toppingCounts;
    QStringList m_selectedDiscountIds;
    double m_lineDiscountAmount = 0;
    int m_discountGeneration = 0;
    ProductDetailDiscountList m_discountList;
};

}  // namespace brix
