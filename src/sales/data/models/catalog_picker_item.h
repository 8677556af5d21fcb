#pragma once

#include <QString>

#include <optional>

namespace brix {

// One row of a catalogue look-up (a size, a product category, a tax category).
class CatalogPickerItem {
public:
    CatalogPickerItem(QString id, QString name, std::optional<QString> isDefault)
        : id(std::move(id)), name(std::move(name)), isDefault(std::move(isDefault))
    {
    }

    QString id;
    QString name;                      // "" when the row has no display value
    std::optional<QString> isDefault;  // "1" marks the default entry
};

}  // namespace brix
