/*
 * Keeps label printing settings per account in the preferences store: four switches as booleans,
 * and the saved label printers, the per-printer overlays and the chosen printer as JSON texts.
 * Loading repairs what it can, replacing unknown label sizes and skipping malformed elements, and
 * gives defaults or empty results for the rest. Saving replaces a whole entry and throws
 * StorageError when the store refuses. Changes to a single overlay therefore load the full map,
 * edit it and save it again.
 */
#include "printouts/settings/label_print_settings_storage.h"

#include "core/model/record_json.h"
#include "core/storage/storage_providers.h"
#include "sales/store/store_sales_interface_storage.h"
#include "platform/storage/storage_error.h"

namespace brix {

namespace {

QString labelSettingsKey(const char* prefix, const std::optional<QString>& accountKey)
{
    return QLatin1String(prefix) + StoreSalesInterfaceStorage::accountPart(accountKey);
}

// A value that is not an array gives an empty list. Null elements become empty ids instead of
// being skipped, so the list keeps its length and positions.
QStringList labelProductIds(const Json& object)
{
    QStringList ids;
    const Json& value = record_json::member(object, "productIds");
    if (!value.is_array())
        return ids;
    for (const Json& id : value)
        ids.append(id.is_null() ? QString() : record_json::valueText(id));
    return ids;
}

// Writes the ids in order, empty ones included, so that labelProductIds reads the same list back.
Json labelProductIdsJson(const QStringList& ids)
{
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(toStd(id));
    return list;
}

// Throws on a refused write; the key goes into the message to show which setting was not stored.
void checkLabelSettingWrite(bool written, const QString& key)
{
    if (!written)
        throw StorageError(QStringLiteral("Could not write the preference ") + key);
}

}  // namespace

// A switch left out of the changes keeps this snapshot's value. A given false is a value too, so
// value_or does not replace it.
LabelPrintSettingsSnapshot LabelPrintSettingsSnapshot::copyWith(const Changes& changes) const
{
    LabelPrintSettingsSnapshot copy = *this;
    copy.labelPrintEnabled = changes.labelPrintEnabled.value_or(labelPrintEnabled);
    copy.separateFromPayment = changes.separateFromPayment.value_or(separateFromPayment);
    copy.printTableName = changes.printTableName.value_or(printTableName);
    copy.printWithLogo = changes.printWithLogo.value_or(printWithLogo);
    return copy;
}

// Always returns one of the four known sizes, so both fromJson methods below end with a usable
// one: " 60x40 " gives "60x40", while blank, missing or unknown ids give "35x22".
QString normalizeStoredLabelSizeId(const std::optional<QString>& id)
{
    const QString trimmed = id.value_or(QString()).trimmed();
    // Handled before the list, which does not contain "70x50"; otherwise that id would fall to
    // "35x22".
    if (trimmed == QLatin1String("70x50"))
        return QStringLiteral("75x50");
    static const QStringList known{QStringLiteral("35x22"), QStringLiteral("75x50"), QStringLiteral("60x40"),
                                   QStringLiteral("50x30")};
    return known.contains(trimmed) ? trimmed : QStringLiteral("35x22");
}

// Name and address are taken as found, even when blank; the label size is the one member that is
// corrected.
LabelPrinterEntry LabelPrinterEntry::fromJson(const Json& json)
{
    LabelPrinterEntry entry;
    entry.name = record_json::memberText(json, "name");
    entry.ip = record_json::memberText(json, "ip");
    entry.labelSizeId = normalizeStoredLabelSizeId(record_json::memberText(json, "labelSizeId"));
    entry.productIds = labelProductIds(json);
    return entry;
}

// The size is written unchecked. An unknown one set in memory is stored as it is and corrected
// when it is next loaded.
Json LabelPrinterEntry::toJson() const
{
    return Json{{"name", toStd(name)},
                {"ip", toStd(ip)},
                {"labelSizeId", toStd(labelSizeId)},
                {"productIds", labelProductIdsJson(productIds)}};
}

LabelPrinterOverlay LabelPrinterOverlay::fromJson(const Json& json)
{
    LabelPrinterOverlay overlay;
    const QString name = record_json::memberText(json, "displayName").trimmed();
    // A blank name leaves displayName unset, so "no name of its own" has one form in memory.
    if (!name.isEmpty())
        overlay.displayName = name;
    // Unlike the name, the size cannot be absent after loading: an overlay stored without one
    // reads as "35x22".
    overlay.labelSizeId = normalizeStoredLabelSizeId(record_json::memberText(json, "labelSizeId"));
    overlay.productIds = labelProductIds(json);
    return overlay;
}

Json LabelPrinterOverlay::toJson() const
{
    Json json = Json::object();
    // Leaves the member out for an unset or blank name, which fromJson turns back into an unset
    // one. Size and product ids are written in each case, even an empty list.
    if (displayName && !displayName->trimmed().isEmpty())
        json["displayName"] = toStd(displayName->trimmed());
    json["labelSizeId"] = toStd(labelSizeId);
    json["productIds"] = labelProductIdsJson(productIds);
    return json;
}

// The three key builders differ in their prefix, so the same raw id cannot collide between kinds
// of printer: "7" gives "sys:7", "bluetooth:7" or "bo:7". The prefixes end up in stored keys, so
// changing one orphans the overlays saved under it.
QString labelPrinterOverlayKeyForSystem(const QString& printerUrl)
{
    return QStringLiteral("sys:") + printerUrl;
}

QString labelPrinterOverlayKeyForBluetooth(const QString& remoteId)
{
    return QStringLiteral("bluetooth:") + remoteId;
}

QString labelPrinterOverlayKeyForBackOffice(const QString& printerId)
{
    return QStringLiteral("bo:") + printerId;
}

LabelPrintSettingsStorage::LabelPrintSettingsStorage(std::shared_ptr<PreferencesStore> preferences)
    : m_preferences(std::move(preferences))
{
}

QString LabelPrintSettingsStorage::enabledKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_print_enabled_", accountKey);
}

