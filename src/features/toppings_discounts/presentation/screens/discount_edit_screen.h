#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace brix {

class CatalogueFormCard;
class CatalogueFormHeader;
class LoadFailureView;
class DiscountTypeSwitch;
class ProgressRing;
class Router;

// "/products/discounts/:discountId": a discount's name, value and type; "Lưu" saves and
// reloads, "Xoá" deletes after a question and closes with true. Object names:
// "discountEditScreen", "discountEditLoading", "discountEditError" with
// "discountEditErrorBack" and the failure "discountEditFailure" with its "Thử lại", "discountEditBack" (the cross),
// "discountEditTitle", "discountEditSave", "discountEditName", "discountEditValue",
// "discountEditType", "discountEditDelete"; the question "discountDeleteDialog…".
class DiscountEditScreen : public QWidget, private CatalogueFormView {
    Q_OBJECT
public:
    DiscountEditScreen(ProviderContainer& container, Router* router, QString discountId, QWidget* parent = nullptr);
    ~DiscountEditScreen() override;

    DiscountEditController& controller() { return *m_controller; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void restyle();
    void showMessage(const QString& text) override;
    void closeForm(bool changed) override;
    QCoro::Task<bool> confirmDelete() override;

    QPointer<Router> m_router;
    DiscountEditController* m_controller;
    QStackedWidget* m_pages;
    ProgressRing* m_loading;
    CatalogueFormHeader* m_errorHeader;
    LoadFailureView* m_failure;
    CatalogueFormHeader* m_header;
    QLabel* m_hero;
    CatalogueFormCard* m_nameCard;
    CatalogueFormCard* m_valueCard;
    QLineEdit* m_name;
    QLineEdit* m_value;
    DiscountTypeSwitch* m_type;
    QPushButton* m_delete;
    int m_filledRevision = -1;
    bool m_started = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
