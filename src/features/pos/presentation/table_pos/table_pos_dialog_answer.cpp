/*
 * Turns the end of a dialog, by its finished signal or its destruction, into one awaited bool.
 */
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include "common_widgets/dialog_answer.h"

#include <QCoroSignal>
#include <QDialog>

namespace brix {

QCoro::Task<bool> openTablePosDialog(QDialog* dialog)
{
    // Created without a parent, so it outlives a destroyed dialog and can still answer false; it
    // is released after the await.
    auto* answer = new DialogAnswer();
    QObject::connect(dialog, &QDialog::finished, answer,
                     [answer](int result) { answer->give(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, answer, [answer] { answer->give(false); });
    dialog->open();
    auto answering = qCoro(answer, &DialogAnswer::answered);
    const bool accepted = co_await answering;
    answer->deleteLater();
    co_return accepted;
}

}  // namespace brix
