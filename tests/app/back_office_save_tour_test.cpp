// Every screen that saves to the back office, typed into and saved in the whole application
// as a person does while the back office fails the save in each way (and answers a bare {}):
// the screen says the failure and keeps what was typed.

#include "back_office_tour_support.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "platform/async/detach.h"
#include "sales/providers/repository_providers.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

using namespace brix;
namespace tour = brix::testing::tour;

namespace {

using namespace std::chrono_literals;

// The kinds of a failed save: the seven of a failed load, then a bare {} answered with 200,
// which says nothing of the save being stored.
constexpr int kBareObjectCase = testing::kLoadFailureCaseCount;
constexpr int kSaveKindCount = testing::kLoadFailureCaseCount + 1;

QString saveKindName(int kind)
{
    return kind == kBareObjectCase ? QStringLiteral("bare {} with 200") : testing::loadFailureCaseName(kind);
}

// What a failed save says: the back office's own reason when it gave one, else the kind's text.
QString saveKindMessage(int kind)
{
    return kind == kBareObjectCase ? testing::loadFailureCaseMessage(2) : testing::actionFailureCaseMessage(kind);
}

testing::Failure saveFailure(int kind, std::chrono::milliseconds clientTimeout)
{
    if (kind == kBareObjectCase)
        return testing::Failure::body(Json::object());
    return testing::loadFailureCase(kind, clientTimeout).failure;
}

// The shown widget of that object name in the application's windows, or null.
template <class W = QWidget>
W* shownWidget(const QString& objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (W* w : top->findChildren<W*>(objectName))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// The last shown button with this text (a dialog's over the page's), or null.
QAbstractButton* shownButton(const QString& text)
{
    QAbstractButton* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text().trimmed() == text)
                found = button;
    }
    return found;
}

// The first shown field that takes typing under the widget of that object name (the
// window when empty).
QLineEdit* firstField(const QString& under)
{
    QList<QLineEdit*> fields;
    if (under.isEmpty()) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                fields << top->findChildren<QLineEdit*>();
    } else if (QWidget* root = shownWidget(under)) {
        fields = root->findChildren<QLineEdit*>();
    }
    for (QLineEdit* field : fields)
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly())
            return field;
    return nullptr;
}

// A screen that saves: where a person reaches it, what opens its form there, the field typed
// into and the button that saves.
struct SaveStop {
    const char* name;
    QString location;
    QString typed;
    QString field = {};         // its object name; empty: the first field under `form`
    QString form = {};          // the form's object name; empty: the window
    QString save = QStringLiteral("Lưu");  // the button's text
    // Opens the form on the screen shown (a dialog, a sheet); none: the screen is the form.
    std::function<bool(tour::TourApp&)> open = {};
    // Fields the save needs filled as well (object name, text).
    QList<QPair<QString, QString>> alsoTyped = {};
    // The button of the question the save asks first ("Xác nhận").
    QString confirm = {};
    // Why the tour does not fill its form yet; empty: it does.
    const char* notDriven = nullptr;
};

constexpr const char* kFormNotFilled = "the tour does not fill all its form needs yet";

