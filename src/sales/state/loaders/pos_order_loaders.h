#pragma once

// A server sales order is read with the back-office clients; this name is kept for the
// selling screens that still include it.
#include "sales/data/pos_order_readers.h"
