#pragma once

#include <QDialog>

namespace brix {

// "Reset Theme": Cancel (rejects) or Reset (accepts); closing it rejects.
class ThemeResetDialog : public QDialog {
    Q_OBJECT
public:
    explicit ThemeResetDialog(QWidget* parent = nullptr);
};

}  // namespace brix
