#pragma once

#include "features/toppings_discounts/presentation/widgets/catalogue_create_sheet.h"
#include "platform/state/state.h"

namespace brix {

class CatalogueFormHeader;
class ToppingFormBody;

// The body of the topping creation sheet: a close control, "Thêm topping", "Lưu", and the
// topping form with a description. Object names: "toppingCreateSheet" (the sheet),
// "toppingCreateBack" (close), "toppingCreateTitle", "toppingCreateSave", and the form's
// "toppingCreate…" fields.
class ToppingCreateSheetBody : public CatalogueCreateSheetBody {
    Q_OBJECT
public:
    ToppingCreateSheetBody(ProviderContainer& container, ModalOverlay* sheet);

    ToppingCreateController& controller() { return *m_controller; }
    void submitForm() override;

private:
    void render();
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList selectedIds) override;

    ProviderContainer& m_container;
    ToppingCreateController* m_controller;
    CatalogueFormHeader* m_header;
    ToppingFormBody* m_form;
    ProviderConsumer m_consumer;
};

// Opens the sheet over `host`'s window; true when a topping was added, false when it was
// closed any other way.
QCoro::Task<bool> showToppingCreateBottomSheet(QWidget* host, ProviderContainer& container);

}  // namespace brix
