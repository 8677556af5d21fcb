#pragma once

// Offscreen looks of the selling screen's widgets: the built-in light and dark themes, a
// grab written as PNG when BRIX_TABLE_POS_GRABS names a folder, and a check that no
// visible one-line label is narrower than its text; the whole-menu loads the fake got.

#include "backoffice/fake_back_office.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace brix::testing {

// "light" or "dark"; any other id applies no theme.
inline void applyTablePosTheme(const QString& id)
{
    ThemeRegistry::initialize();
    const auto config = ThemeRegistry::getThemeByStringId(id);
    ActiveTheme::instance().apply(config ? config->themeData() : nullptr);
}

// The whole-menu loads (the search-for-pos page of 500) the back office got.
inline int tablePosWholeMenuRequests(const FakeBackOffice& server)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos")))
        count += request.jsonBody().dump().find("\"pageSize\":500") != std::string::npos ? 1 : 0;
    return count;
}

inline void saveTablePosGrab(const QPixmap& pixmap, const QString& name)
{
    const QString folder = qEnvironmentVariable("BRIX_TABLE_POS_GRABS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    pixmap.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Object names (or texts) of the visible, non-wrapping labels under `root` whose text is
// wider than the label.
inline QStringList clippedTablePosLabels(const QWidget* root)
{
    QStringList clipped;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->wordWrap() || label->text().isEmpty() || label->text().contains('\n'))
            continue;
        if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;  // elides by design
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        if (needed > label->contentsRect().width())
            clipped << (label->objectName().isEmpty() ? label->text() : label->objectName());
    }
    return clipped;
}

// The rows of a looks test: the desktop and the tablet in each built-in theme, columns
// "window" (its size) and "theme".
inline void addTablePosLooksRows()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("theme");
    QTest::newRow("desktop light") << QSize(1366, 800) << "light";
    QTest::newRow("desktop dark") << QSize(1366, 800) << "dark";
    QTest::newRow("tablet light") << QSize(1024, 768) << "light";
    QTest::newRow("tablet dark") << QSize(1024, 768) << "dark";
}

}  // namespace brix::testing
