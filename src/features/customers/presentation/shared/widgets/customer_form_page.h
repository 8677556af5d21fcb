#pragma once

#include "localization/app_localizations.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace brix {

// A customer form shown as a page of its own over the whole window: it covers the window,
// follows its size, and closes with an answer (Esc closes it without one).
class CustomerFormPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerFormPage(QWidget* window);

    // Covers the window and focuses the first field.
    void open();
    // Closes the page with the answer; later calls do nothing.
    void finish(std::optional<bool> answer);
    std::function<void(std::optional<bool>)> onClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_finished = false;
};

// Waits for the page's answer (none when it was closed without one).
QCoro::Task<std::optional<bool>> customerFormPageAnswer(CustomerFormPage* page);

// A caption in the muted ink of the customer pages' grey, above a field.
QLabel* customerFormCaption(const QString& text, QWidget* parent);
// One-line field named `name`.
QLineEdit* customerFormLine(const QString& name, QWidget* parent);
// A multi-line field `lines` lines high; Tab moves on instead of typing a tab.
QPlainTextEdit* customerFormArea(const QString& name, int lines, QWidget* parent);
// A round back-arrow button.
QToolButton* customerFormBackButton(const QString& name, const QString& tooltip, QWidget* parent);

}  // namespace brix
