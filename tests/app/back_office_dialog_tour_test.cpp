// Every dialog and sheet that loads from the back office, opened over the whole application
// while the back office fails those loads in each way: the dialog says the kind of failure,
// never an empty list or developer words in its place.

#include "back_office_tour_support.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/products/presentation/product_forms/product_create_screen.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/sales_history/presentation/screens/invoice_detail_screen.h"
#include "features/settings/presentation/printers/label_print_product_picker.h"
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"
#include "platform/async/detach.h"
#include "sales/providers/repository_providers.h"
#include "test_registry.h"

#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

using namespace brix;
namespace tour = brix::testing::tour;

namespace {

using namespace std::chrono_literals;

// A photo of a menu, as the import is handed it.
PickedMenuImage menuPhoto()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return PickedMenuImage{QString(), QStringLiteral("menu.png"), QStringLiteral("image/png"), png};
}

// What the dialogs open with, read from the back office before it fails.
struct DialogRecords {
    ProductDto product;
};

struct TourDialog {
    const char* name;
    const char* objectName;  // the dialog's, found under the window to close it
    std::function<QCoro::Task<>(tour::TourApp&, const DialogRecords&)> open;
    // What it shows instead of the kind's short text with "Thử lại", when it has its own.
    QString ownFailureText = {};
    // A form: its empty fields show their defaults ("0" for a price) beside the failure.
    bool form = false;
};

// Every dialog and sheet that loads from the back office when it opens. The dialogs a screen
// opens after loading for them are on the screens' tour.
const std::vector<TourDialog>& tourDialogs()
{
    static const std::vector<TourDialog> dialogs{
        {"product creation", "productCreateScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showProductCreateScreen(run.app.get(), *run.office->container,
                                                       std::make_shared<tour::NoFileDialog>()));
         },
         {},
         true},
        {"product edit", "productEditScreen",
         [](tour::TourApp& run, const DialogRecords& records) {
             return tour::awaitShown(showProductEditScreen(run.app.get(), *run.office->container, records.product,
                                                     std::make_shared<tour::NoFileDialog>()));
         }},
        {"menu photo import", "menuImportScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showProductMenuImageImportScreen(run.app.get(), *run.office->container, {menuPhoto()}));
         },
         // Said at once, and the units are asked for again when the photos are analysed.
         QStringLiteral("Không tải được đơn vị sản phẩm.")},
        {"customer creation", "customerCreateScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showCustomerCreateScreen(run.app.get(), *run.office->container, [] {}));
         }},
        {"invoice detail", "invoiceDetailScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return sales_history::showInvoiceDetailScreen(run.app.get(), *run.office->container, run.app->router(),
                                                           QStringLiteral("1"), 1, QStringLiteral("1"));
         }},
        {"label print product picker", "labelProductPicker",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showLabelPrintProductPicker(run.app.get(), *run.office->container, {}));
         }},
        {"topping applied product picker", "toppingProductPicker",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showToppingAppliedProductPicker(run.app.get(), *run.office->container, {}));
         }},
        {"selling customer picker", "tablePosCustomerPickerDialog",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showTablePosCustomerPicker(run.app.get(), std::nullopt,
                                                          tablePosCustomerDirectory(*run.office->container)));
         }},
    };
    return dialogs;
}

// The shown widget of that object name in the application's windows, or null.
QWidget* shownDialog(const char* objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == QLatin1String(objectName))
            return top;
        for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(objectName)))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// Esc on the dialog, as a person leaves it.
bool leave(const char* objectName)
{
    for (int i = 0; i < 3; ++i) {
        QWidget* dialog = shownDialog(objectName);
        if (!dialog)
            return true;
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog, Qt::Key_Escape);
        testing::settle();
        if (auto* box = qobject_cast<QDialog*>(shownDialog(objectName)); box && i == 2)
            box->reject();
    }
    testing::settle();
    return !shownDialog(objectName);
}

}  // namespace

class BackOfficeDialogTourTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tour::TourApp> m_failing;
    int m_failingKind = -1;
    DialogRecords m_records;

    static std::chrono::milliseconds clientTimeoutFor(int failure)
    {
        return failure == tour::kTimeOutCase ? tour::kTourTimeout : tour::kGenerousTimeout;
    }

    // Shared by the rows of one kind: signed in, synchronised, the records the dialogs open
    // with read, then every request failing that way.
    tour::TourApp* failingApp(int failure)
    {
        if (m_failingKind == failure)
            return m_failing.get();
        m_failing.reset();
        m_failingKind = -1;
        auto run = std::make_unique<tour::TourApp>(true, tour::kGenerousTimeout);
        if (!run->startSynchronised(tour::kGenerousTimeout))
            return nullptr;
        const auto products = run->office->container->read(productRemoteDataSourceProvider);
        const auto found =
            testing::wait(products->searchProductsCatalog(QStringLiteral("1"), 1001, 1, QStringLiteral("Bạc xỉu")));
        if (found.isEmpty())
            return nullptr;
        m_records.product = found.first();
        if (clientTimeoutFor(failure) != run->timeout) {
            run->timeout = clientTimeoutFor(failure);
            run->office->container->invalidate(apiClientRegistryProvider);
            testing::settle();
        }
        if (tour::isShapeKind(failure))
            run->stopSynchronisation();
        run->office->server->fail(tour::tourFailure(failure, run->timeout), testing::FakeBackOffice::Always);
        m_failing = std::move(run);
        m_failingKind = failure;
        return m_failing.get();
    }

private slots:
    void cleanupTestCase() { m_failing.reset(); }

    // Each dialog, every request failing in each way, says the failure as a failure.
    void everyDialogSaysAFailedLoad_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("failure");
        for (int f = 0; f < tour::kTourKindCount; ++f)
            for (int d = 0; d < int(tourDialogs().size()); ++d)
                QTest::newRow(qPrintable(tour::tourKindName(f) + QStringLiteral(": ") +
                                         QString::fromLatin1(tourDialogs()[d].name)))
                    << d << f;
    }
    void everyDialogSaysAFailedLoad()
    {
        QFETCH(int, dialog);
        QFETCH(int, failure);
        const TourDialog& stop = tourDialogs()[dialog];
        tour::TourApp* run = failingApp(failure);
        QVERIFY(run);
        run->go(tour::kQuietPage);
        tour::reshapedAnswers() = 0;
        async::detach(stop.open(*run, m_records), QStringLiteral("dialog tour"));
        QVERIFY2(QTest::qWaitFor([&] { return shownDialog(stop.objectName) != nullptr; }, 5000), "it does not open");

        const auto shown = [&] {
            return tour::brokenRules(tour::windowTexts(), failure, stop.ownFailureText, stop.form).isEmpty();
        };
        // An answer of another shape reaches only a screen whose answers hold a list of records.
        if (tour::isShapeKind(failure) && !QTest::qWaitFor(shown, 1500) && tour::reshapedAnswers() == 0) {
            QVERIFY2(leave(stop.objectName), "Esc does not close it");
            QSKIP("its answers hold no list of records");
        }
        const auto late = (failure == tour::kTimeOutCase ? run->timeout * 3 : 0ms) + 15s;
        (void)QTest::qWaitFor(shown, int(late.count()));
        QTest::qWait(100);
        const QStringList texts = tour::windowTexts();
        const QStringList broken = tour::brokenRules(texts, failure, stop.ownFailureText, stop.form);
        const bool left = leave(stop.objectName);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; ")) + QStringLiteral("\n  shown: ") +
                                              texts.join(QStringLiteral(" | "))));
        QVERIFY2(left, "Esc does not close it");
    }
};

BRIX_TEST_CLASS(BackOfficeDialogTourTest)
#include "back_office_dialog_tour_test.moc"
