#pragma once

// The payment values the data-driven payment tests pass as rows: the sale records' own,
// declared once with them.

#include "../../../../sales/sales_test_metatypes.h"