// Every route and dialog that saves to the back office. A route that shows "Lưu" and is not
// here fails everyRouteThatSavesIsToured.
const std::vector<SaveStop>& saveStops()
{
    static const std::vector<SaveStop> stops{
        {"area", QStringLiteral("/home/settings/table-management/areas/1"), QStringLiteral("Tầng lửng")},
        {"table", QStringLiteral("/home/settings/table-management/all-tables/1"), QStringLiteral("Bàn 199")},
        {"topping", QStringLiteral("/products/toppings/T1"), QStringLiteral("Trân châu đen")},
        {"discount", QStringLiteral("/products/discounts/D1"), QStringLiteral("Giảm thứ Hai"),
         QStringLiteral("discountEditName")},
        {"customer", QStringLiteral("/customers/all/KH001/edit"), QStringLiteral("Lê Văn Anh"), {}, {},
         QStringLiteral("customerEditSave"), {}, {}, {}, kFormNotFilled},
        {"customer group", QStringLiteral("/customers/groups/2/edit"), QStringLiteral("Nhóm Vàng")},
        {"new customer group", QStringLiteral("/customers/groups/new"), QStringLiteral("Nhóm Kim Cương")},
        {"staff", QStringLiteral("/home/settings/staff/2"), QStringLiteral("Trần Thu Ngân")},
        {"store information", QStringLiteral("/home/settings/store-info"), QStringLiteral("Brix Coffee Lê Lợi 2")},
        {"tax", QStringLiteral("/home/settings/tax-management"), QStringLiteral("8"),
         QStringLiteral("taxManagementRateField"), {}, QStringLiteral("Lưu"), {}, {}, QStringLiteral("Xác nhận"),
         kFormNotFilled},
        {"new staff", QStringLiteral("/home/settings/staff/new"), QStringLiteral("Phan Văn Mới"), {}, {},
         QStringLiteral("Lưu"), {}, {}, {}, kFormNotFilled},
        {"label printer", QStringLiteral("/home/settings/print-label/add-printer"), QStringLiteral("Máy in tem quầy"),
         {}, {}, QStringLiteral("Lưu"), {}, {}, {}, kFormNotFilled},
        {"password", QStringLiteral("/home/settings/login-account/change-password"), QStringLiteral("demo123"), {},
         {}, QStringLiteral("Lưu"),
         [](tour::TourApp&) {
             // The new password twice; the current one is the field typed into.
             QList<QLineEdit*> fields;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (top->isVisible())
                     for (QLineEdit* field : top->findChildren<QLineEdit*>())
                         if (field->isVisible() && field->isEnabled())
                             fields << field;
             if (fields.size() < 3)
                 return false;
             return testing::clickAndType(fields[1], QStringLiteral("Moi12345"))
                    && testing::clickAndType(fields[2], QStringLiteral("Moi12345"));
         }},
        {"login account", QStringLiteral("/home/settings/login-account"), QStringLiteral("Nguyễn Minh Chủ Quán")},
        {"favourite menu", QStringLiteral("/home/settings/store-setup/menu-config"), QStringLiteral("Món mùa hè"),
         QStringLiteral("menuNameField"), {}, QStringLiteral("Lưu"),
         [](tour::TourApp&) {
             auto* add = shownWidget<QAbstractButton>(QStringLiteral("storeMenuAdd"));
             if (!add && !QTest::qWaitFor([&] { return (add = shownWidget<QAbstractButton>(QStringLiteral("storeMenuAdd"))); }, 10000))
                 return false;
             QTest::mouseClick(add, Qt::LeftButton);
             return QTest::qWaitFor([] { return shownWidget(QStringLiteral("menuNameField")) != nullptr; }, 5000);
         }},
        {"product", tour::kQuietPage, QStringLiteral("Bạc xỉu đá"), {}, QStringLiteral("productEditScreen"),
         QStringLiteral("productEditSave"),
         [](tour::TourApp& run) {
             const auto products = run.office->container->read(productRemoteDataSourceProvider);
             const auto found = testing::wait(
                 products->searchProductsCatalog(QStringLiteral("1"), 1001, 1, QStringLiteral("Bạc xỉu")));
             if (found.isEmpty())
                 return false;
             async::detach(tour::awaitShown(showProductEditScreen(run.app.get(), *run.office->container, found.first(),
                                                            std::make_shared<tour::NoFileDialog>())),
                           QStringLiteral("save tour: product"));
             return QTest::qWaitFor([] { return shownWidget(QStringLiteral("productEditScreen")) != nullptr; }, 5000);
         },
         {{QStringLiteral("priceRowSizeName_1"), QStringLiteral("Vừa")}}, {}, kFormNotFilled},
    };
    return stops;
}

// Known faults of saves, expected to fail until mended.
const std::vector<tour::KnownFault> knownSaveFaults{};

// Whether the failure of `kind` is said on the windows.
bool saveFailureSaid(int kind)
{
    const QString message = saveKindMessage(kind);
    for (const QString& text : tour::windowTexts())
        if (text.contains(message))
            return true;
    return false;
}

// Leaves the dialogs open after a stop, as Esc would.
void closeDialogs()
{
    for (int round = 0; round < 3; ++round) {
        bool any = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QDialog* dialog : top->findChildren<QDialog*>())
                if (dialog->isVisible()) {
                    dialog->reject();
                    any = true;
                }
        }
        if (QWidget* form = shownWidget(QStringLiteral("productEditScreen"))) {
            QTest::keyClick(form, Qt::Key_Escape);
            any = true;
        }
        testing::settle();
        if (!any)
            return;
    }
}

}  // namespace

class BackOfficeSaveTourTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tour::TourApp> m_app;
    int m_appKind = -1;

    // The form loads before the save fails: long enough for a loaded machine to answer it.
    static std::chrono::milliseconds clientTimeoutFor(int kind)
    {
        return kind == tour::kTimeOutCase ? 2 * tour::kTourTimeout : tour::kGenerousTimeout;
    }

    // Shared by the rows of one kind (they come in a row): signed in and synchronised; the
    // back office fails only once the form is typed into.
    tour::TourApp* appFor(int kind)
    {
        if (m_appKind == kind)
            return m_app.get();
        m_app.reset();
        m_appKind = -1;
        auto run = std::make_unique<tour::TourApp>(true, tour::kGenerousTimeout);
        if (!run->startSynchronised(clientTimeoutFor(kind)))
            return nullptr;
        m_app = std::move(run);
        m_appKind = kind;
        return m_app.get();
    }

