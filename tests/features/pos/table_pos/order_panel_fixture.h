#pragma once

// The selling controller over an in-memory scope against the fake back office, and the
// order panel on it in a window of its own: what the tests of the panel's totals, actions
// and printing set up alike. A test class derives from it beside QObject.

#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/time/fake_clock.h"
#include "sales/providers/sales_data_providers.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "task_wait.h"

#include <QHBoxLayout>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace brix::testing {

class OrderPanelFixture {
protected:
    SignedInOwnerBackOffice office;
    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<InMemoryTablePosScope> scope;
    ScriptedTablePosFeedback feedback;
    ScriptedTablePosNavigation navigation;
    ScriptedTablePosDialogs dialogs;
    bool tablesOn = true;
    std::unique_ptr<TablePosScreenController> controller;
    std::unique_ptr<QWidget> window;
    OrderSummaryPanel* panel = nullptr;

    template <class T>
    auto run(QCoro::Task<T> task)
    {
        return wait(std::move(task));
    }

    // The owner's store chosen, with what the case adds in `values` (the store's name and
    // number, the system parameters).
    void chooseStore(AccountConfigUpdate values)
    {
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = SignedInOwnerBackOffice::kLocationId;
        values.userType = QStringLiteral("1");
        run(office.container->read(sessionManagerProvider)->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
    }

    // A controller on an empty scope, its clock at 9:30 on 15 December 2026 (UTC); `more`
    // adds what the case needs to its dependencies.
    void makeController(const std::function<void(TablePosScreenDependencies&)>& more = {})
    {
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        scope = std::make_shared<InMemoryTablePosScope>();
        feedback = {};
        navigation = {};
        dialogs = {};
        tablesOn = true;
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.scope = scope;
        deps.discounts = std::make_shared<FixedTablePosDiscounts>();
        deps.tableManagementEnabled = [this] { return tablesOn; };
        deps.clock = clock.get();
        deps.openOfflineModule = false;
        if (more)
            more(deps);
        // The signed-in account's sale worker, as the application starts it: it deletes the
        // orders the panel's sales pay.
        office.container->read(saleWorkerProvider);
        controller = std::make_unique<TablePosScreenController>(
            deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, nullptr});
    }

    // The panel at the right of a window of `size`; a phone shows it in its order sheet, the
    // window's whole width. Shown by the caller.
    void placePanel(QSize size)
    {
        if (size.width() < 600) {
            auto sheet = std::make_unique<TablePosPhoneOrderSheet>(*controller, nullptr);
            panel = sheet->panel();
            window = std::move(sheet);
        } else {
            window = std::make_unique<QWidget>();
            auto* row = new QHBoxLayout(window.get());
            row->setContentsMargins(0, 0, 0, 0);
            row->addStretch(1);
            panel = new OrderSummaryPanel(*controller, window.get());
            row->addWidget(panel);
        }
        window->resize(size);
    }

    void closePanel()
    {
        window.reset();
        panel = nullptr;
        controller.reset();
        settleAndDelete();
        office.stop();
        applyTablePosTheme(QString());
    }
};

}  // namespace brix::testing
