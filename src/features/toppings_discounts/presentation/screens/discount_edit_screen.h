#pragma once

#include "features/toppings_discounts/presentation/screens/catalogue_edit_screen.h"

class QLabel;
class QLineEdit;

namespace brix {

class CatalogueFormCard;
class DiscountTypeSwitch;

// "/products/discounts/:discountId": a discount's name, value and type; "Lưu" saves and
// reloads, "Xoá" deletes after a question and closes with true. Object names:
// "discountEditScreen", "discountEditLoading", "discountEditError" with
// "discountEditErrorBack" and the failure "discountEditFailure" with its "Thử lại", "discountEditBack" (the cross),
// "discountEditTitle", "discountEditSave", "discountEditName", "discountEditValue",
// "discountEditType", "discountEditDelete"; the question "discountDeleteDialog…".
class DiscountEditScreen : public CatalogueEditScreen {
    Q_OBJECT
public:
    DiscountEditScreen(ProviderContainer& container, Router* router, QString discountId, QWidget* parent = nullptr);

    DiscountEditController& controller() { return *m_controller; }

private:
    void addFields(QVBoxLayout* column, QWidget* content) override;
    void restyleFields() override;
    void renderFields(const AppLocalizations& t) override;
    void renderFailure(const AppLocalizations& t, bool session) override;

    DiscountEditController* m_controller;
    QLabel* m_hero = nullptr;
    CatalogueFormCard* m_nameCard = nullptr;
    CatalogueFormCard* m_valueCard = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_value = nullptr;
    DiscountTypeSwitch* m_type = nullptr;
    int m_filledRevision = -1;
};

}  // namespace brix
