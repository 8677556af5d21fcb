#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace brix {

class AppliedProductsRow;
class CatalogueFormCard;
class ToppingOptionRows;

// The fields of a topping form: a card with the name (and the description, when asked)
// and the applied-products row, the options label, and a card with the option rows and
// "Thêm tuỳ chọn". Names: <prefix>Name, <prefix>Description, <prefix>Applied,
// <prefix>OptionsLabel, <prefix>AddOption and the option rows'.
class ToppingFormBody : public QWidget {
    Q_OBJECT
public:
    ToppingFormBody(const QString& prefix, ToppingFormController& controller, bool withDescription,
                    QWidget* parent = nullptr);

    // Texts, the applied count and the busy state; the fields again when the controller
    // asks for a refill.
    void render(const AppLocalizations& t);
    void restyle();
    QLineEdit* nameField() const { return m_name; }
    ToppingOptionRows* optionRows() const { return m_rows; }

signals:
    void descriptionEdited(const QString& text);

private:
    ToppingFormController& m_controller;
    CatalogueFormCard* m_mainCard;
    CatalogueFormCard* m_optionsCard;
    QLineEdit* m_name;
    QPlainTextEdit* m_description = nullptr;
    AppliedProductsRow* m_applied;
    QLabel* m_optionsLabel;
    ToppingOptionRows* m_rows;
    QPushButton* m_addOption;
    QLabel* m_addPrice;
    int m_filledRevision = -1;
};

}  // namespace brix
