#pragma once

// The store's VAT settings as the tax page edits them: three of the store's system
// parameters, read from and written back to the back office (the device keeps none).

#include "core/model/system_parameters.h"
#include "platform/json/json.h"

#include <QHash>
#include <QString>

#include <optional>

namespace brix {

inline constexpr const char* kSellVatOptionParam = "SP_SELL_VAT_OPTION";
inline constexpr const char* kSellVatValueParam = "SP_SELL_VAT_VALUE";
inline constexpr const char* kSellVatTypeParam = "SP_SELL_VAT_TYPE";

enum class TaxCalculationMethod { exclusive, inclusive };

// "TaxCalculationMethod.exclusive" / "TaxCalculationMethod.inclusive".
QString taxCalculationMethodText(TaxCalculationMethod method);

struct TaxCalculationMethodStorage {
    // "1" is inclusive; anything else exclusive.
    static TaxCalculationMethod fromServerValue(const QString& value);
    static QString toServerValue(TaxCalculationMethod method);
};

// Parameter name to its value as text; none for a value that is not a text, a number or a
// record holding a "param_value".
using TaxFlatConfig = QHash<QString, std::optional<QString>>;

struct TaxVatFormValues {
    QString vatOption;
    QString vatValue;
    QString vatType;

    bool operator==(const TaxVatFormValues&) const = default;

    bool vatEnabled() const { return vatOption == QStringLiteral("1"); }
    TaxCalculationMethod method() const { return TaxCalculationMethodStorage::fromServerValue(vatType); }

    // Missing values read as VAT on ("1"), no rate ("") and exclusive ("0").
    static TaxVatFormValues fromConfigMap(const TaxFlatConfig& config);
    // The three parameters to write, in order; with VAT off the rate and method are "0",
    // with VAT on an empty rate is "0".
    Json toSaveParams() const;
};

struct TaxSettingsStorage {
    static TaxFlatConfig flatConfigFromApiMap(const std::optional<SystemParameters>& parameters);
    // ("1", "", "0") when the store has none of the three parameters.
    static TaxVatFormValues loadFromApiMap(const std::optional<SystemParameters>& parameters);
    // One configuration item per parameter to save, in its order: a copy of the store's
    // record for that name with the new "param_value", else a two-field item.
    static Json buildConfigPayload(const std::optional<SystemParameters>& parameters, const Json& toSave);
};

}  // namespace brix