private slots:
    void cleanupTestCase() { m_app.reset(); }

    // Each screen that saves, the save failing in each way, says it and keeps what was typed.
    void everySaveSaysItsFailure_data()
    {
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("kind");
        for (int k = 0; k < kSaveKindCount; ++k)
            for (int s = 0; s < int(saveStops().size()); ++s)
                QTest::newRow(qPrintable(saveKindName(k) + QStringLiteral(": ") + QString::fromLatin1(saveStops()[s].name)))
                    << s << k;
    }
    void everySaveSaysItsFailure()
    {
        QFETCH(int, stop);
        QFETCH(int, kind);
        const SaveStop& at = saveStops()[stop];
        if (at.notDriven)
            QSKIP(at.notDriven);
        tour::TourApp* run = appFor(kind);
        QVERIFY(run);
        testing::FakeBackOffice& server = *run->office->server;
        server.clearFailures();
        run->go(tour::kQuietPage);
        run->go(at.location);
        if (at.open)
            QVERIFY2(at.open(*run), "its form does not open");
        QPointer<QLineEdit> field;
        const auto ready = [&] {
            field = at.field.isEmpty() ? firstField(at.form) : shownWidget<QLineEdit>(at.field);
            return field && field->isEnabled();
        };
        QVERIFY2(QTest::qWaitFor(ready, 15000), "no field to type into");
        QVERIFY(testing::clickAndType(field, at.typed));
        for (const auto& [name, text] : at.alsoTyped) {
            auto* also = shownWidget<QLineEdit>(name);
            QVERIFY2(also, qPrintable(name));
            QVERIFY(testing::clickAndType(also, text));
        }
        // A save named by its object name (a dialog's over a page's "Lưu") or by its text.
        QAbstractButton* save = at.save.front().isLower() ? shownWidget<QAbstractButton>(at.save) : shownButton(at.save);
        QVERIFY2(save, qPrintable(QStringLiteral("no \"%1\"").arg(at.save)));
        QVERIFY2(QTest::qWaitFor([&] { return save->isEnabled(); }, 5000), "its save stays disabled");

        // The messages of the stop before go, so that only this save's can be read.
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* bar : top->findChildren<QWidget*>())
                if (bar->inherits("brix::SnackBar"))
                    bar->hide();
        server.clearRequests();
        server.fail(saveFailure(kind, run->timeout), testing::FakeBackOffice::Always);
        QTest::mouseClick(save, Qt::LeftButton);
        if (!at.confirm.isEmpty()) {
            QAbstractButton* yes = nullptr;
            QVERIFY2(QTest::qWaitFor([&] { return (yes = shownButton(at.confirm)); }, 5000), "no question asked");
            QTest::mouseClick(yes, Qt::LeftButton);
        }
        const tour::KnownFault* known = tour::knownFault(knownSaveFaults, QString::fromLatin1(at.name), kind);
        // A known fault is given less time: it is expected not to show.
        const auto late = (kind == tour::kTimeOutCase ? run->timeout * 3 : 0ms) + (known ? 3s : 15s);
        const bool said = QTest::qWaitFor([&] { return saveFailureSaid(kind); }, int(late.count()));
        const QStringList texts = tour::windowTexts();
        const bool kept = field && field->isVisible() && field->text() == at.typed;
        // What the save asks first (a check, a read) fails as well: that is the save failing.
        int writes = 0;
        for (const testing::RecordedRequest& request : server.requests())
            writes += tour::isSynchronisation(request) ? 0 : 1;
        server.clearFailures();
        closeDialogs();
        QVERIFY2(writes > 0, qPrintable(QStringLiteral("nothing was sent to the back office from %1\n  shown: %2")
                                            .arg(field ? field->objectName() : QString(), texts.join(QStringLiteral(" | ")))));
        if (known && !said)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(said, qPrintable(QStringLiteral("no \"%1\"\n  shown: %2")
                                      .arg(saveKindMessage(kind), texts.join(QStringLiteral(" | ")))));
        if (known && !kept)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(kept, qPrintable(QStringLiteral("\"%1\" is not kept").arg(at.typed)));
    }

    // A location of the route table that shows "Lưu" is on the tour of saves.
    void everyRouteThatSavesIsToured()
    {
        m_app.reset();
        m_appKind = -1;
        QSet<QString> toured;
        for (const SaveStop& stop : saveStops())
            toured << stop.location;
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        const QStringList locations = tour::everyLocation(appRoutes(*run.office->container));
        QStringList untoured;
        for (const QString& location : locations) {
            if (toured.contains(location) || location == QStringLiteral("/login"))
                continue;
            run.go(tour::kQuietPage);
            run.go(location);
            QTest::qWait(500);
            if (toured.contains(run.app->router()->location()))
                continue;  // sent on to a toured screen
            if (shownButton(QStringLiteral("Lưu")))
                untoured << location;
        }
        QVERIFY2(untoured.isEmpty(), qPrintable(QStringLiteral("saves and is not toured: ") + untoured.join(u' ')));
    }
};

BRIX_TEST_CLASS(BackOfficeSaveTourTest)
#include "back_office_save_tour_test.moc"
