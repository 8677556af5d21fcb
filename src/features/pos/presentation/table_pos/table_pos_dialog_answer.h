#pragma once

// Awaiting a selling-screen dialog: true only when it was accepted; false when it was
// rejected, closed or destroyed with its parent. The caller owns the dialog and reads its
// result afterwards through a QPointer.

#include <QCoroTask>

class QDialog;

namespace brix {

// Opens `dialog` (window-modal) and waits for its one answer.
QCoro::Task<bool> openTablePosDialog(QDialog* dialog);

}  // namespace brix
