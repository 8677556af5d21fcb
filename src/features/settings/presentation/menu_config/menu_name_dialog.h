#pragma once

#include <QDialog>
#include <QLineEdit>

namespace brix {

// A dialog with one name field; `withDelete` adds "Xóa" between Cancel and Save.
class MenuNameDialog : public QDialog {
public:
    enum Answer { cancelled, saved, deleted };

    MenuNameDialog(const QString& title, const QString& name, bool withDelete, QWidget* parent);

    Answer answer() const { return m_answer; }
    QString name() const { return m_field->text().trimmed(); }

private:
    void finish(Answer answer);

    QLineEdit* m_field;
    Answer m_answer = cancelled;
};

}  // namespace brix
