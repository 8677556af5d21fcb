#pragma once

#include <QColor>
#include <QIcon>

namespace brix {

// The small line icons of the sign-in page, drawn on a 24 x 24 grid.
enum class LoginIcon { person, lock, eyeOpen, eyeCrossed, globe, arrowForward, dropDown };

QIcon loginIcon(LoginIcon icon, const QColor& color, int size = 20);

}  // namespace brix
