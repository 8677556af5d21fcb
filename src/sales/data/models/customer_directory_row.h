#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brix {

// One customer of the store's directory as the customer lists and the picker show it.
struct CustomerDirectoryRow {
    QString customerId;
    QString fullName;
    QString customerCode;
    QString phone;
    QString email;
    QString categoryName;

    bool operator==(const CustomerDirectoryRow&) const = default;
    // The full name, or `withoutName` (the screen's words for a walk-in customer) when it is empty.
    QString displayName(const QString& withoutName) const;
    // Phone and e-mail (trimmed) joined by " * ", whichever is not empty.
    QString contactSubtitle() const;

    // A server customer record: absent or null members read as "", others in text form;
    // the phone is the first non-null of "contact_phone", "phone" and "mobile".
    static CustomerDirectoryRow fromJson(const Json& json);
};

}  // namespace brix
