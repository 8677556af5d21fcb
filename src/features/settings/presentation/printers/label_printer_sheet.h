#pragma once

#include "features/settings/presentation/printers/label_printer_form_controller.h"
#include "features/settings/presentation/printers/printer_sheet_frame.h"
#include "platform/state/state.h"

namespace brix {

class LabelPrinterFormBody;
class LabelPrinterFormHeader;

// Shows the label printer sheet over the window of `host`: true after a save or a delete,
// none when it is dismissed (close button, a tap outside, Esc). It stores nothing itself.
QCoro::Task<std::optional<bool>> showEditLabelPrinterSheet(QWidget* host, ProviderContainer& container,
                                                           LabelPrinterFormOptions options);

// The bottom sheet: a header (close, "Sửa máy in tem" or "Thêm máy in tem", "Lưu") and the label printer form,
// within 92 % of the window's height, the part below the header scrolling. Object names
// start with "labelPrinterSheet".
class LabelPrinterSheet : public PrinterSheetFrame, private LabelPrinterFormView {
    Q_OBJECT
public:
    LabelPrinterSheet(QWidget* window, ProviderContainer& container, LabelPrinterFormOptions options);

    LabelPrinterFormController& controller() { return *m_controller; }

private:
    void showSnackBar(const QString& text) override { showMessage(text); }
    void hideSnackBar() override { hideMessages(); }
    void finish() override { close(true); }
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList applied) override;
    int wantedHeight() const override;

    ProviderContainer& m_container;
    LabelPrinterFormController* m_controller;
    LabelPrinterFormHeader* m_header = nullptr;
    LabelPrinterFormBody* m_body = nullptr;
};

}  // namespace brix
