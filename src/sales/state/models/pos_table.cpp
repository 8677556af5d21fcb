/*
 * Builds areas and tables from JSON through the shared readers; the values fill the structs by
 * place, so their order must follow the members: id, name, position.
 */
#include "sales/state/models/pos_table.h"

#include "sales/state/models/pos_json_readers.h"

namespace brix {

PosArea PosArea::fromJson(const Json& json)
{
    return PosArea{pos_json::readText(json, {"area_id"}), pos_json::readText(json, {"area_name"}),
                   pos_json::readPosition(json, "position")};
}

PosTable PosTable::fromJson(const Json& json)
{
    return PosTable{pos_json::readText(json, {"table_id"}), pos_json::readText(json, {"table_name"}),
                    pos_json::readPosition(json, "position")};
}

}  // namespace brix
