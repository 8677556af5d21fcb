/*
 * Keeps receipt printing settings per account in the preferences store: three switches and a copy
 * count as plain values, and the chosen printer, the saved printers and the paper sizes as JSON
 * texts. Each load and save builds its key from a prefix and the account part, then goes straight
 * to the store. Reads pass through loadJson or a default, so bad data turns into absent values,
 * while writes pass through check, which throws on refusal. The copy count to print is resolved
 * apart from storage, from the local count first and the system parameters second.
 */
#include "printouts/settings/invoice_print_settings_storage.h"

#include "core/model/record_json.h"
#include "core/storage/storage_providers.h"
#include "sales/store/store_sales_interface_storage.h"
#include "platform/storage/storage_error.h"

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Upper bound for the copy count, applied on loading, saving, changing and resolving alike, so a
// stored or remote 500 comes out as 99.
constexpr int kMaxCopies = 99;

// The fallback replaces null alone; a text that is present but empty is not null and does not
// trigger it.
QString textOr(const Json& object, const char* key, const QString& fallback)
{
    const Json& value = record_json::member(object, key);
    return value.is_null() ? fallback : record_json::valueText(value);
}

// The account part comes from the same helper for each setting, so the keys of one account differ
// in their prefix alone. Changing a prefix makes the values already stored under it unreachable.
QString keyFor(const char* prefix, const std::optional<QString>& accountKey)
{
    return QLatin1String(prefix) + StoreSalesInterfaceStorage::accountPart(accountKey);
}

// The match is exact and case-sensitive, so the caller trims first; "k80" is not recognised.
bool isPaperSizeCode(const QString& code)
{
    static const QStringList codes{QStringLiteral("K58"), QStringLiteral("K80"), QStringLiteral("A4"),
                                   QStringLiteral("A5_PORTRAIT"), QStringLiteral("A5_LANDSCAPE")};
    return codes.contains(code);
}

// Accepts a JSON integer or its text form: 58 and " 58 " both give 58, while "58mm" gives none.
std::optional<qint64> integerFrom(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_null())
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = record_json::valueText(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

}  // namespace

// The paper code is taken as it is, without a check against known codes. An empty object still
// gives a snapshot, with blank texts and paper "1".
PosInvoicePrinterSnapshot PosInvoicePrinterSnapshot::fromJson(const Json& json)
{
    PosInvoicePrinterSnapshot snapshot;
    snapshot.printerId = textOr(json, "printerId", QString());
    snapshot.printerName = textOr(json, "printerName", QString());
    snapshot.ipAddress = textOr(json, "ipAddress", QString());
    snapshot.paperSize = textOr(json, "paperSize", QStringLiteral("1"));
    return snapshot;
}

// Uses the same four member names as fromJson; a name changed in one place alone would read back
// as its default.
Json PosInvoicePrinterSnapshot::toJson() const
{
    return Json{{"printerId", toStd(printerId)},
                {"printerName", toStd(printerName)},
                {"ipAddress", toStd(ipAddress)},
                {"paperSize", toStd(paperSize)}};
}

// A known code wins over the stored width, and the width is used just when the code is unknown.
// {"paperSizeCode": "A4", "paperWidthMm": 58} therefore loads as A4 with width 80.
InvoicePrinterEntry InvoicePrinterEntry::fromJson(const Json& json)
{
    InvoicePrinterEntry entry;
    entry.name = textOr(json, "name", QString());
    entry.ip = textOr(json, "ip", QString());
    const QString code = textOr(json, "paperSizeCode", QString()).trimmed();
    if (isPaperSizeCode(code)) {
        entry.paperSizeCode = code;
        // The sheet sizes A4 and A5 get 80 as well, since the width has just the two values 58 and
        // 80.
        entry.paperWidthMm = code == QLatin1String("K58") ? 58 : 80;
    } else {
        // Widths other than 58 fall to 80, so a stored 76 becomes 80 with code "K80" and the pair
        // stays consistent.
        const qint64 width = integerFrom(record_json::member(json, "paperWidthMm")).value_or(80);
        entry.paperWidthMm = width == 58 ? 58 : 80;
        entry.paperSizeCode = entry.paperWidthMm == 58 ? QStringLiteral("K58") : QStringLiteral("K80");
    }
    return entry;
}

