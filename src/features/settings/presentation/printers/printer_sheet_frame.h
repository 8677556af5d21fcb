#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace brix {

// The frame of a printer sheet over a window: a dimming scrim and a panel at the bottom
// (the page colour, rounded top corners, at most 640 wide, within 92 % of the window's
// height). Esc, a tap outside the panel or the close button dismiss it.
class PrinterSheetFrame : public QWidget {
    Q_OBJECT
public:
    // Closes the sheet with the answer, once.
    void close(std::optional<bool> result);
    std::function<void(std::optional<bool>)> onFinished;

protected:
    PrinterSheetFrame(QWidget* window, const QString& objectName);

    QWidget* panel() const { return m_panel; }
    // A scroll area in the panel for what lies below the header, named "<sheet>Scroll".
    QScrollArea* bodyScroll(QWidget* body);
    // The panel's height its content asks for.
    virtual int wantedHeight() const = 0;
    // Shows the sheet over its window and keeps it placed as the window changes size.
    void open();
    void place();
    void showMessage(const QString& text);
    void hideMessages();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_panel;
    bool m_finished = false;
};

// Waits for the sheet's answer: true after a save or a delete, none when it is dismissed
// or goes away.
QCoro::Task<std::optional<bool>> awaitPrinterSheet(PrinterSheetFrame* sheet);

}  // namespace brix
