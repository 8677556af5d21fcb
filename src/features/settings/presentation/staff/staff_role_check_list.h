#pragma once

#include "localization/app_localizations.h"

#include <QList>
#include <QWidget>

#include <set>

class QCheckBox;
class QLabel;

namespace brix {

// The back-office roles a staff member can be given here, in the order they are shown:
// warehouse (3), cashier (8), sales (1), accountant (4), store manager (5).
const QList<qint64>& staffOfferedRoleIds();

// The check list of the offered roles under the heading "Phân quyền *". It keeps no
// selection of its own: the page owns the set, changes it on roleToggled and hands it back
// with setSelected. An id that is not offered gets a row of its own below the offered ones
// ("Quyền khác (mã 2)") once it is selected, so a record's role is seen and can be cleared.
// Children: "staffRolesHeader", "staffRole_<id>" check boxes.
class StaffBoRoleCheckboxes : public QWidget {
    Q_OBJECT
public:
    explicit StaffBoRoleCheckboxes(QWidget* parent = nullptr);

    // The role's name in the active language; empty for a role that is not offered.
    static QString labelFor(qint64 roleId, const AppLocalizations& l10n);

    void setSelected(const std::set<qint64>& selected);
    void retranslate(const AppLocalizations& l10n);
    QCheckBox* box(qint64 roleId) const;

signals:
    void roleToggled(qint64 roleId, bool checked);

private:
    void applyTheme();
    QCheckBox* addBox(qint64 roleId);

    QLabel* m_header;
    QList<QCheckBox*> m_boxes;
    QString m_headerText;
};

}  // namespace brix
