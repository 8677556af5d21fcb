#pragma once

#include "printouts/settings/invoice_print_settings_storage.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "platform/storage/preferences_store.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

// The label printing switches of one account on this device.
struct LabelPrintSettingsSnapshot {
    bool labelPrintEnabled = true;
    // Labels print from the order panel's "In tem" action only, not after a payment.
    bool separateFromPayment = true;
    bool printTableName = true;
    bool printWithLogo = true;

    struct Changes {
        std::optional<bool> labelPrintEnabled = {};
        std::optional<bool> separateFromPayment = {};
        std::optional<bool> printTableName = {};
        std::optional<bool> printWithLogo = {};
    };

    bool operator==(const LabelPrintSettingsSnapshot&) const = default;

    LabelPrintSettingsSnapshot copyWith(const Changes& changes) const;
};

// "35x22" for a blank or unknown id, "75x50" for the old "70x50"; "35x22", "75x50", "60x40"
// and "50x30" as they are (compared exactly, after trimming).
QString normalizeStoredLabelSizeId(const std::optional<QString>& id);

// A LAN label printer saved on this device.
struct LabelPrinterEntry {
    QString name;
    QString ip;
    QString labelSizeId = QStringLiteral("35x22");
    QStringList productIds;  // the products whose lines it prints; empty for all

    bool operator==(const LabelPrinterEntry&) const = default;

    static LabelPrinterEntry fromJson(const Json& json);
    Json toJson() const;
};

// Label size and product filter of a system or Bluetooth label printer.
struct LabelPrinterOverlay {
    std::optional<QString> displayName;  // trimmed, none when blank
    QString labelSizeId = QStringLiteral("35x22");
    QStringList productIds;

    bool operator==(const LabelPrinterOverlay&) const = default;

    static LabelPrinterOverlay fromJson(const Json& json);
    Json toJson() const;
};

// Keys of the overlay map.
QString labelPrinterOverlayKeyForSystem(const QString& printerUrl);         // "sys:<url>"
QString labelPrinterOverlayKeyForBluetooth(const QString& remoteId);        // "bluetooth:<id>"
QString labelPrinterOverlayKeyForBackOffice(const QString& printerId);      // "bo:<id>"

// The label printing settings of each account in the preferences store, under keys made of
// a fixed prefix and the account part of the account key. Nothing is cached. Malformed
// stored values read as absent; a write the store refuses throws StorageError.
class LabelPrintSettingsStorage {
public:
    explicit LabelPrintSettingsStorage(std::shared_ptr<PreferencesStore> preferences);

    static QString enabledKey(const std::optional<QString>& accountKey);
    static QString separateFromPaymentKey(const std::optional<QString>& accountKey);
    static QString printTableNameKey(const std::optional<QString>& accountKey);
    static QString printWithLogoKey(const std::optional<QString>& accountKey);
    static QString printersKey(const std::optional<QString>& accountKey);
    static QString overlaysKey(const std::optional<QString>& accountKey);
    static QString selectedPrinterKey(const std::optional<QString>& accountKey);

    // Every switch on when absent.
    static LabelPrintSettingsSnapshot readSync(const PreferencesStore& preferences,
                                               const std::optional<QString>& accountKey);
    LabelPrintSettingsSnapshot load(const std::optional<QString>& accountKey) const;
    void save(const std::optional<QString>& accountKey, const LabelPrintSettingsSnapshot& settings);

    std::vector<LabelPrinterEntry> loadLabelPrinters(const std::optional<QString>& accountKey) const;
    void saveLabelPrinters(const std::optional<QString>& accountKey, const std::vector<LabelPrinterEntry>& printers);

    QMap<QString, LabelPrinterOverlay> loadLabelPrinterOverlays(const std::optional<QString>& accountKey) const;
    std::optional<LabelPrinterOverlay> loadLabelPrinterOverlay(const std::optional<QString>& accountKey,
                                                               const QString& printerKey) const;
    void saveLabelPrinterOverlay(const std::optional<QString>& accountKey, const QString& printerKey,
                                 const LabelPrinterOverlay& overlay);
    void saveLabelPrinterOverlays(const std::optional<QString>& accountKey,
                                  const QMap<QString, LabelPrinterOverlay>& overlays);
    // Writes nothing when the key is not stored.
    void removeLabelPrinterOverlay(const std::optional<QString>& accountKey, const QString& printerKey);

    std::optional<PosInvoicePrinterSnapshot> loadSelectedPosLabelPrinter(const std::optional<QString>& accountKey) const;
    // None removes the choice.
    void saveSelectedPosLabelPrinter(const std::optional<QString>& accountKey,
                                     const std::optional<PosInvoicePrinterSnapshot>& printer);

private:
    std::optional<Json> loadJson(const QString& key) const;

    std::shared_ptr<PreferencesStore> m_preferences;
};

// The storage over the application's preferences store.
extern const Provider<std::shared_ptr<LabelPrintSettingsStorage>> labelPrintSettingsStorageProvider;

}  // namespace brix
