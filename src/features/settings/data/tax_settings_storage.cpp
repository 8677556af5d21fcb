/*
 * Carries the VAT parameters from the store's parameter records to the form and back. Loading
 * flattens every record to a name and a text, then fills the three form values with defaults where
 * needed; saving turns the form into three parameters and lays them over copies of the stored
 * records. Nothing is kept between calls, so the caller passes the same parameters to both
 * directions.
 */
#include "features/settings/data/tax_settings_storage.h"

#include "core/model/record_json.h"

namespace brix {

QString taxCalculationMethodText(TaxCalculationMethod method)
{
    return method == TaxCalculationMethod::inclusive ? QStringLiteral("TaxCalculationMethod.inclusive")
                                                     : QStringLiteral("TaxCalculationMethod.exclusive");
}

TaxCalculationMethod TaxCalculationMethodStorage::fromServerValue(const QString& value)
{
    // An exact comparison: an empty text or "01" reads as exclusive.
    return value == QStringLiteral("1") ? TaxCalculationMethod::inclusive : TaxCalculationMethod::exclusive;
}

QString TaxCalculationMethodStorage::toServerValue(TaxCalculationMethod method)
{
    return method == TaxCalculationMethod::inclusive ? QStringLiteral("1") : QStringLiteral("0");
}

TaxVatFormValues TaxVatFormValues::fromConfigMap(const TaxFlatConfig& config)
{
    // A name stored without a value falls back just as an absent one does, but a stored empty text
    // is kept. The double dereference goes through the iterator, then the optional.
    auto text = [&config](const char* name, const QString& fallback) {
        const auto found = config.constFind(QString::fromLatin1(name));
        return found != config.constEnd() && found->has_value() ? **found : fallback;
    };
    return {text(kSellVatOptionParam, QStringLiteral("1")), text(kSellVatValueParam, QString()),
            text(kSellVatTypeParam, QStringLiteral("0"))};
}

Json TaxVatFormValues::toSaveParams() const
{
    // ("1", "", "1") is saved as "1", "0", "1", while ("0", "8", "1") is saved as "0", "0", "0".
    const bool on = vatEnabled();
    const QString rate = on && !vatValue.isEmpty() ? vatValue : QStringLiteral("0");
    Json out = Json::object();
    out[kSellVatOptionParam] = vatOption.toStdString();
    out[kSellVatValueParam] = rate.toStdString();
    out[kSellVatTypeParam] = (on ? vatType : QStringLiteral("0")).toStdString();
    return out;
}

TaxFlatConfig TaxSettingsStorage::flatConfigFromApiMap(const std::optional<SystemParameters>& parameters)
{
    TaxFlatConfig flat;
    if (!parameters || !parameters->is_object())
        return flat;
    for (const auto& [name, value] : parameters->items()) {
        std::optional<QString> text;
        if (value.is_object()) {
            const Json& inner = record_json::member(value, "param_value");
            if (!inner.is_null())
                text = record_json::valueText(inner);
        } else if (value.is_string() || value.is_number()) {
            text = record_json::valueText(value);
        }
        // Inserted even when no text was found, so contains() still tells that the store has the
        // parameter.
        flat.insert(QString::fromStdString(name), text);
    }
    return flat;
}

TaxVatFormValues TaxSettingsStorage::loadFromApiMap(const std::optional<SystemParameters>& parameters)
{
    const TaxFlatConfig flat = flatConfigFromApiMap(parameters);
    bool any = false;
    for (const char* name : {kSellVatOptionParam, kSellVatValueParam, kSellVatTypeParam})
        any = any || flat.contains(QString::fromLatin1(name));
    if (!any)
        return {QStringLiteral("1"), QString(), QStringLiteral("0")};
    return TaxVatFormValues::fromConfigMap(flat);
}

Json TaxSettingsStorage::buildConfigPayload(const std::optional<SystemParameters>& parameters, const Json& toSave)
{
    Json items = Json::array();
    if (!toSave.is_object())
        return items;
    for (const auto& [name, value] : toSave.items()) {
        Json item = Json::object();
        if (parameters && parameters->is_object()) {
            const Json& stored = record_json::member(*parameters, name.c_str());
            // Starting from the stored record keeps its other fields in the payload; only the name
            // and value are overwritten below.
            if (stored.is_object())
                item = stored;
        }
        item["param_name"] = name;
        item["param_value"] = value;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace brix
