/*
 * Declares the read-only page of a topping's linked products, which owns its controller as a Qt
 * child and redraws through a consumer whenever the controller reports a change.
 */
#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_list_controllers.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class CatalogueCardModel;
class CatalogueFormHeader;
class CatalogueListBody;
class Router;

// "/products/toppings/:toppingId/linked": the names of the products that carry one
// topping, read only. Object names: "toppingLinkedProductsScreen", "toppingLinkedBack",
// "toppingLinkedTitle", "toppingLinkedBody", "toppingLinkedList", "toppingLinkedStateText".
class ToppingLinkedProductsScreen : public QWidget {
    Q_OBJECT
public:
    ToppingLinkedProductsScreen(ProviderContainer& container, Router* router, QString toppingId,
                                QWidget* parent = nullptr);

    ToppingLinkedProductsController& controller() { return *m_controller; }
    const QString& toppingId() const { return m_toppingId; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    // Becomes null when the router is destroyed, which the back action checks.
    QPointer<Router> m_router;
    QString m_toppingId;
    ToppingLinkedProductsController* m_controller;
    CatalogueFormHeader* m_header;
    CatalogueCardModel* m_model;
    CatalogueListBody* m_body;
    // Revision of the rows now in the model; -1 stands for none copied yet.
    int m_shownRevision = -1;
    bool m_started = false;
    // Declared last, so it is destroyed before the other members that its render callback uses.
    ProviderConsumer m_consumer;
};

}  // namespace brix
