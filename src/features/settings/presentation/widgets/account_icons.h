#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace brix {

// The small line icons of the account pages, drawn on a 24 x 24 grid.
enum class AccountIcon {
    eyeOpen,
    eyeCrossed,
    logout,
    sync,
    syncDisabled,
    syncAll,
    add,
    info,
    remove,
    checkCircle,
    warning,
    error,
    account,
    moreVert,
};

QPixmap accountIconPixmap(AccountIcon icon, const QColor& color, int size = 20);
QIcon accountIcon(AccountIcon icon, const QColor& color, int size = 20);

}  // namespace brix