QString LabelPrintSettingsStorage::separateFromPaymentKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_separate_from_payment_", accountKey);
}

QString LabelPrintSettingsStorage::printTableNameKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_print_table_name_", accountKey);
}

QString LabelPrintSettingsStorage::printWithLogoKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_print_with_logo_", accountKey);
}

QString LabelPrintSettingsStorage::printersKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_printers_json_", accountKey);
}

QString LabelPrintSettingsStorage::overlaysKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_printer_overlays_json_", accountKey);
}

// Has its own prefix, so the label printer is chosen independently of the receipt printer,
// although both are stored as a PosInvoicePrinterSnapshot.
QString LabelPrintSettingsStorage::selectedPrinterKey(const std::optional<QString>& accountKey)
{
    return labelSettingsKey("label_pos_printer_json_", accountKey);
}

// Static and given the store by reference, so that LabelPrintSettingsController::build can read
// the switches without a storage object. A switch with no stored value reads as on.
LabelPrintSettingsSnapshot LabelPrintSettingsStorage::readSync(const PreferencesStore& preferences,
                                                               const std::optional<QString>& accountKey)
{
    LabelPrintSettingsSnapshot settings;
    settings.labelPrintEnabled = preferences.getBool(enabledKey(accountKey)).value_or(true);
    settings.separateFromPayment = preferences.getBool(separateFromPaymentKey(accountKey)).value_or(true);
    settings.printTableName = preferences.getBool(printTableNameKey(accountKey)).value_or(true);
    settings.printWithLogo = preferences.getBool(printWithLogoKey(accountKey)).value_or(true);
    return settings;
}

LabelPrintSettingsSnapshot LabelPrintSettingsStorage::load(const std::optional<QString>& accountKey) const
{
    return readSync(*m_preferences, accountKey);
}

void LabelPrintSettingsStorage::save(const std::optional<QString>& accountKey, const LabelPrintSettingsSnapshot& settings)
{
    // Pairs each key with its value so that the write and the error message use the same key.
    const std::pair<QString, bool> switches[] = {
        {enabledKey(accountKey), settings.labelPrintEnabled},
        {separateFromPaymentKey(accountKey), settings.separateFromPayment},
        {printTableNameKey(accountKey), settings.printTableName},
        {printWithLogoKey(accountKey), settings.printWithLogo},
    };
    // Stops at the first refused write: the switches before it are already stored, the ones after
    // it keep their previous values.
    for (const auto& [key, value] : switches)
        checkLabelSettingWrite(m_preferences->setBool(key, value), key);
}

