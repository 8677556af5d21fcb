#pragma once

// The lenient row readers live with the back-office clients; this name is kept for the
// selling screens that still include it.
#include "sales/data/pos_json_readers.h"
