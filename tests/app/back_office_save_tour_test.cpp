// Every screen that saves to the back office, typed into and saved in the whole application
// as a person does while the back office fails the save in each way (and answers a bare {}):
// the screen says the failure and keeps what was typed.

#include "back_office_tour_support.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/network_image_view.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/products/presentation/product_forms/product_create_screen.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "features/settings/presentation/menu_config/store_menu_chip_bar.h"
#include "features/toppings_discounts/presentation/widgets/discount_create_sheet.h"
#include "features/toppings_discounts/presentation/widgets/topping_create_sheet.h"
#include "platform/async/detach.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "sales/providers/repository_providers.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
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

using tour::shownWidget;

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

// Waits for the shown widget of that object name and clicks it.
bool clickShown(const QString& objectName)
{
    QAbstractButton* button = nullptr;
    if (!QTest::qWaitFor([&] { return (button = shownWidget<QAbstractButton>(objectName)) && button->isEnabled(); },
                         10000))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool waitShown(const QString& objectName)
{
    return QTest::qWaitFor([&] { return shownWidget(objectName) != nullptr; }, 10000);
}

// A write of the back office: its method and route.
using Write = QPair<QString, QString>;

// A screen that saves: where a person reaches it, what opens its form there, the field typed
// into and the button that saves.
struct SaveStop {
    const char* name;
    QString location;
    QString typed;
    QString field = {};         // its object name; empty: the first field under `form`
    QString form = {};          // the form's object name; empty: the window
    QString save = QStringLiteral("Lưu");  // the button's text, or its object name
    // Opens the form on the screen shown (a dialog, a sheet) and sets what is not typed (a
    // role ticked, a switch on); none: the screen is the form as it opens.
    std::function<bool(tour::TourApp&)> open = {};
    // Fields the save needs filled as well (object name, text).
    QList<QPair<QString, QString>> alsoTyped = {};
    // The button of the question the save asks first ("Xác nhận").
    QString confirm = {};
    // The field that shows the loaded record once the form is filled from it: typing waits
    // for it, so that the record does not overwrite what was typed.
    QString loadedField = {};
    // Kept on this device (printers): the back office's failures do not reach the save, which
    // is stored and closes the form while nothing is sent.
    bool onDevice = false;
    // Only these writes fail, the others taken: a save's later writes (a picture, the sizes),
    // sent once its first ones are stored. None: every request fails.
    QList<Write> failing = {};
    // What else was given (a picture picked, a size added) is still there after the failure.
    std::function<bool()> alsoKept = {};
};

// The product editor of the demo "Bạc xỉu" opened over the page, picking its pictures from `files`.
bool openProductEditor(tour::TourApp& run, std::shared_ptr<FileOpenDialog> files)
{
    const auto products = run.office->container->read(productRemoteDataSourceProvider);
    const auto found =
        testing::wait(products->searchProductsCatalog(QStringLiteral("1"), 1001, 1, QStringLiteral("Bạc xỉu")));
    if (found.isEmpty())
        return false;
    async::detach(tour::awaitShown(showProductEditScreen(run.app.get(), *run.office->container, found.first(),
                                                         std::move(files))),
                  QStringLiteral("save tour: product"));
    return waitShown(QStringLiteral("productEditScreen"));
}

// Whether the product form of that prefix ("productEdit") holds the picture picked.
bool productPictureKept(const QString& prefix)
{
    auto* name = shownWidget<QLabel>(prefix + QStringLiteral("ImageFileName"));
    return name && name->toolTip() == QLatin1String(tour::PictureFileDialog::kName);
}

// A click on the form's "Chọn ảnh", a picture picked in the file dialog.
bool pickProductPicture(const QString& prefix)
{
    return clickShown(prefix + QStringLiteral("PickImage"))
           && QTest::qWaitFor([&] { return productPictureKept(prefix); }, 5000);
}

QAbstractItemView* productSizes()
{
    return shownWidget<QAbstractItemView>(QStringLiteral("productSizeTable"));
}

// The first size's name and price, typed into their fields of a new product's size lines.
bool typeFirstProductSize()
{
    auto* sizes = productSizes();
    return sizes && testing::clickCellAndType(sizes, sizes->model()->index(0, 0), QStringLiteral("Vừa"))
           && testing::clickCellAndType(sizes, sizes->model()->index(0, 2), QStringLiteral("45000"));
}

// "Thêm giá" on the product form, and a new size typed into its new line.
bool addProductSize(const QString& prefix, const QString& sizeName, const QString& price)
{
    // The lines filled anew (once the product's sizes came) show after a turn of the loop.
    QAbstractItemView* sizes = nullptr;
    if (!QTest::qWaitFor([&] { return (sizes = productSizes()) && sizes->model()->rowCount() > 0; }, 5000))
        return false;
    const int rows = sizes->model()->rowCount();
    if (!clickShown(prefix + QStringLiteral("AddPrice")))
        return false;
    // "Thêm giá" opens the new line's name for typing; Enter keeps it, two steps right is its price.
    const QString name = QStringLiteral("priceRowSizeName_%1").arg(rows);
    if (!QTest::qWaitFor([&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name;
        }, 5000))
        return false;
    testing::typeOver(sizeName);
    testing::typeKey(Qt::Key_Return);
    QTest::qWait(0);
    testing::typeKey(Qt::Key_Right);
    testing::typeKey(Qt::Key_Right);
    testing::typeText(price);
    testing::typeKey(Qt::Key_Return);
    return QTest::qWaitFor([&] { return sizes->model()->index(rows, 0).data().toString() == sizeName
                                        && !sizes->model()->index(rows, 2).data().toString().isEmpty(); }, 5000);
}

// Whether the product form shows a size of that name.
bool productSizeShown(const QString& sizeName)
{
    auto* sizes = productSizes();
    for (int row = 0; sizes && row < sizes->model()->rowCount(); ++row)
        if (sizes->model()->index(row, 0).data().toString() == sizeName)
            return true;
    return false;
}

// The product editor saving, one of the writes it sends after the product's own failing.
SaveStop productEditWrite(const char* name, Write failing, std::function<bool()> also = {}, bool picture = false,
                          std::function<bool()> alsoKept = {})
{
    return {.name = name,
            .location = tour::kQuietPage,
            .typed = QStringLiteral("Bạc xỉu đá"),
            .form = QStringLiteral("productEditScreen"),
            .save = QStringLiteral("productEditSave"),
            .open =
                [also = std::move(also), picture](tour::TourApp& run) {
                    std::shared_ptr<FileOpenDialog> files;
                    if (picture)
                        files = std::make_shared<tour::PictureFileDialog>();
                    else
                        files = std::make_shared<tour::NoFileDialog>();
                    if (!openProductEditor(run, files))
                        return false;
                    // Its sizes, toppings and menus read: the later writes carry them, and the
                    // record read would replace what is typed before.
                    if (!QTest::qWaitFor([] { return shownWidget(QStringLiteral("productToppingList"))
                                                     && shownWidget(QStringLiteral("productMenuList")); }, 15000))
                        return false;
                    return (!picture || pickProductPicture(QStringLiteral("productEdit"))) && (!also || also());
                },
            .loadedField = QStringLiteral("productSizeTable"),
            .failing = {std::move(failing)},
            .alsoKept = picture ? std::function<bool()>([] { return productPictureKept(QStringLiteral("productEdit")); })
                                : std::move(alsoKept)};
}

// The store's logo shows the picture picked from a file, not one of the back office.
bool logoPicked()
{
    auto* logo = shownWidget<NetworkImageView>(QStringLiteral("storeInfoLogo"));
    return logo && logo->shown() == NetworkImageView::Shown::picture && logo->url().isEmpty();
}

// A favourite menu of the store, its chips shown and its slots taking taps.
bool favouriteMenusReady()
{
    return QTest::qWaitFor([] { auto* grid = shownWidget(QStringLiteral("storeMenuGrid")); return grid && grid->isEnabled(); },
                           15000);
}

// Opens a dialog the way its page does and waits for its form.
std::function<bool(tour::TourApp&)> opens(std::function<QCoro::Task<>(tour::TourApp&)> show, QString shownName)
{
    return [show = std::move(show), shownName = std::move(shownName)](tour::TourApp& run) {
        async::detach(show(run), QStringLiteral("save tour: ") + shownName);
        return waitShown(shownName);
    };
}

// Every route and dialog that saves to the back office (or keeps a setting on this device).
// A route that shows "Lưu" and is not here fails everyRouteThatSavesIsToured; a write of the
// back office that no stop sends fails everyWriteIsSentByASaveOnTheTour.
const std::vector<SaveStop>& saveStops()
{
    static const std::vector<SaveStop> stops{
        {"area", QStringLiteral("/home/settings/table-management/areas/1"), QStringLiteral("Tầng lửng")},
        {"table", QStringLiteral("/home/settings/table-management/all-tables/1"), QStringLiteral("Bàn 199")},
        {.name = "new area",
         .location = QStringLiteral("/home/settings/table-management/areas"),
         .typed = QStringLiteral("Sân thượng"),
         .form = QStringLiteral("addAreaDialog"),
         .open = [](tour::TourApp&) { return clickShown(QStringLiteral("areasListAddButton")) && waitShown(QStringLiteral("addAreaDialog")); }},
        {.name = "new table",
         .location = QStringLiteral("/home/settings/table-management/all-tables"),
         .typed = QStringLiteral("Bàn 200"),
         .form = QStringLiteral("addTableDialog"),
         .open = [](tour::TourApp&) { return clickShown(QStringLiteral("allTablesAddButton")) && waitShown(QStringLiteral("addTableDialog")); }},
        {"topping", QStringLiteral("/products/toppings/T1"), QStringLiteral("Trân châu đen")},
        {.name = "new topping",
         .location = QStringLiteral("/products/toppings"),
         .typed = QStringLiteral("Thạch dừa"),
         .field = QStringLiteral("toppingCreateName"),
         .save = QStringLiteral("toppingCreateSave"),
         .open = opens([](tour::TourApp& run) {
                           return tour::awaitShown(showToppingCreateBottomSheet(run.app.get(), *run.office->container));
                       },
                       QStringLiteral("toppingCreateName")),
         .alsoTyped = {{QStringLiteral("toppingCreateOptionName_0"), QStringLiteral("Thạch dừa")},
                       {QStringLiteral("toppingCreateOptionPrice_0"), QStringLiteral("5000")}}},
        {"discount", QStringLiteral("/products/discounts/D1"), QStringLiteral("Giảm thứ Hai"),
         QStringLiteral("discountEditName")},
        {.name = "new discount",
         .location = QStringLiteral("/products/discounts"),
         .typed = QStringLiteral("Giảm thứ Ba"),
         .field = QStringLiteral("discountCreateName"),
         .save = QStringLiteral("discountCreateSave"),
         .open = opens([](tour::TourApp& run) {
                           return tour::awaitShown(showDiscountCreateBottomSheet(run.app.get(), *run.office->container));
                       },
                       QStringLiteral("discountCreateName")),
         .alsoTyped = {{QStringLiteral("discountCreateValue"), QStringLiteral("10")}}},
        {.name = "customer",
         .location = QStringLiteral("/customers/all/KH001/edit"),
         .typed = QStringLiteral("Lê Văn Anh"),
         .field = QStringLiteral("customerEditName"),
         .save = QStringLiteral("customerEditSave"),
         // The demo customer's second number repeats the first, which the form refuses.
         .alsoTyped = {{QStringLiteral("customerEditMobile"), QString()}},
         .loadedField = QStringLiteral("customerEditName")},
        {.name = "new customer",
         .location = QStringLiteral("/customers/all"),
         .typed = QStringLiteral("Đỗ Thị Mới"),
         .field = QStringLiteral("customerCreateName"),
         .save = QStringLiteral("customerCreateSave"),
         .open =
             [](tour::TourApp& run) {
                 async::detach(tour::awaitShown(showCustomerCreateScreen(run.app.get(), *run.office->container, [] {})),
                               QStringLiteral("save tour: new customer"));
                 // Its groups load first: the save needs one.
                 return QTest::qWaitFor(
                     [] {
                         auto* groups = shownWidget<QComboBox>(QStringLiteral("customerCreateGroup"));
                         return groups && groups->count() > 0;
                     },
                     10000);
             },
         .alsoTyped = {{QStringLiteral("customerCreatePhone"), QStringLiteral("0909000111")},
                       {QStringLiteral("customerCreateCode"), QStringLiteral("KH900")}}},
        {"customer group", QStringLiteral("/customers/groups/2/edit"), QStringLiteral("Nhóm Vàng")},
        {"new customer group", QStringLiteral("/customers/groups/new"), QStringLiteral("Nhóm Kim Cương")},
        {"staff", QStringLiteral("/home/settings/staff/2"), QStringLiteral("Trần Thu Ngân")},
        {.name = "new staff",
         .location = QStringLiteral("/home/settings/staff/new"),
         .typed = QStringLiteral("Phan Văn Mới"),
         .field = QStringLiteral("staffNewNameField"),
         .open =
             [](tour::TourApp&) {
                 // One role ticked: a member of staff has at least one.
                 if (!waitShown(QStringLiteral("staffNewRolesCard")))
                     return false;
                 QCheckBox* role = nullptr;
                 for (QCheckBox* box : shownWidget(QStringLiteral("staffNewRolesCard"))->findChildren<QCheckBox*>())
                     if (box->isVisible() && box->isEnabled() && !role)
                         role = box;
                 if (!role)
                     return false;
                 QTest::mouseClick(role, Qt::LeftButton, Qt::NoModifier, QPoint(8, role->height() / 2));
                 return role->isChecked();
             },
         .alsoTyped = {{QStringLiteral("staffNewPhoneField"), QStringLiteral("0909123456")},
                       {QStringLiteral("staffNewPasswordField"), QStringLiteral("Moi12345")}}},
        {"store information", QStringLiteral("/home/settings/store-info"), QStringLiteral("Brix Coffee Lê Lợi 2")},
        {.name = "tax",
         .location = QStringLiteral("/home/settings/tax-management"),
         .typed = QStringLiteral("8"),
         .field = QStringLiteral("taxManagementRateField"),
         .open =
             [](tour::TourApp&) {
                 // The rate is typed once the tax is switched on.
                 if (!waitShown(QStringLiteral("taxManagementSwitch")))
                     return false;
                 auto* rate = shownWidget<QLineEdit>(QStringLiteral("taxManagementRateField"));
                 if (rate && rate->isEnabled())
                     return true;
                 if (!clickShown(QStringLiteral("taxManagementSwitch")))
                     return false;
                 return QTest::qWaitFor(
                     [] {
                         auto* field = shownWidget<QLineEdit>(QStringLiteral("taxManagementRateField"));
                         return field && field->isEnabled();
                     },
                     5000);
             },
         .confirm = QStringLiteral("Xác nhận")},
        {.name = "label printer",
         .location = QStringLiteral("/home/settings/print-label/add-printer"),
         .typed = QStringLiteral("Máy in tem quầy"),
         .field = QStringLiteral("addLabelPrinterName"),
         .save = QStringLiteral("addLabelPrinterSave"),
         .alsoTyped = {{QStringLiteral("addLabelPrinterIp"), QStringLiteral("192.168.1.50")}},
         .onDevice = true},
        {.name = "label printer sheet",
         .location = QStringLiteral("/home/settings/print-label"),
         .typed = QStringLiteral("Máy in tem bếp"),
         .field = QStringLiteral("labelPrinterSheetName"),
         .save = QStringLiteral("labelPrinterSheetSave"),
         .open = [](tour::TourApp&) { return clickShown(QStringLiteral("labelAddPrinter")) && waitShown(QStringLiteral("labelPrinterSheetName")); },
         .alsoTyped = {{QStringLiteral("labelPrinterSheetIp"), QStringLiteral("192.168.1.51")}},
         .onDevice = true},
        {.name = "receipt printer sheet",
         .location = QStringLiteral("/home/settings/print-invoice"),
         .typed = QStringLiteral("Máy in quầy"),
         .field = QStringLiteral("invoicePrinterSheetName"),
         .save = QStringLiteral("invoicePrinterSheetSave"),
         .open = [](tour::TourApp&) { return clickShown(QStringLiteral("invoiceAddPrinter")) && waitShown(QStringLiteral("invoicePrinterSheetName")); },
         .alsoTyped = {{QStringLiteral("invoicePrinterSheetIp"), QStringLiteral("192.168.1.52")}},
         .onDevice = true},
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
             return clickShown(QStringLiteral("storeMenuAdd")) && waitShown(QStringLiteral("menuNameField"));
         }},
        {.name = "product",
         .location = tour::kQuietPage,
         .typed = QStringLiteral("Bạc xỉu đá"),
         .form = QStringLiteral("productEditScreen"),
         .save = QStringLiteral("productEditSave"),
         // Typed once the product loaded whole: "Lưu" waits for it, and the record read would
         // replace what is typed before.
         .open =
             [](tour::TourApp& run) {
                 return openProductEditor(run, std::make_shared<tour::NoFileDialog>())
                        && QTest::qWaitFor([] { return shownWidget(QStringLiteral("productToppingList"))
                                                       && shownWidget(QStringLiteral("productMenuList")); }, 15000);
             },
         .loadedField = QStringLiteral("productSizeTable")},
        productEditWrite("product, its sizes", {QStringLiteral("PUT"), QStringLiteral("/api/product/:id/units")}),
        productEditWrite("product, a new size", {QStringLiteral("POST"), QStringLiteral("/api/product/:id/units")},
                         [] { return addProductSize(QStringLiteral("productEdit"), QStringLiteral("Siêu to"), QStringLiteral("65000")); },
                         false, [] { return productSizeShown(QStringLiteral("Siêu to")); }),
        productEditWrite("product, its picture", {QStringLiteral("POST"), QStringLiteral("/api/product/update-image/:id")},
                         {}, true),
        productEditWrite("product, its toppings", {QStringLiteral("POST"), QStringLiteral("/api/product/:id/toppings")}),
        productEditWrite("product, its menus",
                         {QStringLiteral("POST"), QStringLiteral("/api/favourite/product/:id/favourites")}),
        {.name = "new product",
         .location = tour::kQuietPage,
         .typed = QStringLiteral("Trà đào cam sả"),
         .field = QStringLiteral("productCreateName"),
         .save = QStringLiteral("productCreateSave"),
         .open =
             [](tour::TourApp& run) {
                 const auto opened = opens(
                     [](tour::TourApp& run) {
                         return tour::awaitShown(showProductCreateScreen(run.app.get(), *run.office->container,
                                                                         std::make_shared<tour::NoFileDialog>()));
                     },
                     QStringLiteral("productCreateName"));
                 return opened(run) && typeFirstProductSize();
             }},
        {.name = "new product, a size of a new unit",
         .location = tour::kQuietPage,
         .typed = QStringLiteral("Trà vải khổng lồ"),
         .field = QStringLiteral("productCreateName"),
         .save = QStringLiteral("productCreateSave"),
         .open =
             [](tour::TourApp& run) {
                 async::detach(tour::awaitShown(showProductCreateScreen(run.app.get(), *run.office->container,
                                                                        std::make_shared<tour::PictureFileDialog>())),
                               QStringLiteral("save tour: new product"));
                 return waitShown(QStringLiteral("productCreateName"))
                        && pickProductPicture(QStringLiteral("productCreate")) && typeFirstProductSize()
                        && addProductSize(QStringLiteral("productCreate"), QStringLiteral("Siêu to khổng lồ"),
                                          QStringLiteral("79000"));
             },
         .failing = {{QStringLiteral("POST"), QStringLiteral("/api/catalog/product-unit")}},
         .alsoKept = [] {
             return productPictureKept(QStringLiteral("productCreate")) && productSizeShown(QStringLiteral("Siêu to khổng lồ"));
         }},
        {.name = "store logo",
         .location = QStringLiteral("/home/settings/store-info"),
         .typed = QStringLiteral("Brix Coffee Lê Lợi 3"),
         .open =
             [](tour::TourApp&) {
                 // The logo picked from a file, shown before it is sent.
                 return clickShown(QStringLiteral("storeInfoChooseLogoButton"))
                        && QTest::qWaitFor([] { return logoPicked(); }, 5000);
             },
         .alsoKept = logoPicked},
        {.name = "favourite menu name",
         .location = QStringLiteral("/home/settings/store-setup/menu-config"),
         .typed = QStringLiteral("Món mùa đông"),
         .field = QStringLiteral("menuNameField"),
         .open =
             [](tour::TourApp&) {
                 // A double click on the first menu's chip asks for its name.
                 if (!favouriteMenusReady())
                     return false;
                 // Again until it asks: the chips are laid out a turn after the page shows.
                 return QTest::qWaitFor([] {
                     auto* chips = shownWidget<StoreMenuChipBar>(QStringLiteral("storeMenuChips"));
                     const QRect chip = chips ? chips->chipRect(0) : QRect();
                     if (!chip.isValid() || !chips->viewport()->rect().contains(chip.center()))
                         return false;
                     QTest::mouseDClick(chips->viewport(), Qt::LeftButton, Qt::NoModifier, chip.center());
                     return QTest::qWaitFor([] { return shownWidget(QStringLiteral("menuNameField")) != nullptr; }, 1000);
                 }, 15000);
             }},
    };
    return stops;
}

