#pragma once

// The order note dialog ("Ghi chú đơn hàng"): the note the staff read while preparing the
// order, at most 240 characters as people count them, with six quick notes appended by one
// tap. "Lưu ghi chú" (or Ctrl+Enter) answers the trimmed text, also an empty one.
// Children: orderNoteClose, orderNoteField, orderNoteCounter, orderNoteClear,
// orderNoteQuick_<i>, orderNoteCancel, orderNoteSave.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brix {

class TablePosOrderNoteDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosOrderNoteDialog(const QString& currentNote, QWidget* parent);

    QPlainTextEdit* field() const { return m_field; }
    QString text() const;
    void setText(const QString& text);
    void appendQuickNote(const QString& quickNote);
    // Set when "Lưu ghi chú" closed the dialog.
    std::optional<QString> savedNote() const { return m_saved; }
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged();

    QPlainTextEdit* m_field = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_clear = nullptr;
    std::optional<QString> m_saved;
};

// The trimmed note, or std::nullopt when closed without saving.
QCoro::Task<std::optional<QString>> showTablePosOrderNoteDialog(QWidget* parent, QString currentNote);

}  // namespace brix
