#pragma once

#include "platform/desktop/file_open_dialog.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// What the product forms' logic asks of the screen around it.
class ProductFormHost {
public:
    virtual ~ProductFormHost() = default;

    // A short message at the bottom of the form.
    virtual void showMessage(const QString& text) = 0;
    // Closes the form; true tells the product list that the catalogue changed.
    virtual void close(bool changed) = 0;
    // The delete confirmation; true only for "Xoá".
    virtual QCoro::Task<bool> confirmDelete(QString productName) = 0;
};

// The product picture from the system's file dialog (png, jpg, jpeg or gif); nothing when
// the dialog was cancelled or the file is empty.
QCoro::Task<std::optional<OpenedFile>> pickProductPicture(std::shared_ptr<FileOpenDialog> files, QWidget* parent);

}  // namespace brix