// Missing, empty and unparsable texts all give none. The shape of parsed JSON is left to the
// callers, which test for an array or an object.
std::optional<Json> LabelPrintSettingsStorage::loadJson(const QString& key) const
{
    const auto text = m_preferences->getString(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return tryParseJson(*text);
}

std::vector<LabelPrinterEntry> LabelPrintSettingsStorage::loadLabelPrinters(const std::optional<QString>& accountKey) const
{
    std::vector<LabelPrinterEntry> printers;
    const auto json = loadJson(printersKey(accountKey));
    if (!json || !json->is_array())
        return printers;
    // One malformed element does not cost the others: [5, {"name": "A"}] loads as one printer.
    for (const Json& element : *json) {
        if (element.is_object())
            printers.push_back(LabelPrinterEntry::fromJson(element));
    }
    return printers;
}

// Replaces the stored list as a whole, in the given order; an empty list is written as an empty
// array.
void LabelPrintSettingsStorage::saveLabelPrinters(const std::optional<QString>& accountKey,
                                                  const std::vector<LabelPrinterEntry>& printers)
{
    Json list = Json::array();
    for (const LabelPrinterEntry& printer : printers)
        list.push_back(printer.toJson());
    const QString key = printersKey(accountKey);
    checkLabelSettingWrite(m_preferences->setString(key, jsonToQString(list)), key);
}

QMap<QString, LabelPrinterOverlay> LabelPrintSettingsStorage::loadLabelPrinterOverlays(
    const std::optional<QString>& accountKey) const
{
    QMap<QString, LabelPrinterOverlay> overlays;
    const auto json = loadJson(overlaysKey(accountKey));
    if (!json || !json->is_object())
        return overlays;
    for (const auto& [name, value] : json->items()) {
        // Entries with an empty key or a value that is not an object are left out. Since overlays
        // are saved as a full map, the next change to any overlay also erases those entries from
        // the store.
        if (!name.empty() && value.is_object())
            overlays.insert(toQString(name), LabelPrinterOverlay::fromJson(value));
    }
    return overlays;
}

std::optional<LabelPrinterOverlay> LabelPrintSettingsStorage::loadLabelPrinterOverlay(
    const std::optional<QString>& accountKey, const QString& printerKey) const
{
    const auto overlays = loadLabelPrinterOverlays(accountKey);
    const auto it = overlays.constFind(printerKey);
    // Returns a copy, as the iterator points into the local map, which ends with this call. None
    // means no overlay is stored, which differs from an overlay with default values.
    return it == overlays.constEnd() ? std::nullopt : std::optional<LabelPrinterOverlay>(*it);
}

void LabelPrintSettingsStorage::saveLabelPrinterOverlay(const std::optional<QString>& accountKey,
                                                        const QString& printerKey, const LabelPrinterOverlay& overlay)
{
    // Starts from the stored map because the save below replaces the entry; writing the new
    // overlay alone would lose those of the other printers. An overlay already under this key is
    // replaced, not merged.
    auto overlays = loadLabelPrinterOverlays(accountKey);
    overlays.insert(printerKey, overlay);
    saveLabelPrinterOverlays(accountKey, overlays);
}

// Overlays missing from the argument are gone after the write, and an empty map is stored as an
// empty object.
void LabelPrintSettingsStorage::saveLabelPrinterOverlays(const std::optional<QString>& accountKey,
                                                         const QMap<QString, LabelPrinterOverlay>& overlays)
{
    Json map = Json::object();
    for (auto it = overlays.cbegin(); it != overlays.cend(); ++it)
        map[toStd(it.key())] = it.value().toJson();
    const QString key = overlaysKey(accountKey);
    checkLabelSettingWrite(m_preferences->setString(key, jsonToQString(map)), key);
}

void LabelPrintSettingsStorage::removeLabelPrinterOverlay(const std::optional<QString>& accountKey,
                                                          const QString& printerKey)
{
    auto overlays = loadLabelPrinterOverlays(accountKey);
    // An unknown key causes no write, so it cannot fail with StorageError either. Removing the
    // last overlay leaves an empty object stored.
    if (overlays.remove(printerKey) > 0)
        saveLabelPrinterOverlays(accountKey, overlays);
}

// Any stored object counts as a choice, even one without a printer id, so callers have to look at
// printerId themselves.
std::optional<PosInvoicePrinterSnapshot> LabelPrintSettingsStorage::loadSelectedPosLabelPrinter(
    const std::optional<QString>& accountKey) const
{
    const auto json = loadJson(selectedPrinterKey(accountKey));
    if (!json || !json->is_object())
        return std::nullopt;
    return PosInvoicePrinterSnapshot::fromJson(*json);
}

void LabelPrintSettingsStorage::saveSelectedPosLabelPrinter(const std::optional<QString>& accountKey,
                                                            const std::optional<PosInvoicePrinterSnapshot>& printer)
{
    const QString key = selectedPrinterKey(accountKey);
    // Without a printer the key itself is removed, which the next load reports as none. Both
    // branches share one check, so a refused removal throws as well.
    checkLabelSettingWrite(
        printer ? m_preferences->setString(key, jsonToQString(printer->toJson())) : m_preferences->remove(key), key);
}

// Follows the preferences store: when that provider gives another one, a new storage is made for
// it.
const Provider<std::shared_ptr<LabelPrintSettingsStorage>> labelPrintSettingsStorageProvider{
    QStringLiteral("labelPrintSettingsStorageProvider"), [](Ref& ref) {
        return std::make_shared<LabelPrintSettingsStorage>(ref.watch(sharedPreferencesProvider));
    }};

}  // namespace brix
