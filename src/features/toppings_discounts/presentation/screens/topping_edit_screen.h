#pragma once

#include "features/toppings_discounts/presentation/screens/catalogue_edit_screen.h"

class QLabel;

namespace brix {

class ToppingFormBody;

// "/products/toppings/:toppingId": one topping's name, applied products and options;
// "Lưu" saves and reloads, "Xoá" deletes after a question and closes with true.
// Object names: "toppingEditScreen", "toppingEditLoading", "toppingEditError" with
// "toppingEditErrorBack", "toppingEditErrorText" (no session) and "toppingEditFailure" (a failed
// load: what failed, its kind and "Thử lại"), the header's "toppingEditBack",
// "toppingEditTitle", "toppingEditSave", the form's "toppingEdit…" fields, "toppingEditDelete";
// the question "toppingDeleteDialog…".
class ToppingEditScreen : public CatalogueEditScreen {
    Q_OBJECT
public:
    ToppingEditScreen(ProviderContainer& container, Router* router, QString toppingId, QWidget* parent = nullptr);

    ToppingEditController& controller() { return *m_controller; }
    const QString& toppingId() const { return m_controller->toppingId(); }

private:
    void addFields(QVBoxLayout* column, QWidget* content) override;
    void addFailureNote(QVBoxLayout* column, QWidget* page) override;
    void restyleFields() override;
    void renderFields(const AppLocalizations& t) override;
    void renderFailure(const AppLocalizations& t, bool session) override;
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList selectedIds) override;

    ProviderContainer& m_container;
    ToppingEditController* m_controller;
    QLabel* m_errorText = nullptr;
    ToppingFormBody* m_form = nullptr;
};

}  // namespace brix
