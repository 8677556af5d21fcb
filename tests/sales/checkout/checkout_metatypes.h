#pragma once

// The data-table types of the checkout tests, declared once for the whole test area.

#include "core/model/system_parameters.h"
#include "json_text.h"
#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"

#include <QList>
#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(std::optional<brix::SystemParameters>)
Q_DECLARE_METATYPE(brix::Cart)
Q_DECLARE_METATYPE(brix::InvoiceStatus)
Q_DECLARE_METATYPE(QList<brix::Payment>)
