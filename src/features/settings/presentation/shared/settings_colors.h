#pragma once

#include <QColor>

namespace brix {

// The colours of the settings pages, taken from the active theme's tokens when asked
// (so a theme change shows at the next paint or render).
struct SettingsColors {
    QColor page;           // the grey page behind cards and lists
    QColor card;           // rows, cards, bars and the menu column
    QColor band;           // section header bands and the hub's footer band
    QColor divider;
    QColor border;         // card outlines
    QColor text;
    QColor textSecondary;  // subtitles, section labels, hints
    QColor textDisabled;   // chevrons of tiles that are not selected
    QColor primary;
    QColor onPrimary;
    QColor selectedFill;   // the primary colour at 12 %
    QColor selectedCard;   // a chosen card's background

    static SettingsColors current();
};

}  // namespace brix
