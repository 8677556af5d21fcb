/*
 * Turns a text pair, a colour or a text style into the string, style sheet or font that a widget
 * takes. Each helper works from its arguments at the call and keeps nothing.
 */
#pragma once

// What the menu-photo import dialog's widgets share; for them only.

#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/menu_image_import/menu_image_import_texts.h"
#include "localization/app_localizations.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace brix {

namespace import_texts = menu_import_texts;

inline QString menuImportText(const TextPair& pair)
{
    return AppLocalizations::of().text(pair);
}

inline QString menuImportLabelCss(const QColor& ink)
{
    return QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink));
}

inline QFont menuImportFont(TextStyle style, bool bold = false)
{
    // A local copy, so the bold weight stays with this caller.
    QFont font = QtThemeStyle::font(style);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

}  // namespace brix
