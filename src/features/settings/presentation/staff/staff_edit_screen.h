#pragma once

#include "features/settings/presentation/staff/staff_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace brix {

class AreaTableHeader;
class ProgressRing;
class StaffBoRoleCheckboxes;
class StaffCard;
class StaffFieldTile;
class StaffStateStack;

// "/home/settings/staff/<userId>": one user of the store read from the back office. A staff
// member's name, e-mail and roles are edited and saved; the phone (the sign-in name) is
// read-only; the owner's record is shown read-only. The owner deletes a staff member of
// the current store after a confirmation. Object names: "staffEditScreen",
// "staffEditName…", "staffEditPhone…", "staffEditEmail…" (Row, Label, Field),
// "staffEditRolesCard", "staffRoles", "staffEditDelete", "staffEditDeleteProgress",
// "staffEditBody" with its states, "staffDeleteDialog…", and the header's
// "staffEditBackButton", "staffEditTitle", "staffEditSaveButton", "staffEditSaveProgress".
class StaffEditScreen : public QWidget, private StaffEditView {
    Q_OBJECT
public:
    StaffEditScreen(ProviderContainer& container, Router* router, QString userId, std::optional<Json> listRow,
                    QWidget* parent = nullptr);
    ~StaffEditScreen() override;

    StaffEditController& controller() { return *m_controller; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void save();
    void showMessage(const QString& text) override;
    void closePage() override;
    void fillFields(const QString& fullName, const QString& phone, const QString& email) override;
    QCoro::Task<bool> confirmDelete() override;

    QPointer<Router> m_router;
    StaffEditController* m_controller;
    ProviderConsumer m_consumer;
    AreaTableHeader* m_header;
    StaffStateStack* m_body;
    StaffFieldTile* m_name;
    StaffFieldTile* m_phone;
    StaffFieldTile* m_email;
    StaffCard* m_rolesCard;
    StaffBoRoleCheckboxes* m_roles;
    StaffCard* m_deleteCard;
    QPushButton* m_delete;
    ProgressRing* m_deleteRing;
};

}  // namespace brix
