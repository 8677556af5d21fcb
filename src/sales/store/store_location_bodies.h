#pragma once

// The store record as read for its page, its update body, and what is read of the update's
// reply, beside its client.

#include "core/model/system_parameters.h"
#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// Record key to the text typed for it.
using StoreLocationTexts = QHash<QString, QString>;

// The store record as its page shows it. Each text is the member's value, empty when it is
// null or missing, a number or any other value as its JSON text ("1.5", "true").
struct StoreLocationRecord {
    Json record;  // as read: the update sends back the values the page does not edit
    QString locationName;   // "location_name"
    QString address;        // "address"
    QString phone;          // "phone"
    QString mobile;         // "mobile"
    QString email;          // "email"
    QString facebook;       // "facebook"
    QString zalo;           // "zalo"
    QString website;        // "website"
    QString thankMessage;   // "thank_message"
    QString note;           // "note"
    QString supplyMessage;  // "supply_message"
    QString logoImagePath;  // "logo_image_path", as stored (a path or a full address)
};

StoreLocationRecord readStoreLocationRecord(const Json& record);

// The PUT body of the store record: the typed texts trimmed (blank ones null, the name
// as it is), the loaded record's own values for the keys the page does not edit, and the
// logo's path (a picked logo) or path and content (a removed one) null.
Json storeLocationUpdateBody(const std::optional<Json>& record, qint64 storeId, const StoreLocationTexts& texts,
                             bool logoRemoved, bool logoPicked);

// The session's system parameters with the store's receipt parameters set: each record
// key's trimmed text into the parameters that mirror it (a parameter record's "param_value"
// in place, else the bare text), and the logo's address into the logo parameters.
SystemParameters storeReceiptParameters(const std::optional<SystemParameters>& parameters,
                                        const StoreLocationTexts& texts, const QString& logoValue);

// The record keys an update's reply says were not saved ("skipped_fields", a list), trimmed,
// blank and null entries left out.
QStringList storeLocationSkippedFields(const std::optional<Json>& updateResult);

}  // namespace brix
