#pragma once

// "Bán hàng" picked again through the window, as a cashier does from the drawer.

#include "back_office_tour_support.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace brix::testing {

// The selling screen the window shows, or null.
inline TablePosScreen* shownSellingScreen(QWidget* window)
{
    for (auto* screen : window->findChildren<TablePosScreen*>()) {
        if (screen->isVisible())
            return screen;
    }
    return nullptr;
}

// Opens the drawer with the menu button and picks "Bán hàng"; true once the selling screen
// it replaces is deleted.
[[nodiscard]] inline bool pickSellingAgainFromTheDrawer(QWidget* window)
{
    QPointer<TablePosScreen> on = shownSellingScreen(window);
    auto* menu = tour::shownWidget<QToolButton>(QStringLiteral("appBarLeadingButton"));
    if (!on || !menu)
        return false;
    QTest::mouseClick(menu, Qt::LeftButton);
    auto* sales = tour::shownWidget<QAbstractButton>(QStringLiteral("drawerEntrySales"));
    if (!sales)
        return false;
    QTest::mouseClick(sales, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !on; }, 10000))
        return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

}  // namespace brix::testing