Json InvoicePrinterEntry::toJson() const
{
    return Json{{"name", toStd(name)},
                {"ip", toStd(ip)},
                {"paperWidthMm", paperWidthMm},
                {"paperSizeCode", toStd(paperSizeCode)}};
}

InvoicePrintSettingsSnapshot InvoicePrintSettingsSnapshot::copyWith(const Changes& changes) const
{
    InvoicePrintSettingsSnapshot copy = *this;
    if (changes.invoicePrintEnabled)
        copy.invoicePrintEnabled = *changes.invoicePrintEnabled;
    if (changes.autoPrintOnPayment)
        copy.autoPrintOnPayment = *changes.autoPrintOnPayment;
    // Clearing is tested first, so it wins when a count is given as well. It needs its own flag
    // because an empty localCopyCount in the changes means "leave as it is".
    if (changes.clearLocalCopyCount)
        copy.localCopyCount.reset();
    else if (changes.localCopyCount)
        copy.localCopyCount = changes.localCopyCount;
    // Also covers a count carried over from this snapshot: a 150 already there becomes 99 even
    // when just a switch is changed.
    if (copy.localCopyCount)
        copy.localCopyCount = std::clamp(*copy.localCopyCount, 1, kMaxCopies);
    return copy;
}

int InvoicePrintSettingsSnapshot::effectiveCopyCount(const std::optional<SystemParameters>& systemParameters) const
{
    return resolveInvoicePrintCopyCount(localCopyCount, systemParameters);
}

int resolveInvoicePrintCopyCount(std::optional<int> localCopyCount,
                                 const std::optional<SystemParameters>& systemParameters)
{
    // A local count that is set decides alone, even when it is unusable: 0 gives 1 copy and 150
    // gives 99, without a look at the store's parameter.
    if (localCopyCount)
        return *localCopyCount > 0 ? std::min(*localCopyCount, kMaxCopies) : 1;
    return invoicePrintCopyCountFromSystemParams(systemParameters).value_or(1);
}

std::optional<int> invoicePrintCopyCountFromSystemParams(const std::optional<SystemParameters>& systemParameters)
{
    if (!systemParameters || !systemParameters->is_object())
        return std::nullopt;
    const auto it = systemParameters->find("SP_SELL_PRINT_NUMBER");
    if (it == systemParameters->end())
        return std::nullopt;
    // Both {"SP_SELL_PRINT_NUMBER": 2} and {"SP_SELL_PRINT_NUMBER": {"param_value": 2}} give 2.
    // The contains test must come before the lookup, because [] on a const object requires the key
    // to exist.
    const Json& value = it->is_object() && it->contains("param_value") ? (*it)["param_value"] : *it;
    std::optional<double> count;
    if (value.is_null()) {
        return std::nullopt;
    } else if (value.is_number()) {
        // The number 2.9 counts as 2, whereas the text "2.9" fails the integer parse below and
        // gives none.
        count = std::trunc(value.get<double>());
    } else {
        bool ok = false;
        const qint64 parsed = record_json::valueText(value).trimmed().toLongLong(&ok);
        if (ok)
            count = double(parsed);
    }
    // Tested after the cut, so 0.9 has become 0 and gives none. The negated comparison also
    // rejects NaN, which count <= 0 would let through.
    if (!count || !(*count > 0))
        return std::nullopt;
    // The limit is applied while the value is still a double, because converting one beyond the
    // range of int is undefined: 1e12 becomes 99 first.
    return int(std::min(*count, double(kMaxCopies)));
}

InvoicePrintSettingsStorage::InvoicePrintSettingsStorage(std::shared_ptr<PreferencesStore> preferences)
    : m_preferences(std::move(preferences))
{
}

QString InvoicePrintSettingsStorage::enabledKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_print_enabled_", accountKey);
}

