#pragma once

// Data-table types of the sales records that several test files pass as rows, declared once.

#include "sales/data/table_sale_payment.h"

#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(brix::OrderPaymentMethod)
Q_DECLARE_METATYPE(std::optional<brix::PaymentBreakdown>)
