#pragma once

#include "printouts/label_print/pos_label_item.h"
#include "printouts/label_print/pos_label_print_pdf.h"
#include "platform/printing/ble_central.h"
#include "platform/printing/esc_pos_generator.h"
#include "platform/printing/tcp_printer_transport.h"
#include "platform/time/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// Raster width of a label on a roll: the label's width at 8 dots per millimetre, at most the
// paper's raster width, rounded down to a multiple of 8.
int posLabelRasterDots(const QString& labelSizeId, EscPosPaper paper);

// Printable ASCII for the printer's font: Vietnamese letters lose their marks, every other
// character outside 0x20..0x7E (line breaks included) is dropped, blanks collapse.
QString posLabelEscPosSafeText(const QString& text);

// At most `maxChars` characters; a cut text ends in "..." when there is room for it.
QString truncatePosLabelEscPosText(const QString& text, int maxChars);

// The labels' PDF pages as raster images, each followed by GS FF; empty when nothing could
// be rasterised. Font and document failures propagate.
QCoro::Task<QByteArray> buildPosLabelsEscPosRasterBytes(QList<PosLabelItem> labels, QString labelSizeId,
                                                        EscPosPaper paper, PosLabelPrintOptions options);

// One label in the printer's own font: name, toppings, note, table and number with the
// price, the store line, then GS FF. No date, time or logo.
QByteArray buildPosLabelEscPosTextBytes(EscPosGenerator& generator, EscPosPaper paper, const PosLabelItem& label,
                                        const std::optional<QString>& storeName,
                                        const std::optional<QString>& storePhone);

struct PosLabelLanOptions {
    PosLabelPrintOptions print = [] {
        PosLabelPrintOptions options;
        options.showLogo = false;  // a LAN label has no logo unless asked for
        return options;
    }();
    TcpPrinterOptions tcp{9100, std::chrono::seconds(5)};
};

// Prints the labels on a LAN label printer ("host" or "host:port") as pictures, or as text
// when no picture can be made. True without labels (nothing is sent); false for a blank
// host or a failed send. Never throws.
QCoro::Task<bool> printPosLabelsLan(QString address, QList<PosLabelItem> labels, QString labelSizeId,
                                    QString paperCode, PosLabelLanOptions options = {});

// Prints the labels as text over Bluetooth LE. True without labels; false for a blank id or
// any failure. Never throws.
QCoro::Task<bool> printPosLabelsBluetooth(std::shared_ptr<BleCentral> central, QList<PosLabelItem> labels,
                                          QString paperCode, QString remoteId, std::optional<QString> storeName,
                                          std::optional<QString> storePhone);

// The Bluetooth test page of a label printer; "K58" is 58 mm, any other paper 80 mm.
QCoro::Task<bool> sendLabelPrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperLabel,
                                                QString remoteId, const Clock* clock = nullptr);

}  // namespace brix
