#pragma once

// What the product creation and editing forms share: their switch rows, the store
// parameters and look-up defaults they read, and the stored picture they show.

#include "core/model/system_parameters.h"
#include "sales/data/models/catalog_picker_item.h"
#include "localization/app_localizations.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace brix::product_forms {

// One switch of the "Topping" or "Nhóm/Menu" section.
struct SwitchItem {
    QString id;
    QString label;
    bool enabled = false;

    SwitchItem withEnabled(bool on) const { return SwitchItem{id, label, on}; }
    bool operator==(const SwitchItem&) const = default;
};

// The first item marked default ("1"), else the first item, else none.
std::optional<CatalogPickerItem> pickDefault(const QList<CatalogPickerItem>& items);

// A store parameter as a real number: missing 0, a number as it is, a text parsed (0 when
// it is not a number), anything else 0.
double doubleParameter(const std::optional<SystemParameters>& parameters, std::string_view name);
// A real number written with a fraction part: 8 as "8.0", 12.5 as "12.5".
QString realText(double value);

// One switch (off) per category whose id is not blank, in the categories' order.
QList<SwitchItem> menusFromCategories(const QList<CatalogPickerItem>& categories);
// Turns one switch on or off; false for an index out of range.
bool setSwitch(QList<SwitchItem>& items, int index, bool on);
// The ids of the switches that are on, in order.
QStringList enabledIds(const QList<SwitchItem>& items);
// The same items, each on when `ids` holds its id.
QList<SwitchItem> switchedOn(QList<SwitchItem> items, const QStringList& ids);

// A stored picture address shown from the API server `baseUrl`; "blob:" and "data:"
// addresses unchanged; none for a blank address.
std::optional<QString> logoUrl(const std::optional<QString>& address, const QString& baseUrl);

}  // namespace brix::product_forms
