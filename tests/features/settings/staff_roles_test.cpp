/*
 * Drives a check list of staff roles as a widget, through its child boxes, labels and one signal.
 * One test reads the boxes in their order and then swaps the language on the same list. The other
 * passes in a set of role ids, toggles boxes by mouse and keyboard, and passes in a second set.
 * Boxes are looked up by role id, so the checks after the first don't depend on position.
 */
#include "features/settings/presentation/staff/staff_role_check_list.h"
#include "test_registry.h"
#include "typing.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace brix;

class StaffRolesTest : public QObject {
    Q_OBJECT

private slots:
    void theCheckListOffersFiveRolesInItsOrder()
    {
        StaffBoRoleCheckboxes list;
        QStringList shown;
        // The boxes come in child order, so the expected ids 3, 8, 1, 4, 5 pin the order in the
        // widget and not a numeric one.
        for (QCheckBox* box : list.findChildren<QCheckBox*>())
            shown << box->objectName() + QLatin1Char('=') + box->text();
        QCOMPARE(shown, QStringList({"staffRole_3=Nhân viên kho", "staffRole_8=Nhân viên thu ngân",
                                     "staffRole_1=Nhân viên bán hàng", "staffRole_4=Kế toán cửa hàng",
                                     "staffRole_5=Quản lý cửa hàng"}));
        QVERIFY(list.findChild<QLabel*>(QStringLiteral("staffRolesHeader"))->text().startsWith(QStringLiteral("Phân quyền")));
        list.retranslate(lookupAppLocalizations({QStringLiteral("en"), {}}));
        QCOMPARE(list.box(3)->text(), QStringLiteral("Warehouse staff"));
        QCOMPARE(list.box(8)->text(), QStringLiteral("Cashier"));
        QCOMPARE(list.box(1)->text(), QStringLiteral("Sales staff"));
        QCOMPARE(list.box(4)->text(), QStringLiteral("Store accountant"));
        QCOMPARE(list.box(5)->text(), QStringLiteral("Store manager"));
        QVERIFY(list.findChild<QLabel*>(QStringLiteral("staffRolesHeader"))->text().contains(QStringLiteral("Roles")));
        // Id 2 is not among the five offered, so it has no label.
        QCOMPARE(StaffBoRoleCheckboxes::labelFor(2, AppLocalizations::of()), QString());
    }

    void theListShowsThePagesSetAndReportsToggles()
    {
        StaffBoRoleCheckboxes list;
        list.resize(360, 400);
        list.show();
        // An id that is not offered ticks nothing.
        list.setSelected({2, 8});
        QVERIFY(list.box(8)->isChecked());
        for (const qint64 id : {3, 1, 4, 5})
            QVERIFY(!list.box(id)->isChecked());
        // The spy starts after setSelected, so the counts below cover user input only.
        QSignalSpy toggled(&list, &StaffBoRoleCheckboxes::roleToggled);
        QTest::mouseClick(list.box(5), Qt::LeftButton);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toLongLong(), qint64(5));
        QCOMPARE(toggled.at(0).at(1).toBool(), true);
        // Box 8 was ticked by setSelected, so Space unticks it and the signal carries false, the
        // state after the toggle.
        QVERIFY(brix::testing::tabInto(list.box(8)));
        brix::testing::typeKey(Qt::Key_Space);
        QCOMPARE(toggled.count(), 2);
        QCOMPARE(toggled.at(1).at(0).toLongLong(), qint64(8));
        QCOMPARE(toggled.at(1).at(1).toBool(), false);
        // The page's set decides what stays ticked.
        list.setSelected({2});
        // The click had ticked box 5, so finding it clear shows that setSelected replaces the
        // ticks and doesn't add to them.
        QVERIFY(!list.box(5)->isChecked());
        QVERIFY(!list.box(8)->isChecked());
    }
};

BRIX_TEST_CLASS(StaffRolesTest)

#include "staff_roles_test.moc"
