#pragma once

#include "core/model/system_parameters.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "platform/storage/preferences_store.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

// The chosen receipt (or label) printer. `printerId` tells the kind of printer:
// "saved_ip_<address>" for a saved LAN printer, "bluetooth_<remote id>" for a Bluetooth
// printer, the system printer's URL otherwise. `paperSize` is a back-office paper code.
struct PosInvoicePrinterSnapshot {
    QString printerId;
    QString printerName;
    QString ipAddress;
    QString paperSize = QStringLiteral("1");

    bool operator==(const PosInvoicePrinterSnapshot&) const = default;

    // Every value in its text form; absent or null gives "" ("1" for the paper).
    static PosInvoicePrinterSnapshot fromJson(const Json& json);
    Json toJson() const;
};

// A LAN receipt printer saved on this device.
struct InvoicePrinterEntry {
    QString name;
    QString ip;
    int paperWidthMm = 80;                          // 58 or 80
    QString paperSizeCode = QStringLiteral("K80");  // "K58", "K80", "A4", "A5_PORTRAIT", "A5_LANDSCAPE"

    bool operator==(const InvoicePrinterEntry&) const = default;

    // An unknown paper code is replaced from "paperWidthMm" ("K58" for 58, else "K80");
    // the width always follows the code.
    static InvoicePrinterEntry fromJson(const Json& json);
    Json toJson() const;
};

// The receipt printing settings of one account on this device.
struct InvoicePrintSettingsSnapshot {
    bool invoicePrintEnabled = true;
    bool charMode = true;  // stored with the others; no print path reads it
    bool autoPrintOnPayment = true;
    std::optional<int> localCopyCount;  // 1..99; none: the back office decides

    struct Changes {
        std::optional<bool> invoicePrintEnabled = {};
        std::optional<bool> autoPrintOnPayment = {};
        std::optional<int> localCopyCount = {};
        bool clearLocalCopyCount = false;
    };

    bool operator==(const InvoicePrintSettingsSnapshot&) const = default;

    // Values not given stay; a resulting local count is clamped to 1..99, or dropped with
    // clearLocalCopyCount. charMode is always kept.
    InvoicePrintSettingsSnapshot copyWith(const Changes& changes) const;
    // resolveInvoicePrintCopyCount of the local count and the store's parameters.
    int effectiveCopyCount(const std::optional<SystemParameters>& systemParameters) const;
};

// Receipt copies, 1..99: the local count when set (1 for a count below 1), else the
// store's "SP_SELL_PRINT_NUMBER", else 1.
int resolveInvoicePrintCopyCount(std::optional<int> localCopyCount,
                                 const std::optional<SystemParameters>& systemParameters);

// The store's "SP_SELL_PRINT_NUMBER" (a plain value or a record's "param_value"): a number
// cut to its integer part, a text parsed as an integer; none when missing, unreadable or
// not above 0; at most 99.
std::optional<int> invoicePrintCopyCountFromSystemParams(
    const std::optional<SystemParameters>& systemParameters);

// The receipt printing settings of each account in the preferences store, under keys made
// of a fixed prefix and the account part of the account key. Nothing is cached: every call
// reads or writes the store at that moment. Malformed stored values read as absent; a
// write the store refuses throws StorageError.
class InvoicePrintSettingsStorage {
public:
    explicit InvoicePrintSettingsStorage(std::shared_ptr<PreferencesStore> preferences);

    static QString enabledKey(const std::optional<QString>& accountKey);
    static QString charModeKey(const std::optional<QString>& accountKey);
    static QString autoOnPaymentKey(const std::optional<QString>& accountKey);
    static QString copyCountOverrideKey(const std::optional<QString>& accountKey);
    static QString copyCountKey(const std::optional<QString>& accountKey);
    static QString selectedPrinterKey(const std::optional<QString>& accountKey);
    static QString printersKey(const std::optional<QString>& accountKey);
    static QString printerPaperSizesKey(const std::optional<QString>& accountKey);

    InvoicePrintSettingsSnapshot load(const std::optional<QString>& accountKey) const;
    void save(const std::optional<QString>& accountKey, const InvoicePrintSettingsSnapshot& settings);

    std::optional<PosInvoicePrinterSnapshot> loadSelectedPosInvoicePrinter(
        const std::optional<QString>& accountKey) const;
    // None removes the choice.
    void saveSelectedPosInvoicePrinter(const std::optional<QString>& accountKey,
                                       const std::optional<PosInvoicePrinterSnapshot>& printer);

    std::vector<InvoicePrinterEntry> loadPrinters(const std::optional<QString>& accountKey) const;
    void savePrinters(const std::optional<QString>& accountKey,
                      const std::vector<InvoicePrinterEntry>& printers);

    // Back-office paper code by printer id.
    QMap<QString, QString> loadPrinterPaperSizes(const std::optional<QString>& accountKey) const;
    void savePrinterPaperSizes(const std::optional<QString>& accountKey,
                               const QMap<QString, QString>& paperSizes);
    // Sets one printer's code; does nothing when the id or the code is blank.
    void savePrinterPaperSize(const std::optional<QString>& accountKey, const QString& printerId,
                              const QString& paperCode);

private:
    std::optional<Json> loadJson(const QString& key) const;
    void check(bool written, const QString& key) const;

    std::shared_ptr<PreferencesStore> m_preferences;
};

// The storage over the application's preferences store.
extern const Provider<std::shared_ptr<InvoicePrintSettingsStorage>> invoicePrintSettingsStorageProvider;

}  // namespace brix
