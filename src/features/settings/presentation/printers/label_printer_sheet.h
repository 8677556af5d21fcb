#pragma once

#include "features/settings/presentation/printers/label_printer_form_controller.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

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
class LabelPrinterSheet : public QWidget, private LabelPrinterFormView {
    Q_OBJECT
public:
    LabelPrinterSheet(QWidget* window, ProviderContainer& container, LabelPrinterFormOptions options);

    LabelPrinterFormController& controller() { return *m_controller; }
    // Closes the sheet with the answer, once.
    void close(std::optional<bool> result);
    std::function<void(std::optional<bool>)> onFinished;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void hideSnackBar() override;
    void finish() override { close(true); }
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList applied) override;
    void place();

    ProviderContainer& m_container;
    LabelPrinterFormController* m_controller;
    QWidget* m_panel;
    LabelPrinterFormHeader* m_header = nullptr;
    LabelPrinterFormBody* m_body = nullptr;
    bool m_finished = false;
};

}  // namespace brix
