#pragma once

#include "platform/state/state.h"

#include <QString>

#include <functional>

class QWidget;

namespace brix {

class Router;

// Shows one invoice of the store (the sales history's invoice detail) as a dialog over
// `host` that a click outside closes; what it closes with is not read.
using CustomerInvoiceOpener = std::function<void(QWidget* host, ProviderContainer& container, Router* router,
                                                 const QString& accountKey, qint64 locationId,
                                                 const QString& invoiceId)>;

// The invoice detail the customer detail opens: the sales history's dialog.
extern const Provider<CustomerInvoiceOpener> customerInvoiceDetailOpenerProvider;

}  // namespace brix
