#pragma once

// The settings routes for the demo owner with the receipt printing pages reaching test
// stand-ins: a recording system printing service, a fake Bluetooth central, a recording
// settings opener and a loopback LAN printer for test pages.

#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "features/settings/presentation/printers/app_settings_opener.h"
#include "features/settings/presentation/printers/invoice_printer_sheet_controller.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_printing_service.h"
#include "printing/recording_tcp_printer.h"
#include "settings_area_fixture.h"

namespace brix::testing {

// Counts the requests and finishes at once, so a test can check that the page asked for the system
// settings without leaving the application.
class RecordingAppSettingsOpener final : public AppSettingsOpener {
public:
    int opened = 0;
    QCoro::Task<> openAppSettings() override
    {
        ++opened;
        co_return;
    }
};

struct ReceiptPrinterFakes {
    std::shared_ptr<RecordingPrintingService> printing = std::make_shared<RecordingPrintingService>();
    std::shared_ptr<FakeBleCentral> bluetooth = std::make_shared<FakeBleCentral>();
    std::shared_ptr<RecordingAppSettingsOpener> opener = std::make_shared<RecordingAppSettingsOpener>();
    std::shared_ptr<RecordingTcpPrinter> lanPrinter = std::make_shared<RecordingTcpPrinter>();

    std::vector<Override> overrides() const
    {
        // Local copies let the closure share ownership instead of holding a pointer to this
        // object.
        auto printingService = printing;
        auto central = bluetooth;
        PrinterTestPrintOptions test;
        // Test pages go to the port the loopback printer reports, with two seconds as the time
        // limit.
        test.tcp.defaultPort = lanPrinter->port();
        test.tcp.timeLimit = std::chrono::seconds(2);
        return {invoicePrintServicesProvider.overrideWith([printingService, central](Ref& ref) {
                    return InvoicePrintServices{ref.watch(invoicePrintSettingsStorageProvider), printingService,
                                                central, {}};
                }),
                appSettingsOpenerProvider.overrideWithValue(std::shared_ptr<AppSettingsOpener>(opener)),
                invoicePrinterTestPrintOptionsProvider.overrideWithValue(test)};
    }
};

// The order of the bases matters: overrides() is called while the second base is being built and
// reads members of the first.
struct ReceiptPrinterHost : ReceiptPrinterFakes, SettingsAreaHost {
    explicit ReceiptPrinterHost(std::optional<SystemParameters> parameters = Json::object())
        : ReceiptPrinterFakes(), SettingsAreaHost(std::move(parameters), overrides())
    {
    }

    std::shared_ptr<InvoicePrintSettingsStorage> storage() const
    {
        return office.container->read(invoicePrintSettingsStorageProvider);
    }
    std::optional<QString> key() const { return kOwnerKey; }
};

inline SystemPrinter systemPrinter(const QString& url, const QString& name, bool isDefault = false)
{
    return {url, name, isDefault};
}

}  // namespace brix::testing
