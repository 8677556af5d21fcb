/*
 * Builds the JSON bodies that create and edit a customer, and the edit form and offline copy that
 * go with them. An edit starts from the stored record: its texts fill the form, then the PUT body
 * joins the form's input with stored fields the form does not hold, and finally that same body is
 * laid over the offline copy. The helpers at the top settle how empty or oddly typed stored values
 * are sent.
 */
#include "features/customers/data/customer_request_bodies.h"

#include "core/model/account_config.h"
#include "core/model/record_json.h"

namespace brix {

namespace {

// Sends an empty text as JSON null; a text of blanks is not empty and goes out as it is.
Json customerBodyNullable(const QString& text)
{
    return text.isEmpty() ? Json(nullptr) : Json(text.toStdString());
}

// An integer passes through and a text such as " 2 " is parsed to 2. Null, missing or unparsable
// values become 1, the same default the creation form starts with.
Json customerEditIntFrom(const Json& value)
{
    if (value.is_number_integer())
        return value;
    if (!value.is_null()) {
        bool ok = false;
        const qint64 parsed = record_json::valueText(value).trimmed().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return 1;
}

// Only null and blank values become null. Others keep their stored type, so 7 stays a number and
// "7" stays a text.
Json customerEditNullableId(const Json& value)
{
    if (value.is_null() || record_json::valueText(value).trimmed().isEmpty())
        return nullptr;
    return value;
}

Json customerEditBirthday(const Json& raw)
{
    const Json& value = record_json::member(raw, "birthday");
    if (value.is_null())
        return nullptr;
    const QString text = record_json::valueText(value).trimmed();
    if (text.isEmpty())
        return nullptr;
    // Keeps the first ten characters, so "1990-05-17T00:00:00" is sent as "1990-05-17"; a shorter
    // text goes whole.
    return (text.size() < 10 ? text : text.left(10)).toStdString();
}

}  // namespace

Json customerCreateBody(const CustomerCreateInput& input, const AccountConfig& config)
{
    // The store's id goes out under both spellings below, and as 0 when the config has none.
    const qint64 locationId = config.locationId.value_or(0);
    Json body = Json::object();
    body["channel_type"] = "1";
    body["locationId"] = locationId;
    body["location_id"] = locationId;
    // The numeric account id is preferred and written as text; without one the config's own id is
    // used.
    body["account_id"] = (config.accountId ? QString::number(*config.accountId) : config.id).toStdString();
    // Sent as text here, whereas the edit body sends this field as an integer.
    body["customer_type"] = QString::number(input.customerType).toStdString();
    body["customer_full_name"] = input.name.toStdString();
    body["contact_phone"] = input.phone.toStdString();
    body["phone"] = input.phone.toStdString();
    body["customer_code"] = input.code.toStdString();
    body["mobile"] = customerBodyNullable(input.mobile);
    body["email"] = customerBodyNullable(input.email);
    body["customer_category_id"] = input.groupId.toStdString();
    // Address and notes are trimmed here; the other texts are sent as the caller supplies them, so
    // they must arrive trimmed.
    body["address"] = input.address.trimmed().toStdString();
    body["description"] = input.notes.trimmed().toStdString();
    body["state_id"] = nullptr;
    body["district_id"] = nullptr;
    body["birthday"] = nullptr;
    body["disp_status"] = "1";
    body["is_default"] = "0";
    body["is_lead"] = "0";
    body["loan_limit"] = 0;
    body["is_close_partner"] = "0";
    return body;
}

Json customerEditPutBody(const Json& raw, const CustomerEditInput& input, const AccountConfig& config)
{
    Json body = Json::object();
    body["account_id"] = (config.accountId ? QString::number(*config.accountId) : config.id).toStdString();
    body["location_id"] = config.locationId.value_or(0);
    body["customer_full_name"] = input.name.toStdString();
    body["customer_code"] = input.code.toStdString();
    body["contact_phone"] = input.phone.toStdString();
    body["phone"] = input.phone.toStdString();
    body["mobile"] = customerBodyNullable(input.mobile);
    body["email"] = customerBodyNullable(input.email);
    body["address"] = input.address.toStdString();
    body["description"] = input.notes.toStdString();
    body["customer_type"] = customerEditIntFrom(record_json::member(raw, "customer_type"));
    // Copied without conversion, because the edit input carries no group.
    body["customer_category_id"] = record_json::member(raw, "customer_category_id");
    body["state_id"] = customerEditNullableId(record_json::member(raw, "state_id"));
    body["district_id"] = customerEditNullableId(record_json::member(raw, "district_id"));
    const Json& status = record_json::member(raw, "disp_status");
    // Flags are sent as text whatever their stored type, so a stored 1 becomes "1"; the default
    // applies only when the value is null or missing.
    body["disp_status"] = status.is_null() ? std::string("1") : record_json::valueText(status).toStdString();
    const Json& isDefault = record_json::member(raw, "is_default");
    body["is_default"] = isDefault.is_null() ? std::string("0") : record_json::valueText(isDefault).toStdString();
    const Json& loanLimit = record_json::member(raw, "loan_limit");
    body["loan_limit"] = loanLimit.is_null() ? Json(0) : loanLimit;
    body["birthday"] = customerEditBirthday(raw);
    // These have no default: when the stored record lacks one, its key is left out of the body
    // instead of being sent as null.
    for (const char* key : {"channel_type", "level_depth", "is_close_partner", "is_lead"}) {
        const Json& value = record_json::member(raw, key);
        if (!value.is_null())
            body[key] = value;
    }
    return body;
}

CustomerEditInput customerEditFormOf(const Json& raw)
{
    auto text = [&raw](const char* key) { return record_json::memberText(raw, key); };
    CustomerEditInput form;
    form.name = text("customer_full_name");
    form.code = text("customer_code");
    for (const char* key : {"contact_phone", "phone", "mobile"}) {
        form.phone = text(key);
        if (!form.phone.isEmpty())
            break;
    }
    form.mobile = text("mobile");
    form.email = text("email");
    form.address = text("address");
    form.notes = text("description");
    return form;
}

Json customerOfflineCopyAfterEdit(const Json& stored, const Json& body)
{
    // A copy that is not an object is replaced by a new one holding just the fields below.
    Json data = stored.is_object() ? stored : Json::object();
    for (const char* key : {"customer_full_name", "customer_code", "contact_phone", "phone", "mobile", "email",
                            "address", "description"}) {
        // The test is for presence, not for a value: a mobile number cleared in the form is null
        // in the body and overwrites the stored one.
        if (body.contains(key))
            data[key] = body[key];
    }
    const Json& name = record_json::member(body, "customer_full_name");
    // "name" is refreshed only where the copy already has it, so the edit does not add a new key
    // to the copy's shape.
    if (name.is_string() && data.contains("name"))
        data["name"] = name;
    return data;
}

}  // namespace brix
