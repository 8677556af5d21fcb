/*
 * Turns a store's JSON record into the texts its page edits, then turns the typed texts back into
 * an update body and into the receipt parameters. The typed texts are keyed by the record's own
 * key names, so one map feeds both results. The loaded record comes back in for the update,
 * because keys the page does not edit are copied from it. After the update, the reply's data is
 * read for the keys that were not saved. The functions keep no state and do no network work.
 */
#include "sales/store/store_location_bodies.h"

#include "core/model/record_json.h"

#include <utility>
#include <vector>

namespace brix {

namespace {

// The field's trimmed text, or null when blank.
Json nullableTrim(const StoreLocationTexts& texts, const char* key)
{
    // A key that is not in the map reads as empty text, so it is sent as null just like a blank
    // one. " 5 Elm " gives "5 Elm", and "  " gives null.
    const QString text = texts.value(QString::fromLatin1(key)).trimmed();
    return text.isEmpty() ? Json() : Json(text.toStdString());
}

// The record's value, null without a record or key.
Json recordValue(const std::optional<Json>& record, const char* key)
{
    return record ? record_json::member(*record, key) : Json();
}

}  // namespace

StoreLocationRecord readStoreLocationRecord(const Json& record)
{
    StoreLocationRecord out;
    out.record = record;
    out.locationName = record_json::memberText(record, "location_name");
    out.address = record_json::memberText(record, "address");
    out.phone = record_json::memberText(record, "phone");
    out.mobile = record_json::memberText(record, "mobile");
    out.email = record_json::memberText(record, "email");
    out.facebook = record_json::memberText(record, "facebook");
    out.zalo = record_json::memberText(record, "zalo");
    out.website = record_json::memberText(record, "website");
    out.thankMessage = record_json::memberText(record, "thank_message");
    out.note = record_json::memberText(record, "note");
    out.supplyMessage = record_json::memberText(record, "supply_message");
    out.logoImagePath = record_json::memberText(record, "logo_image_path");
    return out;
}

Json storeLocationUpdateBody(const std::optional<Json>& record, qint64 storeId, const StoreLocationTexts& texts,
                             bool logoRemoved, bool logoPicked)
{
    Json payload = Json::object();
    payload["location_id"] = storeId;
    // Does not go through nullableTrim: a name of only spaces is sent as "", not null.
    payload["location_name"] = texts.value(QStringLiteral("location_name")).trimmed().toStdString();
    // Without a loaded record, this key and the four "_ext" keys below still go out, as explicit
    // nulls.
    payload["location_type"] = recordValue(record, "location_type");
    for (const char* key : {"address", "email", "mobile"})
        payload[key] = nullableTrim(texts, key);
    for (const char* key : {"mobile_ext1", "mobile_ext2"})
        payload[key] = recordValue(record, key);
    payload["phone"] = nullableTrim(texts, "phone");
    for (const char* key : {"phone_ext1", "phone_ext2"})
        payload[key] = recordValue(record, key);
    for (const char* key : {"facebook", "zalo", "website", "thank_message", "note", "supply_message"})
        payload[key] = nullableTrim(texts, key);
    // A picked logo wins when both flags are set: the path is null and "logo_image_content" stays
    // out of the body. With neither flag set, both logo keys are absent.
    if (logoPicked) {
        payload["logo_image_path"] = nullptr;
    } else if (logoRemoved) {
        payload["logo_image_path"] = nullptr;
        payload["logo_image_content"] = nullptr;
    }
    return payload;
}

SystemParameters storeReceiptParameters(const std::optional<SystemParameters>& parameters,
                                        const StoreLocationTexts& texts, const QString& logoValue)
{
    // Record key to the parameters the receipts read it from, in the page's order.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> mirrors{
        {"location_name", {"SP_SELL_LOCATION_NAME", "SP_SELL_STORE_NAME"}},
        {"address", {"SP_SELL_LOCATION_ADDRESS", "SP_SELL_STORE_ADDRESS"}},
        {"phone", {"SP_SELL_LOCATION_PHONE", "SP_SELL_STORE_PHONE"}},
        {"mobile", {"SP_SELL_LOCATION_MOBILE", "SP_SELL_STORE_MOBILE"}},
        {"email", {"SP_SELL_LOCATION_EMAIL", "SP_SELL_STORE_EMAIL"}},
        {"facebook", {"SP_SELL_LOCATION_FACEBOOK", "SP_SELL_STORE_FACEBOOK"}},
        {"zalo", {"SP_SELL_LOCATION_ZALO", "SP_SELL_STORE_ZALO"}},
        {"website", {"SP_SELL_LOCATION_WEBSITE", "SP_SELL_STORE_WEBSITE"}},
        {"thank_message", {"SP_SELL_THANK_MESSAGE"}},
        {"note", {"SP_SELL_NOTE"}},
        {"supply_message", {"SP_SELL_SUPPLY_MESSAGE"}},
    };
    // Works on a copy, so the caller's parameters stay as they were and entries not named here are
    // carried over. Missing parameters, or ones that are not an object, start from an empty
    // object.
    SystemParameters out = parameters && parameters->is_object() ? *parameters : Json::object();
    auto setParam = [&out](const char* name, const QString& value) {
        // Indexing adds a null entry for a name that is missing, and that entry then takes the
        // bare text. An existing record keeps its other members; only "param_value" is replaced.
        Json& entry = out[name];
        if (entry.is_object())
            entry["param_value"] = value.toStdString();
        else
            entry = value.toStdString();
    };
    for (const auto& [key, names] : mirrors) {
        // Blank text is written too, so clearing a field on the page also clears the parameters
        // that mirror it.
        const QString text = texts.value(QString::fromLatin1(key)).trimmed();
        for (const char* name : names)
            setParam(name, text);
    }
    for (const char* name : {"SP_SELL_LOGO_IMAGE_PATH", "SP_SELL_LOCATION_LOGO", "SP_SELL_STORE_LOGO"})
        setParam(name, logoValue);
    return out;
}

QStringList storeLocationSkippedFields(const std::optional<Json>& updateResult)
{
    QStringList keys;
    // An empty list can mean that the update returned no data, that it named no skipped fields, or
    // that the member was not a list; callers cannot tell these apart.
    if (!updateResult)
        return keys;
    const Json& skipped = record_json::member(*updateResult, "skipped_fields");
    if (!skipped.is_array())
        return keys;
    for (const Json& element : skipped) {
        // The reply [" phone ", null, ""] gives just "phone". Order and duplicates are kept.
        const QString key = element.is_null() ? QString() : record_json::valueText(element).trimmed();
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

}  // namespace brix
