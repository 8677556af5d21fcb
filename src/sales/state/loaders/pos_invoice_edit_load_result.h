#pragma once

// An invoice reopened for editing is read with the back-office clients; this name is kept
// for the selling screens that still include it.
#include "sales/data/pos_invoice_edit_load_result.h"
