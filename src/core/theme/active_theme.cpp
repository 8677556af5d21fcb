/*
 * Holds the theme in use and installs it on the whole application. apply() remembers the
 * platform's palette, sets style, palette, font and style sheet, and then emits changed(), so
 * listeners find the new theme already in place. platformIsDark() relies on that remembered
 * palette.
 */
#include "core/theme/active_theme.h"

#include "core/theme/qt_theme_style.h"

#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

namespace brix {

ActiveTheme& ActiveTheme::instance()
{
    static ActiveTheme* theme = new ActiveTheme();  // lives as long as the process
    return *theme;
}

void ActiveTheme::apply(std::shared_ptr<const ThemeData> theme)
{
    // Compares pointers, not contents: an equal theme in a new object is applied again.
    if (theme == m_data)
        return;
    m_data = std::move(theme);
    // Must come before setPalette() below; otherwise platformIsDark() would judge our own theme
    // instead of the platform's.
    if (!m_systemPalette)
        m_systemPalette = QGuiApplication::palette();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Fusion draws everything from the palette and style sheet, the same on every OS.
        if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        if (m_data) {
            QApplication::setPalette(m_data->palette);
            QApplication::setFont(QtThemeStyle::baseFont(*m_data));
            app->setStyleSheet(m_data->styleSheet);
        } else {
            app->setStyleSheet(QString());
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
    }
    emit changed();
}

bool ActiveTheme::platformIsDark()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    if (personalize.contains(QStringLiteral("AppsUseLightTheme")))
        return personalize.value(QStringLiteral("AppsUseLightTheme")).toInt() == 0;
#endif
    const ActiveTheme& self = instance();
    // Lightness runs from 0 to 255: a window colour of #202020 gives 32 and counts as dark,
    // #F0F0F0 gives 240 and counts as light.
    const QPalette system = self.m_systemPalette.value_or(QGuiApplication::palette());
    return system.color(QPalette::Window).lightness() < 128;
}

}  // namespace brix
