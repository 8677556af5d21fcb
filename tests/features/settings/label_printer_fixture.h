#pragma once

// The settings routes for the demo owner with the label printing pages reaching test
// stand-ins: the receipt printer fakes (system printing, Bluetooth, loopback LAN printer),
// test labels sent to the loopback printer, and the product picker's search timers driven
// by hand.

#include "printouts/settings/label_print_settings_storage.h"
#include "features/settings/presentation/printers/label_print_product_picker_controller.h"
#include "features/settings/presentation/printers/label_printer_form_controller.h"
#include "platform/time/fake_clock.h"
#include "receipt_printer_fixture.h"

namespace brix::testing {

struct LabelPrinterFakes {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

    std::vector<Override> labelOverrides(const ReceiptPrinterFakes& receipt) const
    {
        std::vector<Override> overrides = receipt.overrides();
        PosLabelLanOptions lan;
        lan.tcp.defaultPort = receipt.lanPrinter->port();
        lan.tcp.timeLimit = std::chrono::seconds(2);
        overrides.push_back(labelPrinterTestLanOptionsProvider.overrideWithValue(lan));
        overrides.push_back(labelProductPickerTimersProvider.overrideWithValue(static_cast<TimerFactory*>(clock.get())));
        return overrides;
    }
};

struct LabelPrinterHost : ReceiptPrinterFakes, LabelPrinterFakes, SettingsAreaHost {
    LabelPrinterHost()
        : ReceiptPrinterFakes(), LabelPrinterFakes(), SettingsAreaHost(Json::object(), labelOverrides(*this))
    {
    }

    std::shared_ptr<LabelPrintSettingsStorage> labels() const
    {
        return office.container->read(labelPrintSettingsStorageProvider);
    }
    std::optional<QString> key() const { return kOwnerKey; }
};

inline LabelPrinterEntry labelLanEntry(const QString& name, const QString& ip,
                                       const QString& size = QStringLiteral("35x22"), QStringList products = {})
{
    return {name, ip, size, std::move(products)};
}

}  // namespace brix::testing
