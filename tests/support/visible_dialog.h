#pragma once

#include <QDialog>
#include <QWidget>

namespace brix::testing {

// The shown dialog of that object name under `root`, or null.
inline QDialog* visibleDialog(const QWidget* root, const char* name)
{
    for (QDialog* dialog : root->findChildren<QDialog*>(QString::fromLatin1(name))) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}  // namespace brix::testing
