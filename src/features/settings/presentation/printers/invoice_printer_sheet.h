#pragma once

#include "features/settings/presentation/printers/invoice_printer_sheet_controller.h"
#include "features/settings/presentation/printers/printer_sheet_frame.h"
#include "platform/state/state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace brix {

class PrinterChoiceRow;
class PrinterSectionLabel;
class ProgressRing;

// Shows the receipt printer sheet over the window of `host`: true after a save or a
// delete, none when it is dismissed (close button, a tap outside, Esc).
QCoro::Task<std::optional<bool>> showAddInvoicePrinterSheet(QWidget* host, ProviderContainer& container,
                                                            InvoicePrinterSheetOptions options);

// The bottom sheet: a header (close, title, "Lưu"), the name and address fields, the
// paper sizes, "In thử" and, when the caller can delete, "Xóa". Its height stays within
// 92 % of the window's and the part below the header scrolls. Object names start with
// "invoicePrinterSheet".
class InvoicePrinterSheet : public PrinterSheetFrame, private InvoicePrinterSheetView {
    Q_OBJECT
public:
    InvoicePrinterSheet(QWidget* window, ProviderContainer& container, InvoicePrinterSheetOptions options);

    InvoicePrinterSheetController& controller() { return *m_controller; }

private:
    void showSnackBar(const QString& text) override { showMessage(text); }
    void hideSnackBar() override { hideMessages(); }
    void finish() override { close(true); }
    int wantedHeight() const override;
    void render();

    InvoicePrinterSheetController* m_controller;
    QToolButton* m_close;
    QLabel* m_title;
    QPushButton* m_save;
    QLineEdit* m_name;
    QLineEdit* m_ip;
    PrinterSectionLabel* m_paperHeader;
    QList<PrinterChoiceRow*> m_paperRows;
    QPushButton* m_test;
    ProgressRing* m_testRing;
    QPushButton* m_delete = nullptr;
    QWidget* m_body = nullptr;
    int m_headerHeight = 0;
};

}  // namespace brix
