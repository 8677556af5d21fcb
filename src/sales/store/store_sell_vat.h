#pragma once

#include "core/model/system_parameters.h"
#include "platform/json/json.h"

#include <optional>

namespace brix {

// The store's sell VAT percent, as its configuration holds it.
namespace store_sell_vat {

inline constexpr const char* kParameterName = "SP_SELL_VAT_VALUE";

// The percent in the system parameters the session was opened with: "SP_SELL_VAT_VALUE"
// (or its lower-case key), plain or as a record's "param_value"; a number as it is, a
// text trimmed and read as a decimal number; 0 for anything else, an infinite or undefined
// number too. Not clamped.
double fromSystemParameters(const std::optional<SystemParameters>& parameters);

// The percent of the parameter's record as the back office sends it alone: its
// "param_value" read as above. Nothing without a record, so that the percent already known
// stays.
std::optional<double> fromParameterRecord(const std::optional<Json>& record);

}  // namespace store_sell_vat

}  // namespace brix
