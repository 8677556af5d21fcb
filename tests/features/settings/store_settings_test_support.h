#pragma once

// Helpers of the tax, store information and store data page tests.

#include "settings_area_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QTest>

#include <functional>

namespace brix::testing {

// Runs the event loop until `done` holds (a request travels to the fake and back).
inline bool storeSettleUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(15000);
    while (!done() && !deadline.hasExpired()) {
        settle();
        QTest::qWait(10);
    }
    return done();
}

inline QDialog* storeOpenDialog(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Waits for the named dialog and clicks its <name><button>.
inline bool storeAnswerDialog(const QString& name, const QString& button)
{
    if (!storeSettleUntil([&] { return storeOpenDialog(name) != nullptr; }))
        return false;
    auto* target = storeOpenDialog(name)->findChild<QAbstractButton*>(name + button);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton);
    settle();
    return true;
}

inline int storeRequestCount(SettingsAreaHost& host, const QString& method, const QString& path)
{
    return int(host.office.server->requests(method, path).size());
}

// Grabs the page into BRIX_SETTINGS_GRAB_DIR, when set, for a look.
inline void storeGrab(SettingsAreaHost& host, const QString& name)
{
    const QString dir = qEnvironmentVariable("BRIX_SETTINGS_GRAB_DIR");
    if (dir.isEmpty())
        return;
    settle();
    QDir().mkpath(dir);
    host.top()->grab().save(QDir(dir).filePath(QStringLiteral("store_%1.png").arg(name)));
}

}  // namespace brix::testing
