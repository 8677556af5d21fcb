#pragma once

#include "core/theme/tokens/theme_values.h"

class QWidget;

namespace brix {

// Gives a widget (a label, usually) the font and colour of a text style.
void applyTextStyle(QWidget* widget, const TextStyle& style);

}  // namespace brix
