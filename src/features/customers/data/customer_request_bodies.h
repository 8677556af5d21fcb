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

// The PUT body: the form's fields and the stored ones it does not show, from `raw`.
Json customerEditPutBody(const Json& raw, const CustomerEditInput& input, const AccountConfig& config);
}  // namespace brix
