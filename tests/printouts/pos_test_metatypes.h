#pragma once

// Data-table types shared by several test files of this area, declared once.

#include "printouts/invoice_print/invoice_paper_size.h"

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(brix::InvoicePaperSize)
