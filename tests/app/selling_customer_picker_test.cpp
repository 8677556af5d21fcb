/*
 * Opens the picker dialog on a bare host window over a signed-in office, fills in the creation
 * form, saves, and checks both the POST the server recorded and the row that appears. The form
 * reaches the picker through a provider override handed to the office at start. The office's
 * container and server are used between init() and cleanup(), which start and stop it around the
 * test. The picker's outcome comes back in a future that the test holds open until its last step.
 */
#include "core/account/session_providers.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

template <class F>
bool pickerWaitFor(F done)
{
    // qWaitFor runs the event loop between polls and calls the predicate repeatedly, so a
    // predicate may look a widget up and store it for the caller. After 5 seconds the result is
    // false, which callers must check.
    return QTest::qWaitFor([&] { return done(); }, 5000);
}

// Clicks a field through its window, then types into what has the focus (Vietnamese
// letters included, which QTest's key table refuses).
void typeInto(QWidget* field, const QString& text)
{
    // A failed QVERIFY returns from this helper alone: the test is marked failed, but the caller
    // carries on with its next line.
    QVERIFY(brix::testing::clickAndType(field, text));
}

}  // namespace

// The selling screens' customer picker creates a customer with the customers screens' form,
// registered as the application does, and lists it.
class SellingCustomerPickerTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

private slots:
    void init()
    {
        QVERIFY(office.start({posCustomerCreateFormProvider.overrideWithValue(customerCreateFormForSelling())}));
        AccountConfigUpdate values;
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = SignedInOwnerBackOffice::kLocationId;
        values.userType = QStringLiteral("1");
        // Waits for the save, so the account's location and user type are stored before the picker
        // is opened.
        brix::testing::wait(office.container->read(sessionManagerProvider)
                                ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
    }
    void cleanup() { office.stop(); }

    void addCustomerOpensTheCustomersForm()
    {
        QWidget host;
        host.resize(1366, 800);
        host.show();
        FakeClock clock;
        // The call returns with the dialog still open, so the test can click in it and collect the
        // result at the end.
        auto showing = showTablePosCustomerPicker(&host, std::nullopt, tablePosCustomerDirectory(*office.container), &clock);
        TablePosCustomerPickerDialog* picker = nullptr;
        QVERIFY(pickerWaitFor([&] {
            picker = host.findChild<TablePosCustomerPickerDialog*>(QStringLiteral("tablePosCustomerPickerDialog"));
            // Rows are awaited too, because the count taken next is the base for the check after
            // saving.
            return picker && picker->isVisible() && !picker->rows().isEmpty();
        }));
        const int before = int(picker->rows().size());
        auto* add = picker->findChild<QAbstractButton*>(QStringLiteral("customerPickerAdd"));
        QVERIFY(add && add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        QWidget* form = nullptr;
        QVERIFY(pickerWaitFor([&] {
            form = picker->findChild<QWidget*>(QStringLiteral("customerCreateScreen"));
            return form && form->isVisible();
        }));
        typeInto(form->findChild<QLineEdit*>(QStringLiteral("customerCreateName")), QStringLiteral("Võ Minh Khôi"));
        typeInto(form->findChild<QLineEdit*>(QStringLiteral("customerCreatePhone")), QStringLiteral("0977123456"));
        office.server->clearRequests();
        // The form takes "Lưu" once the customer groups have loaded.
        auto* save = form->findChild<QAbstractButton*>(QStringLiteral("customerCreateSave"));
        QVERIFY(pickerWaitFor([&] { return save->isEnabled(); }));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(pickerWaitFor([&] { return int(picker->rows().size()) == before + 1; }));
        const auto creates = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer"));
        QCOMPARE(creates.size(), 1);
        // A missing name reads as an empty string and fails the comparison.
        QCOMPARE(QString::fromStdString(creates.first().jsonBody().value("customer_full_name", std::string())),
                 QStringLiteral("Võ Minh Khôi"));
        bool listed = false;
        for (const CustomerDirectoryRow& row : picker->rows())
            listed = listed || row.fullName == QStringLiteral("Võ Minh Khôi");
        QVERIFY(listed);
        // Listed, not chosen: the picker stays open.
        QVERIFY(picker->isVisible());
        QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("customerPickerBack")), Qt::LeftButton);
        // Going back must complete the future without a customer, even though one was just
        // created.
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }
};

BRIX_TEST_CLASS(SellingCustomerPickerTest)
#include "selling_customer_picker_test.moc"
