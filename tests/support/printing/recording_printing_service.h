#pragma once

// A printing service for tests: it records every call, lays the document out when asked
// (as a real printer or dialog would) and can be told to fail.

#include "platform/printing/printing_error.h"
#include "platform/printing/printing_service.h"

#include <QCoroTask>

#include <optional>

namespace brix::testing {

class RecordingPrintingService final : public PrintingService {
public:
    enum class Kind { ListPrinters, DirectPrint, Dialog, Share };

    struct Call {
        Kind kind = Kind::ListPrinters;
        std::optional<SystemPrinter> printer = {};
        QString jobName = {};
        PdfPageFormat format = {};
        bool usePrinterSettings = false;
        QByteArray document = {};  // what the layout callback produced, or the shared bytes
        QString fileName = {};
    };

    QList<SystemPrinter> printers;
    bool failListing = false;
    bool failDirectPrint = false;
    bool failDialog = false;
    bool dialogAccepted = true;  // false: the user cancels the dialog
    QList<Call> calls;

    QList<Call> callsOf(Kind kind) const
    {
        QList<Call> out;
        for (const Call& call : calls) {
            if (call.kind == kind)
                out.append(call);
        }
        return out;
    }

    QCoro::Task<QList<SystemPrinter>> listPrinters() override
    {
        calls.append(Call{Kind::ListPrinters});
        if (failListing)
            throw PrintingError(QStringLiteral("listing failed"));
        // A copy: GCC 12 moves a member named in co_return, which would empty the list.
        QList<SystemPrinter> listed = printers;
        co_return listed;
    }

    QCoro::Task<bool> directPrintPdf(SystemPrinter printer, PdfLayoutCallback onLayout, QString jobName,
                                     PdfPageFormat format, bool usePrinterSettings) override
    {
        Call call{Kind::DirectPrint, printer, jobName, format, usePrinterSettings};
        if (failDirectPrint) {
            calls.append(call);
            throw PrintingError(QStringLiteral("printer offline"));
        }
        auto layout = onLayout(format);
        call.document = co_await layout;
        calls.append(call);
        co_return true;
    }

    QCoro::Task<bool> layoutPdf(PdfLayoutCallback onLayout, PdfPageFormat format, QString jobName) override
    {
        Call call{Kind::Dialog, std::nullopt, jobName, format};
        if (failDialog) {
            calls.append(call);
            throw PrintingError(QStringLiteral("dialog failed"));
        }
        if (!dialogAccepted) {
            calls.append(call);
            co_return false;
        }
        auto layout = onLayout(format);
        call.document = co_await layout;
        calls.append(call);
        co_return true;
    }

    QCoro::Task<bool> shareFile(QByteArray bytes, QString fileName) override
    {
        Call call{Kind::Share};
        call.document = bytes;
        call.fileName = fileName;
        calls.append(call);
        co_return true;
    }
};

}  // namespace brix::testing
