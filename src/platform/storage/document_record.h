#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brix {

// One record of a DocumentDatabase store: its key and its JSON value.
struct DocumentRecord {
    QString key;
    Json value;

    bool operator==(const DocumentRecord&) const = default;
};

}  // namespace brix
