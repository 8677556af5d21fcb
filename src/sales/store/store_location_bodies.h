#pragma once

// The store record's update body, and what is read of the update's reply, beside its client.

#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// Record key to the text typed for it.
using StoreLocationTexts = QHash<QString, QString>;

// The PUT body of the store record: the typed texts trimmed (blank ones null, the name
// as it is), the loaded record's own values for the keys the page does not edit, and the
// logo's path (a picked logo) or path and content (a removed one) null.
Json storeLocationUpdateBody(const std::optional<Json>& record, qint64 storeId, const StoreLocationTexts& texts,
                             bool logoRemoved, bool logoPicked);

// The record keys an update's reply says were not saved ("skipped_fields", a list), trimmed,
// blank and null entries left out.
QStringList storeLocationSkippedFields(const std::optional<Json>& updateResult);

}  // namespace brix
