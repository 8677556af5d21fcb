#pragma once

// The payment values the data-driven payment tests pass as rows.

#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"

#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(brix::OrderPaymentMethod)
Q_DECLARE_METATYPE(std::optional<brix::PaymentBreakdown>)
