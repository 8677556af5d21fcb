#pragma once

// What the screenshot tests share: their rows (each built-in theme at each size), the
// theme of a row applied, and where a row's pictures are saved, for people to look at.

#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QSize>
#include <QTest>

#include <initializer_list>

namespace brix::testing {

// Columns "theme" ("light", "dark") and "size"; a row "<theme>-<width>" for each pair.
inline void addThemeAndSizeRows(std::initializer_list<QSize> sizes = {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)})
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QSize>("size");
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")})
        for (const QSize size : sizes)
            QTest::addRow("%s-%d", qPrintable(theme), size.width()) << theme << size;
}

// The built-in theme of that id applied to the application.
inline void applyBuiltInTheme(const QString& id)
{
    ThemeRegistry::initialize();
    ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(id)->themeData());
}

// "<program folder>/screenshots/<folder>/<theme>_<width>_", the folder made: a picture's
// path is the stem and its name.
inline QString screenshotStem(const QString& folder, const QString& theme, const QSize& size)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") + folder;
    QDir().mkpath(dir);
    return QStringLiteral("%1/%2_%3_").arg(dir, theme).arg(size.width());
}

}  // namespace brix::testing
