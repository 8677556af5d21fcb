#pragma once

#include "platform/printing/ble_central.h"
#include "platform/printing/esc_pos_generator.h"
#include "platform/printing/tcp_printer_transport.h"
#include "platform/time/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace brix {

// The roll of a saved printer's paper code: "K58" is 58 mm, every other code 80 mm.
EscPosPaper resolvePaperSize(const QString& paperCode);

// A short page that names the address it was sent to and the time.
QByteArray buildTestBytes(EscPosGenerator& generator, const QString& address, const QDateTime& now);

struct PrinterTestPrintOptions {
    TcpPrinterOptions tcp{9100, std::chrono::seconds(5)};
    const Clock* clock = nullptr;  // the system clock when null
};

// Prints the test page on a LAN printer. False for a blank address (nothing is tried) or
// any failure; never throws.
QCoro::Task<bool> sendInvoicePrinterTestEscPos(QString address, QString paperCode,
                                               PrinterTestPrintOptions options = {});

// Prints the test page on a Bluetooth LE printer in 20-byte writes (10 s each). False for
// a blank id or any failure; never throws.
QCoro::Task<bool> sendInvoicePrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperCode,
                                                  QString remoteId, const Clock* clock = nullptr);

}  // namespace brix
