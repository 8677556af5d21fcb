#pragma once

#include "common_widgets/modal_overlay.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class QScrollArea;

namespace brix {

// The frame of a printer sheet over a window: a bottom sheet in the page colour without a
// drag handle, within 92 % of the window's height. Esc, a tap outside the panel or the
// close button dismiss it.
class PrinterSheetFrame : public ModalOverlay {
    Q_OBJECT
public:
    // Closes the sheet with the answer, once.
    void close(std::optional<bool> result);
    std::function<void(std::optional<bool>)> onFinished;

protected:
    PrinterSheetFrame(QWidget* window, const QString& objectName);

    // A scroll area in the panel for what lies below the header, named "<sheet>Scroll".
    QScrollArea* bodyScroll(QWidget* body);
    // The panel's height its content asks for.
    virtual int wantedHeight() const = 0;
    int panelHeight(int width, int windowHeight) const override;
    void showMessage(const QString& text);
    void hideMessages();

    void keyPressEvent(QKeyEvent* event) override;

private:
    std::optional<bool> m_result;
};

// Waits for the sheet's answer: true after a save or a delete, none when it is dismissed
// or goes away.
QCoro::Task<std::optional<bool>> awaitPrinterSheet(PrinterSheetFrame* sheet);

}  // namespace brix
