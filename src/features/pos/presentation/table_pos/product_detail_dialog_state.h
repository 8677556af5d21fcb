#pragma once

// The product detail dialog without its widgets: the unit it starts on, the restored choice
// of an edited line, the size, toppings, line discounts, note and quantity chosen, their
// price, what each card and the save button say, the reading of the discount list, and the
// line it answers. The dialog's view binds to this object and forwards the cashier's actions.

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

// What a size or choice card of the dialog says, and whether it is chosen.
struct ProductDetailCardContent {
    QString title;
    QString secondary;
    bool highlighted = false;

    bool operator==(const ProductDetailCardContent&) const = default;
};

// A topping group as the dialog lists it: groups without options are left out, a group
// without a name is "Topping <n>" (n counting the listed groups), an option without a name
// takes its group's.
struct ProductDetailToppingGroup {
    QString name;
    QList<PosToppingOption> options;
};

inline const QString kPosCustomPriceUnitId = QStringLiteral("__custom_price__");

// The unit a dialog starts on: for a new product the default unit (an empty unit without
// units); for a line its unit by id, else by name, else by price (each only while the price
// is within 0.01 of the line's), else the custom-price unit at the line's price.
PosProductUnit resolveInitialProductUnit(const PosProduct& product, const std::optional<PosOrderItem>& initialItem);
PosProductUnit posCustomPriceUnit(double price);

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

    // What the view shows. The base price is the default unit's (the chosen unit's for a
    // product without units); a unit's card gives its surplus over it.
    double baseUnitPrice() const;
    QString basePriceText() const;
    ProductDetailCardContent unitCard(const PosProductUnit& unit) const;
    ProductDetailCardContent customPriceCard() const;
    QList<ProductDetailToppingGroup> toppingGroups() const;
    ProductDetailCardContent toppingCard(const PosToppingOption& option) const;
    ProductDetailCardContent discountCard(const PosDiscount& discount) const;
    QString saveLabel() const;
    // The total struck through while a line discount counts, else empty.
    QString struckTotalText() const;
    QString totalText() const;
    // Where the custom price keypad starts: the chosen unit's price, 0 when none.
    double customPriceStart() const;

    // The discounts to pick from: none without a source; the list held (std::nullopt while
    // none is); whether it is being read again; the last failed reading.
    bool hasDiscountSource() const { return m_discounts != nullptr; }
    std::optional<QList<PosDiscount>> heldDiscounts() const;
    bool heldDiscountsStale() const;
    const std::exception_ptr& discountListFailure() const { return m_discountListFailure; }
    // Reads the list; discountListRead() tells how it went.
    QCoro::Task<> loadDiscountList();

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
    // A reading of the discount list ended, `failed` or not.
    void discountListRead(bool failed);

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
    std::exception_ptr m_discountListFailure;
};

}  // namespace brix
