#pragma once

#include <QCoroTask>
#include <QString>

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

}  // namespace brix
