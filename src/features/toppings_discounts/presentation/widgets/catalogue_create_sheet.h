#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace brix {

class ModalOverlay;

// The body of a creation sheet of the catalogue: its messages show over the window the
// sheet covers, and a finished form closes the sheet.
class CatalogueCreateSheetBody : public QWidget, protected CatalogueFormView {
    Q_OBJECT
public:
    // Called once with true after something was added; the sheet closes then.
    std::function<void(bool)> onFinished;
    // The save action, also for Enter in a field.
    virtual void submitForm() = 0;

protected:
    CatalogueCreateSheetBody(ModalOverlay* sheet, const QString& objectName);

    void showMessage(const QString& text) override;
    void closeForm(bool changed) override;
    QCoro::Task<bool> confirmDelete() override { co_return false; }

    QPointer<ModalOverlay> m_sheet;
};

// Opens the sheet with its body, focuses the field named `focusName` and waits: true when
// something was added, false when the sheet was closed any other way.
QCoro::Task<bool> runCatalogueCreateSheet(ModalOverlay* sheet, CatalogueCreateSheetBody* body, QString focusName);

}  // namespace brix
