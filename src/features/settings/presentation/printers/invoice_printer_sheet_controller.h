#pragma once

// The logic of the sheet that edits one LAN receipt printer entry: name, address and
// paper size, saving, deleting and a test print. The sheet widget binds to it.

#include "printouts/invoice_print/invoice_printer_test_print.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "localization/app_localizations.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

// Four parts of one to three digits, each 0..255 ("010" reads as 10), after trimming.
bool isValidPrinterIpv4(const QString& address);

// What the caller gives the sheet.
struct InvoicePrinterSheetOptions {
    std::optional<QString> accountKey;
    std::optional<TextPair> title;  // "Thêm máy in hóa đơn" when none
    std::optional<InvoicePrinterEntry> initialPrinter;
    bool allowNonIpAddress = false;  // relaxes the save only, never the test print
    // Without it the sheet appends the entry to the stored list itself.
    std::function<void(const InvoicePrinterEntry&)> onSavePrinter = {};
    // Given: the sheet offers "Xóa".
    std::function<void()> onDeletePrinter = {};
    // Without it the test page goes to port 9100 of the typed address.
    std::function<QCoro::Task<bool>(InvoicePrinterEntry)> onTestPrint = {};
};

class InvoicePrinterSheetView {
public:
    virtual ~InvoicePrinterSheetView() = default;
    virtual void showSnackBar(const QString& text) = 0;
    virtual void hideSnackBar() = 0;
    // Closes the sheet after a save or a delete.
    virtual void finish() = 0;
};

class InvoicePrinterSheetController : public QObject {
    Q_OBJECT
public:
    InvoicePrinterSheetController(std::shared_ptr<InvoicePrintSettingsStorage> storage,
                                  PrinterTestPrintOptions testOptions, InvoicePrinterSheetOptions options,
                                  InvoicePrinterSheetView& view, QObject* parent = nullptr);

    const InvoicePrinterSheetOptions& options() const { return m_options; }
    QString name() const { return m_name; }
    QString ip() const { return m_ip; }
    QString paperSizeCode() const { return m_paperSizeCode; }
    bool isSendingTest() const { return m_sendingTest; }
    bool canDelete() const { return bool(m_options.onDeletePrinter); }

    void setName(const QString& name) { m_name = name; }
    void setIp(const QString& ip) { m_ip = ip; }
    void setPaperSizeCode(const QString& code);

    // The entry made of the trimmed texts and the paper code.
    InvoicePrinterEntry entry() const;

    void save();
    void remove();
    QCoro::Task<> testPrint();

signals:
    void changed();

private:
    void say(const TextPair& text);

    std::shared_ptr<InvoicePrintSettingsStorage> m_storage;
    PrinterTestPrintOptions m_testOptions;
    InvoicePrinterSheetOptions m_options;
    InvoicePrinterSheetView& m_view;
    QString m_name;
    QString m_ip;
    QString m_paperSizeCode = QStringLiteral("K80");
    bool m_sendingTest = false;
};

// The test page options the sheets use: port 9100 with a 5 s limit (tests replace them).
extern const Provider<PrinterTestPrintOptions> invoicePrinterTestPrintOptionsProvider;

}  // namespace brix
