#pragma once

#include <QCoroTask>
#include <QColor>
#include <QDialog>

namespace brix {

// A question with a cancel and a confirming button; closing it any other way answers no.
// Children: <name>Title, <name>Text, <name>Warning (when given), <name>CancelButton and
// <name>ConfirmButton.
class SettingsConfirmDialog : public QDialog {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString text;
        QString cancel;
        QString confirm;
        QColor confirmColor;
        QString warning;  // a light orange box under the text when not empty
    };
    SettingsConfirmDialog(const QString& name, const Content& content, QWidget* parent);

    // Opens the dialog (deleted when it closes) and gives true only for the confirming button.
    static QCoro::Task<bool> ask(const QString& name, Content content, QWidget* parent);
};

}  // namespace brix
