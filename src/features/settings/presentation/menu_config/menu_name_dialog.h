#pragma once

#include <QDialog>
#include <QLineEdit>

namespace brix {

// A dialog with one name field; `withDelete` adds "Xóa" between Cancel and Save. "Lưu" and
// "Xóa" leave it open (answered): it closes once the write is stored, and keeps what was
// typed when the write fails.
class MenuNameDialog : public QDialog {
    Q_OBJECT
public:
    enum Answer { cancelled, saved, deleted };

    MenuNameDialog(const QString& title, const QString& name, bool withDelete, QWidget* parent);

    Answer answer() const { return m_answer; }
    QString name() const { return m_field->text().trimmed(); }
    // While a write runs nothing can be typed, answered or cancelled.
    void setBusy(bool busy);

    void reject() override;

signals:
    void answered(int answer);

private:
    void finish(Answer answer);

    QLineEdit* m_field;
    QList<QWidget*> m_inputs;
    Answer m_answer = cancelled;
    bool m_busy = false;
};

}  // namespace brix
