#pragma once

// The chart rows are read with the reports' other replies; this name is kept for the report
// tabs that still include it.
#include "features/reports/data/report_chart_rows.h"
