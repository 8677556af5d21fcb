/*
 * Puts the checkout screen into a page without margins and names the table selling screen. The
 * checkout is created as a child of the page, so Qt deletes it together with the page.
 */
#include "features/pos/presentation/screens/pos_screens.h"

#include "features/pos/presentation/checkout/checkout_screen.h"

#include <QVBoxLayout>

namespace brix {

PosScreen::PosScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_checkout(new CheckoutScreen(container, this))
{
    setObjectName(QStringLiteral("posScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_checkout);
}

AdaptiveTablePosScreen::AdaptiveTablePosScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : TablePosScreen(container, router, {}, parent)
{
    setObjectName(QStringLiteral("adaptiveTablePosScreen"));
}

}  // namespace brix
