#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace brix {

class CatalogueFormHeader;
class LoadFailureView;
class ProgressRing;
class Router;
class ToppingFormBody;

// "/products/toppings/:toppingId": one topping's name, applied products and options;
// "Lưu" saves and reloads, "Xoá" deletes after a question and closes with true.
// Object names: "toppingEditScreen", "toppingEditLoading", "toppingEditError" with
// "toppingEditErrorBack", "toppingEditErrorText" (no session) and "toppingEditFailure" (a failed
// load: what failed, its kind and "Thử lại"), the header's "toppingEditBack",
// "toppingEditTitle", "toppingEditSave", the form's "toppingEdit…" fields, "toppingEditDelete";
// the question "toppingDeleteDialog…".
class ToppingEditScreen : public QWidget, private CatalogueFormView {
    Q_OBJECT
public:
    ToppingEditScreen(ProviderContainer& container, Router* router, QString toppingId, QWidget* parent = nullptr);
    ~ToppingEditScreen() override;

    ToppingEditController& controller() { return *m_controller; }
    const QString& toppingId() const { return m_controller->toppingId(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void restyle();
    void showMessage(const QString& text) override;
    void closeForm(bool changed) override;
    QCoro::Task<bool> confirmDelete() override;
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList selectedIds) override;

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    ToppingEditController* m_controller;
    QStackedWidget* m_pages;
    ProgressRing* m_loading;
    CatalogueFormHeader* m_errorHeader;
    QLabel* m_errorText;
    LoadFailureView* m_failure;
    CatalogueFormHeader* m_header;
    ToppingFormBody* m_form;
    QPushButton* m_delete;
    bool m_started = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
