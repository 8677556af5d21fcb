#pragma once

#include "features/toppings_discounts/presentation/widgets/catalogue_create_sheet.h"
#include "platform/state/state.h"

class QLabel;
class QLineEdit;

namespace brix {

class CatalogueFormHeader;
class DiscountTypeSwitch;

// The body of the discount creation sheet: "Huỷ", "Thêm giảm giá", "Lưu", the name, the
// value ("0") and the type switch. Object names: "discountCreateSheet" (the sheet),
// "discountCreateBack" ("Huỷ"), "discountCreateTitle", "discountCreateSave",
// "discountCreateName", "discountCreateValue", "discountCreateType".
class DiscountCreateSheetBody : public CatalogueCreateSheetBody {
    Q_OBJECT
public:
    DiscountCreateSheetBody(ProviderContainer& container, ModalOverlay* sheet);

    DiscountCreateController& controller() { return *m_controller; }
    void submitForm() override;

private:
    void render();

    DiscountCreateController* m_controller;
    CatalogueFormHeader* m_header;
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QLabel* m_valueLabel;
    QLineEdit* m_value;
    DiscountTypeSwitch* m_type;
    ProviderConsumer m_consumer;
};

// Opens the sheet over `host`'s window; true when a discount was added.
QCoro::Task<bool> showDiscountCreateBottomSheet(QWidget* host, ProviderContainer& container);

}  // namespace brix