QString InvoicePrintSettingsStorage::charModeKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_char_mode_", accountKey);
}

QString InvoicePrintSettingsStorage::autoOnPaymentKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_auto_on_payment_", accountKey);
}

// Read first by load; any value found here, even 1, counts as a local choice.
QString InvoicePrintSettingsStorage::copyCountOverrideKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_copy_count_override_", accountKey);
}

// Second source for the copy count, read by load when the override key has no value. save keeps
// both keys equal.
QString InvoicePrintSettingsStorage::copyCountKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_copy_count_", accountKey);
}

QString InvoicePrintSettingsStorage::selectedPrinterKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_pos_printer_json_", accountKey);
}

QString InvoicePrintSettingsStorage::printersKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_printers_json_", accountKey);
}

QString InvoicePrintSettingsStorage::printerPaperSizesKey(const std::optional<QString>& accountKey)
{
    return keyFor("invoice_printer_paper_sizes_json_", accountKey);
}

// Turns the store's false into an exception. In a save with several writes, those made before the
// refused one stay in place.
void InvoicePrintSettingsStorage::check(bool written, const QString& key) const
{
    if (!written)
        throw StorageError(QStringLiteral("Could not write the preference ") + key);
}

// Gives none for a missing, empty or unparsable text. Parsed JSON may have any shape, so each
// caller tests for the object or array it needs.
std::optional<Json> InvoicePrintSettingsStorage::loadJson(const QString& key) const
{
    const auto text = m_preferences->getString(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return tryParseJson(*text);
}

// A switch that was not stored reads as on, the same as the defaults of the snapshot.
InvoicePrintSettingsSnapshot InvoicePrintSettingsStorage::load(const std::optional<QString>& accountKey) const
{
    InvoicePrintSettingsSnapshot settings;
    settings.invoicePrintEnabled = m_preferences->getBool(enabledKey(accountKey)).value_or(true);
    settings.charMode = m_preferences->getBool(charModeKey(accountKey)).value_or(true);
    settings.autoPrintOnPayment = m_preferences->getBool(autoOnPaymentKey(accountKey)).value_or(true);
    // Clamped as a 64-bit value before narrowing to int; a stored 0 becomes 1 rather than "no
    // local count".
    if (const auto count = m_preferences->getInt(copyCountOverrideKey(accountKey)))
        settings.localCopyCount = int(std::clamp<qint64>(*count, 1, kMaxCopies));
    else if (const auto legacy = m_preferences->getInt(copyCountKey(accountKey)); legacy && *legacy > 1)
        settings.localCopyCount = int(std::min<qint64>(*legacy, kMaxCopies));
    return settings;
}

// Writes one key after another with no rollback, so a refused write leaves a mix of new and
// previous values.
void InvoicePrintSettingsStorage::save(const std::optional<QString>& accountKey,
                                       const InvoicePrintSettingsSnapshot& settings)
{
    check(m_preferences->setBool(enabledKey(accountKey), settings.invoicePrintEnabled), enabledKey(accountKey));
    check(m_preferences->setBool(charModeKey(accountKey), settings.charMode), charModeKey(accountKey));
    check(m_preferences->setBool(autoOnPaymentKey(accountKey), settings.autoPrintOnPayment),
          autoOnPaymentKey(accountKey));
    // Both keys have to go: if copyCountKey kept a 3, the next load would fall back to it and
    // bring the local count back.
    if (!settings.localCopyCount) {
        check(m_preferences->remove(copyCountOverrideKey(accountKey)), copyCountOverrideKey(accountKey));
        check(m_preferences->remove(copyCountKey(accountKey)), copyCountKey(accountKey));
        return;
    }
    // Clamped again because a snapshot can be filled directly, without passing through copyWith.
    const int count = std::clamp(*settings.localCopyCount, 1, kMaxCopies);
    check(m_preferences->setInt(copyCountOverrideKey(accountKey), count), copyCountOverrideKey(accountKey));
    check(m_preferences->setInt(copyCountKey(accountKey), count), copyCountKey(accountKey));
}

std::optional<PosInvoicePrinterSnapshot> InvoicePrintSettingsStorage::loadSelectedPosInvoicePrinter(
    const std::optional<QString>& accountKey) const
{
    const auto json = loadJson(selectedPrinterKey(accountKey));
    if (!json || !json->is_object())
        return std::nullopt;
    return PosInvoicePrinterSnapshot::fromJson(*json);
}

void InvoicePrintSettingsStorage::saveSelectedPosInvoicePrinter(
    const std::optional<QString>& accountKey, const std::optional<PosInvoicePrinterSnapshot>& printer)
{
    const QString key = selectedPrinterKey(accountKey);
    // Removing the key, rather than storing an empty object, is what makes the next load return
    // none.
    check(printer ? m_preferences->setString(key, jsonToQString(printer->toJson())) : m_preferences->remove(key),
          key);
}

std::vector<InvoicePrinterEntry> InvoicePrintSettingsStorage::loadPrinters(const std::optional<QString>& accountKey) const
{
    std::vector<InvoicePrinterEntry> printers;
    const auto json = loadJson(printersKey(accountKey));
    if (!json || !json->is_array())
        return printers;
    // Elements that are not objects are skipped and the others keep their order. Saving the loaded
    // list again therefore drops the skipped ones for good.
    for (const Json& element : *json) {
        if (element.is_object())
            printers.push_back(InvoicePrinterEntry::fromJson(element));
    }
    return printers;
}

// Replaces the whole list; an empty one is stored as an empty array, not removed.
void InvoicePrintSettingsStorage::savePrinters(const std::optional<QString>& accountKey,
                                               const std::vector<InvoicePrinterEntry>& printers)
{
    Json list = Json::array();
    for (const InvoicePrinterEntry& printer : printers)
        list.push_back(printer.toJson());
    check(m_preferences->setString(printersKey(accountKey), jsonToQString(list)), printersKey(accountKey));
}

QMap<QString, QString> InvoicePrintSettingsStorage::loadPrinterPaperSizes(const std::optional<QString>& accountKey) const
{
    QMap<QString, QString> sizes;
    const auto json = loadJson(printerPaperSizesKey(accountKey));
    if (!json || !json->is_object())
        return sizes;
    // Codes are passed on as text without a check against isPaperSizeCode, so callers must expect
    // unknown ones.
    for (const auto& [id, code] : json->items())
        sizes.insert(toQString(id), record_json::valueText(code));
    return sizes;
}

// Replaces the whole map, so a printer id missing from the argument loses its stored code.
void InvoicePrintSettingsStorage::savePrinterPaperSizes(const std::optional<QString>& accountKey,
                                                        const QMap<QString, QString>& paperSizes)
{
    Json map = Json::object();
    for (auto it = paperSizes.cbegin(); it != paperSizes.cend(); ++it)
        map[toStd(it.key())] = toStd(it.value());
    check(m_preferences->setString(printerPaperSizesKey(accountKey), jsonToQString(map)),
          printerPaperSizesKey(accountKey));
}

void InvoicePrintSettingsStorage::savePrinterPaperSize(const std::optional<QString>& accountKey,
                                                       const QString& printerId, const QString& paperCode)
{
    if (printerId.trimmed().isEmpty() || paperCode.trimmed().isEmpty())
        return;
    // All sizes share one JSON text, so the other printers' codes are loaded and written back
    // along with the changed one. Trimming above serves the blank test alone; id and code are
    // stored as given.
    QMap<QString, QString> sizes = loadPrinterPaperSizes(accountKey);
    sizes.insert(printerId, paperCode);
    savePrinterPaperSizes(accountKey, sizes);
}

// Watches the preferences store, so a new one leads to a new storage object around it.
const Provider<std::shared_ptr<InvoicePrintSettingsStorage>> invoicePrintSettingsStorageProvider{
    QStringLiteral("invoicePrintSettingsStorageProvider"), [](Ref& ref) {
        return std::make_shared<InvoicePrintSettingsStorage>(ref.watch(sharedPreferencesProvider));
    }};

}  // namespace brix