// The writes the saves of the tour sent (asked for, whether or not the back office took them).
QSet<Write>& sentWrites()
{
    static QSet<Write> sent;
    return sent;
}

// The stops saved so far (under any kind): their writes are in sentWrites.
QSet<int>& stopsToured()
{
    static QSet<int> stops;
    return stops;
}

// The requests of a save the back office got (not the background synchronisation's), each
// write among them noted as sent by the tour.
int writesOf(const testing::FakeBackOffice& server)
{
    int writes = 0;
    for (const testing::RecordedRequest& request : server.requests()) {
        if (tour::isSynchronisation(request))
            continue;
        ++writes;
        if (request.method != QLatin1String("GET"))
            sentWrites() << Write{request.method, request.route.isEmpty() ? request.path : request.route};
    }
    return writes;
}

// Writes of the back office that no form saves: a sale, a sign-in, the synchronisation's push
// of a record changed offline, a removal asked for by a question, not typed into a form.
const QMap<Write, const char*>& writesNotOfAForm()
{
    static const QMap<Write, const char*> writes{
        {{QStringLiteral("POST"), QStringLiteral("/api/auth/login")}, "signing in"},
        {{QStringLiteral("POST"), QStringLiteral("/api/order")}, "a sale, on the selling tour"},
        {{QStringLiteral("PUT"), QStringLiteral("/api/order/:id")}, "a sale, on the selling tour"},
        {{QStringLiteral("POST"), QStringLiteral("/api/order/merge-tables")}, "a sale, on the selling tour"},
        {{QStringLiteral("POST"), QStringLiteral("/api/invoice")}, "a sale, on the selling tour"},
        {{QStringLiteral("PUT"), QStringLiteral("/api/invoice/:id")}, "a sale, on the selling tour"},
        {{QStringLiteral("POST"), QStringLiteral("/api/promotion")}, "the synchronisation's push"},
        {{QStringLiteral("PUT"), QStringLiteral("/api/promotion/:id")}, "the synchronisation's push"},
        {{QStringLiteral("POST"), QStringLiteral("/api/product/analyze-menu-image")},
         "reads a photo of a menu, on the dialog tour"},
        {{QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all")}, "a removal asked by a question"},
        {{QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all-check-valid")}, "a removal asked by a question"},
        {{QStringLiteral("POST"), QStringLiteral("/api/product/delete-all")}, "a removal asked by a question"},
    };
    return writes;
}

// Writes of a save that the tour does not reach yet, each with why; expected untoured.
const QMap<Write, const char*>& knownUntouredWrites()
{
    static const QMap<Write, const char*> writes{};
    return writes;
}

// Whether a route of the back office reads (a search or a report sent as a POST) rather than
// writes.
bool isRead(const Write& route)
{
    if (route.first == QLatin1String("GET"))
        return true;
    static const QRegularExpression reads(QStringLiteral(
        R"((/search[^/]*|/searchByNameAndPhone|/invoices|/invoice-details|/search-for-pos|-data)$|^/api/report/)"));
    return route.first == QLatin1String("POST") && reads.match(route.second).hasMatch();
}

// The writes of the back office (not removals, not reads, not a form's) no save of the tour sent.
QStringList untouredWrites(const QList<Write>& served, const QSet<Write>& sent)
{
    QStringList untoured;
    for (const Write& route : served) {
        if (isRead(route) || route.first == QLatin1String("DELETE") || writesNotOfAForm().contains(route)
            || knownUntouredWrites().contains(route) || sent.contains(route) || route.first == QLatin1String("*"))
            continue;
        untoured << route.first + u' ' + route.second;
    }
    return untoured;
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
        for (const char* name : {"productEditScreen", "productCreateScreen", "customerCreateScreen"})
            if (QWidget* form = shownWidget(QString::fromLatin1(name))) {
                QTest::keyClick(form, Qt::Key_Escape);
                any = true;
            }
        // The sheets (a topping's, a printer's) as their close button does.
        QList<QPointer<QWidget>> sheets;
        for (QWidget* top : QApplication::topLevelWidgets())
            for (QWidget* widget : top->findChildren<QWidget*>())
                if (dynamic_cast<ModalOverlay*>(widget) && widget->isVisible())
                    sheets << widget;
        for (const QPointer<QWidget>& sheet : sheets)
            if (sheet) {
                dynamic_cast<ModalOverlay*>(sheet.data())->finish(true);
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

    // Types into the stop's form and saves it while the back office fails in that way.
    void saveFailing(int stop, int kind)
    {
        const SaveStop& at = saveStops()[stop];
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
        if (!at.loadedField.isEmpty()) {
            const auto loaded = [&] {
                // A field, or a list of them (its first cell).
                if (auto* view = shownWidget<QAbstractItemView>(at.loadedField))
                    return view->model() && !view->model()->index(0, 0).data().toString().isEmpty();
                auto* shown = shownWidget<QLineEdit>(at.loadedField);
                return shown && !shown->text().isEmpty();
            };
            QVERIFY2(QTest::qWaitFor(loaded, 15000), "the form is not filled from its record");
        }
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
        if (at.failing.isEmpty())
            server.fail(saveFailure(kind, run->timeout), testing::FakeBackOffice::Always);
        for (const auto& [method, route] : at.failing)
            server.fail(method, route, saveFailure(kind, run->timeout), testing::FakeBackOffice::Always);
        QTest::mouseClick(save, Qt::LeftButton);
        if (!at.confirm.isEmpty()) {
            QAbstractButton* yes = nullptr;
            QVERIFY2(QTest::qWaitFor([&] { return (yes = shownButton(at.confirm)); }, 5000), "no question asked");
            QTest::mouseClick(yes, Qt::LeftButton);
        }
        if (at.onDevice) {
            // Stored here: the form closes on its own, the back office is not asked.
            const bool closed = QTest::qWaitFor([&] { return !field || !field->isVisible(); }, 5000);
            const QStringList texts = tour::windowTexts();
            const int writes = writesOf(server);
            server.clearFailures();
            closeDialogs();
            QVERIFY2(closed, qPrintable(QStringLiteral("the form stays open\n  shown: %1").arg(texts.join(QStringLiteral(" | ")))));
            QCOMPARE(writes, 0);
            stopsToured() << stop;
            return;
        }
        const tour::KnownFault* known = tour::knownFault(knownSaveFaults, QString::fromLatin1(at.name), kind);
        // A known fault is given less time: it is expected not to show.
        const auto late = (kind == tour::kTimeOutCase ? run->timeout * 3 : 0ms) + (known ? 3s : 15s);
        const bool said = QTest::qWaitFor([&] { return saveFailureSaid(kind); }, int(late.count()));
        // Kept: the field shows what was typed (a dialog that closed for the write may open again
        // holding it).
        const auto keptNow = [&] {
            QLineEdit* shown = at.field.isEmpty() ? firstField(at.form) : shownWidget<QLineEdit>(at.field);
            return shown && shown->text() == at.typed;
        };
        const bool kept = QTest::qWaitFor(keptNow, known ? 500 : 3000);
        const bool alsoKept = !at.alsoKept || at.alsoKept();
        const QStringList texts = tour::windowTexts();
        // What the save asks first (a check, a read) fails as well: that is the save failing.
        const int writes = writesOf(server);
        QStringList notSent;
        for (const Write& write : at.failing)
            if (!sentWrites().contains(write))
                notSent << write.first + u' ' + write.second;
        server.clearFailures();
        closeDialogs();
        stopsToured() << stop;
        QVERIFY2(notSent.isEmpty(), qPrintable(QStringLiteral("not sent: %1\n  shown: %2")
                                                   .arg(notSent.join(u", "), texts.join(QStringLiteral(" | ")))));
        QVERIFY2(writes > 0, qPrintable(QStringLiteral("nothing was sent to the back office from %1\n  shown: %2")
                                            .arg(field ? field->objectName() : QString(), texts.join(QStringLiteral(" | ")))));
        if (known && !said)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(said, qPrintable(QStringLiteral("no \"%1\"\n  shown: %2")
                                      .arg(saveKindMessage(kind), texts.join(QStringLiteral(" | ")))));
        if (known && !kept)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(kept, qPrintable(QStringLiteral("\"%1\" is not kept").arg(at.typed)));
        QVERIFY2(alsoKept, "what was picked or added is not kept");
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
        saveFailing(stop, kind);
    }

    // Every write of the back office that a form saves is sent by a save on the tour: a dialog
    // or a sheet that saves and is not on the tour fails here, as a route does above.
    void everyWriteIsSentByASaveOnTheTour()
    {
        // Run alone, it saves once on each stop not saved yet.
        for (int stop = 0; stop < int(saveStops().size()); ++stop) {
            if (stopsToured().contains(stop))
                continue;
            saveFailing(stop, kBareObjectCase);
            if (QTest::currentTestFailed())
                return;
        }
        testing::FakeBackOffice server;
        const QStringList untoured = untouredWrites(server.routes(), sentWrites());
        QVERIFY2(untoured.isEmpty(), qPrintable(QStringLiteral("saved by a form that is not toured: ") + untoured.join(u", ")));
    }

    // A made-up dialog that saves to a write no stop sends is found untoured; a toured one is not.
    void anUntouredSavingDialogFailsTheTour()
    {
        testing::FakeBackOffice server;
        server.route(QStringLiteral("POST"), QStringLiteral("/api/made-up-dialog"),
                     [](const testing::RecordedRequest&, testing::FakeDataStore&) { return testing::FakeReply::json(Json::object()); });
        QSet<Write> sent;
        for (const Write& route : server.routes())
            if (route.second != QLatin1String("/api/made-up-dialog"))
                sent << route;
        QCOMPARE(untouredWrites(server.routes(), sent), QStringList{QStringLiteral("POST /api/made-up-dialog")});
        sent << Write{QStringLiteral("POST"), QStringLiteral("/api/made-up-dialog")};
        QVERIFY(untouredWrites(server.routes(), sent).isEmpty());
    }

    // Deleting a printer kept on this device goes through whatever the back office does and
    // sends nothing; a store on this device that refuses the write is said on the sheet,
    // which stays open.
    void deletingAPrinterSendsNothing_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("storeRefuses");
        QTest::newRow("receipt printer") << false << false;
        QTest::newRow("receipt printer, the store refusing") << false << true;
        QTest::newRow("label printer") << true << false;
        QTest::newRow("label printer, the store refusing") << true << true;
    }
    void deletingAPrinterSendsNothing()
    {
        QFETCH(bool, label);
        QFETCH(bool, storeRefuses);
        m_app.reset();
        m_appKind = -1;
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        const std::optional<QString> account = QStringLiteral("1");
        const auto stored = [&] {
            return label ? run.office->container->read(labelPrintSettingsStorageProvider)->loadLabelPrinters(account).size()
                         : run.office->container->read(invoicePrintSettingsStorageProvider)->loadPrinters(account).size();
        };
        if (label)
            run.office->container->read(labelPrintSettingsStorageProvider)
                ->saveLabelPrinters(account, {LabelPrinterEntry{QStringLiteral("Tem quầy"), QStringLiteral("192.168.1.60"),
                                                                QStringLiteral("35x22"), {}}});
        else
            run.office->container->read(invoicePrintSettingsStorageProvider)
                ->savePrinters(account, {InvoicePrinterEntry{QStringLiteral("Máy in quầy"), QStringLiteral("192.168.1.50"), 80,
                                                             QStringLiteral("K80")}});
        QCOMPARE(stored(), size_t(1));
        run.go(label ? QStringLiteral("/home/settings/print-label") : QStringLiteral("/home/settings/print-invoice"));
        const QString sheet = label ? QStringLiteral("labelPrinterSheet") : QStringLiteral("invoicePrinterSheet");
        QVERIFY2(clickShown(label ? QStringLiteral("labelSavedPrinterRow0Edit") : QStringLiteral("savedPrinterRow0Edit")),
                 "the printer is not listed");
        QVERIFY2(waitShown(sheet + QStringLiteral("Delete")), "its sheet has no delete");
        if (storeRefuses) {
            // A folder where the preferences file goes makes every write fail.
            const QString file = run.office->dir.filePath(QStringLiteral("prefs.json"));
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }
        testing::FakeBackOffice& server = *run.office->server;
        server.clearRequests();
        server.fail(testing::loadFailureCase(0, run.timeout).failure, testing::FakeBackOffice::Always);
        QVERIFY(clickShown(sheet + QStringLiteral("Delete")));
        testing::settle();
        const QString said = storeRefuses ? QStringLiteral("Không xóa được máy in trên máy này. Vui lòng thử lại.")
                                          : QStringLiteral("Đã xóa máy in.");
        const bool saidNow = QTest::qWaitFor([&] { return tour::windowTexts().contains(said); }, 5000);
        const QStringList texts = tour::windowTexts();
        const bool sheetOpen = shownWidget(sheet) != nullptr;
        int writes = 0;
        for (const testing::RecordedRequest& request : server.requests())
            if (request.method != QLatin1String("GET") && !tour::isSynchronisation(request))
                ++writes;
        server.clearFailures();
        if (storeRefuses)
            QDir(run.office->dir.filePath(QStringLiteral("prefs.json"))).removeRecursively();
        else
            QCOMPARE(stored(), size_t(0));
        closeDialogs();
        QVERIFY2(saidNow, qPrintable(QStringLiteral("no \"%1\"\n  shown: %2").arg(said, texts.join(QStringLiteral(" | ")))));
        QCOMPARE(sheetOpen, storeRefuses);
        QCOMPARE(writes, 0);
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
