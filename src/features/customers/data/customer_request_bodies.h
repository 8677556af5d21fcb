#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brix {

struct AccountConfig;

// What the creation form holds, trimmed where the body wants it.
struct CustomerCreateInput {
    QString name;
    QString phone;
    QString code;
    QString mobile;
    QString email;
    QString address;
    QString notes;
    int customerType = 1;  // 1 private person, 2 business
    QString groupId;
};

// The POST body of a new customer of the config's store.
Json customerCreateBody(const CustomerCreateInput& input, const AccountConfig& config);

// What the edit form holds, trimmed.
struct CustomerEditInput {
    QString name;
    QString code;
    QString phone;
    QString mobile;
    QString email;
    QString address;
    QString notes;
};

// The edit form's texts of a stored customer, as stored; the phone is the first of "contact_phone",
// "phone" and "mobile" that is not empty.
CustomerEditInput customerEditFormOf(const Json& raw);

// The PUT body: the form's fields and the stored ones it does not show, from `raw`.
Json customerEditPutBody(const Json& raw, const CustomerEditInput& input, const AccountConfig& config);

// A customer's offline copy once an edit is saved: the body's name, code, phones, e-mail,
// address and notes over the stored ones, and "name", where the copy keeps one, the body's
// full name when it is a text.
Json customerOfflineCopyAfterEdit(const Json& stored, const Json& body);

}  // namespace brix
