/*
 * Turns one server customer record into the bounded texts a list row shows, and words its title
 * and subtitle from them.
 */
#include "sales/data/models/customer_directory_row.h"

#include "core/utils/bounded_text.h"

namespace brix {

QString CustomerDirectoryRow::displayName(const QString& withoutName) const
{
    return fullName.isEmpty() ? withoutName : fullName;
}

QString CustomerDirectoryRow::contactSubtitle() const
{
    // Trimming comes before the tests, so a phone of blanks counts as empty and the separator only
    // ever stands between two visible parts.
    const QString shownPhone = phone.trimmed();
    const QString shownEmail = email.trimmed();
    if (shownPhone.isEmpty())
        return shownEmail;
    if (shownEmail.isEmpty())
        return shownPhone;
    return shownPhone + QStringLiteral(" * ") + shownEmail;
}

CustomerDirectoryRow CustomerDirectoryRow::fromJson(const Json& json)
{
    // Every text is one a row or a label shows: cut to what they can show.
    const auto text = [](const Json& value) {
        if (value.is_null())
            return QString();
        // Asking a non-string for a std::string would throw, so other kinds go through dump(): the
        // number 912 reads "912".
        return boundedText(value.is_string() ? QString::fromStdString(value.get<std::string>())
                                             : QString::fromStdString(value.dump()));
    };
    const auto pick = [&](const char* key) { return json.is_object() && json.contains(key) ? text(json[key]) : QString(); };
    CustomerDirectoryRow row;
    row.customerId = pick("customer_id");
    row.fullName = pick("customer_full_name");
    row.customerCode = pick("customer_code");
    // Null is passed over, but an empty string ends the search: "contact_phone" "" with "mobile"
    // "09" leaves the phone empty.
    for (const char* key : {"contact_phone", "phone", "mobile"}) {
        if (json.is_object() && json.contains(key) && !json[key].is_null()) {
            row.phone = text(json[key]);
            break;
        }
    }
    row.email = pick("email");
    row.categoryName = pick("category_name");
    return row;
}

}  // namespace brix
