#pragma once

#include "features/settings/presentation/staff/staff_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class AreaTableHeader;
class StaffBoRoleCheckboxes;
class StaffFieldTile;

// "/home/settings/staff/new": the new staff member's name, phone (also the sign-in name),
// optional e-mail, password and roles; "Lưu" (or Enter in a field) checks and creates.
// Object names: "staffNewScreen", "staffNewName…", "staffNewPhone…", "staffNewEmail…",
// "staffNewPassword…" (Row, Label, Field), "staffRoles" and "staffRole_<id>", and the
// header's "staffNewBackButton", "staffNewTitle", "staffNewSaveButton", "staffNewSaveProgress".
class StaffNewScreen : public QWidget, private StaffPageView {
    Q_OBJECT
public:
    StaffNewScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ~StaffNewScreen() override;

    StaffNewController& controller() { return *m_controller; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void save();
    void showMessage(const QString& text) override;
    void closePage() override;

    QPointer<Router> m_router;
    StaffNewController* m_controller;
    ProviderConsumer m_consumer;
    AreaTableHeader* m_header;
    StaffFieldTile* m_name;
    StaffFieldTile* m_phone;
    StaffFieldTile* m_email;
    StaffFieldTile* m_password;
    StaffBoRoleCheckboxes* m_roles;
};

}  // namespace brix
