#pragma once

// A store whose area list repeats an id, as a back office can send it: six areas under
// area_id 1, each with its own name, and "Sân vườn" under area_id 2. The tables stay those
// of the fixtures (the tables of area 1 and of area 2).

#include "backoffice/fake_data_store.h"

#include <QStringList>

namespace brix::testing {

// The areas' names in the order the store lists them.
inline QStringList serveAreasSharingAnId(FakeDataStore& store, qint64 locationId = 1)
{
    const QStringList names{QStringLiteral("Tầng trệt"), QStringLiteral("Tầng 1"),   QStringLiteral("Tầng 2"),
                            QStringLiteral("Ban công"),  QStringLiteral("Sân thượng"), QStringLiteral("Phòng riêng"),
                            QStringLiteral("Sân vườn")};
    Json areas = Json::array();
    for (int i = 0; i < names.size(); ++i) {
        areas.push_back(Json{{"area_id", i + 1 < names.size() ? 1 : 2},
                             {"area_name", names.at(i).toStdString()},
                             {"position", i + 1},
                             {"disp_status", "1"}});
    }
    store.replaceOfLocation("areas", "area_id", Json(locationId), std::move(areas));
    return names;
}

}  // namespace brix::testing
