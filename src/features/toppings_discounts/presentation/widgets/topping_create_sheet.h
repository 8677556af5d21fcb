#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace brix {

class CatalogueFormHeader;
class ModalOverlay;
class ToppingFormBody;

// The body of the topping creation sheet: a close control, "Thêm topping", "Lưu", and the
// topping form with a description. Object names: "toppingCreateSheet" (the sheet),
// "toppingCreateBack" (close), "toppingCreateTitle", "toppingCreateSave", and the form's
// "toppingCreate…" fields.
class ToppingCreateSheetBody : public QWidget, private CatalogueFormView {
    Q_OBJECT
public:
    ToppingCreateSheetBody(ProviderContainer& container, ModalOverlay* sheet);

    ToppingCreateController& controller() { return *m_controller; }
    // Called once with true after a topping was added; the sheet closes then.
    std::function<void(bool)> onFinished;

private:
    void render();
    void showMessage(const QString& text) override;
    void closeForm(bool changed) override;
    QCoro::Task<bool> confirmDelete() override { co_return false; }
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList selectedIds) override;

    ProviderContainer& m_container;
    QPointer<ModalOverlay> m_sheet;
    ToppingCreateController* m_controller;
    CatalogueFormHeader* m_header;
    ToppingFormBody* m_form;
    ProviderConsumer m_consumer;
};

// Opens the sheet over `host`'s window; true when a topping was added, false when it was
// closed any other way.
QCoro::Task<bool> showToppingCreateBottomSheet(QWidget* host, ProviderContainer& container);

}  // namespace brix
