/*
 * Drives the product creation and edit forms in a real window against a fake back office, then
 * checks what the window shows and which requests the server received. A case signs an office in,
 * shows a window, starts a form as a coroutine task and lets the event loop settle before it types
 * or clicks. The task's bool is true when the form closed on a save or a delete, and false when it
 * was left. The helpers find widgets by object name, while the two Opened structs own office,
 * window and task and close a form still open. Several cases give the same input to the form's
 * controller and compare both lists of writes, counted from an index taken just before saving so
 * that load traffic stays out.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/products/presentation/product_forms/product_create_screen.h"
#include "features/products/presentation/product_forms/product_edit_controller.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "features/products/presentation/product_forms/product_size_table.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "ids_sharing.h"
#include "legibility.h"
#include "load_failure_cases.h"
#include "product_form_fixture.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"
#include "screenshot_cases.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <vector>

using namespace brix;
using brix::testing::ChosenFileDialog;
using brix::testing::SignedInBackOffice;
using brix::testing::clickAndType;

namespace {

// Runs six rounds of settling plus 20 ms of event loop, at least 120 ms in all, so that work
// started by one round, such as a reply that leads to another request or a relayout, can finish in
// a later one. It checks no condition, so a caller that depends on loaded data still has to poll
// with QTRY_VERIFY or the like.
void settleProductForm()
{
    for (int i = 0; i < 6; ++i) {
        brix::testing::settle();
        QTest::qWait(20);
    }
}

// Gives null both when no such child exists and when it is hidden, so a negated check means "not
// on screen", not "destroyed". Cases that need a screen to be really gone, or to exist at all,
// call findChild directly. A child counts as visible only when its ancestors are shown too, hence
// window.show() comes before any look-up.
template <typename T = QWidget>
T* shownChild(QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    return found && found->isVisible() ? found : nullptr;
}

// The lines of a section's switch list ("productToppingList", "productMenuList") once it
// shows; 0 while it does not.
int shownLines(QWidget& window, const QString& name)
{
    // A visible list that has no model yet also counts as 0, so waiting for a number of lines
    // covers the whole way from a hidden section to a filled one.
    auto* list = shownChild<QListView>(window, name);
    return list && list->model() ? list->model()->rowCount() : 0;
}

// Clicks the line `row` of a switch list, scrolled to first, as a person does.
void clickLine(QWidget& window, const QString& name, int row)
{
    auto* list = shownChild<QListView>(window, name);
    // Inside a helper QVERIFY returns from the helper alone: the test is marked failed, but the
    // calling method runs on to its next line.
    QVERIFY(list);
    const QModelIndex index = list->model()->index(row, 0);
    // Has to come before visualRect, whose rectangle is relative to the viewport: for a line far
    // down, such as 999 of 1000, the centre would otherwise lie outside the viewport and the click
    // would miss it.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// Looks the list up whether or not it is shown, and needs its model to be set. False can mean
// "off", "no such list" or "no such row", since an invalid index gives no check state. Callers
// therefore wait for enough lines with shownLines before they rely on a false.
bool lineIsOn(QWidget& window, const QString& name, int row)
{
    auto* list = window.findChild<QListView*>(name);
    return list && list->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
}

// The fields of a size line as people see them: its name, its code and its price.
enum class SizeField { name = ProductSizeModel::nameColumn, code = ProductSizeModel::codeColumn, price = ProductSizeModel::priceColumn };

// Looked up afresh at each call and null while the table is hidden. Callers that dereference the
// result at once count on the form having been shown and settled.
ProductSizeTable* sizeTable(QWidget& window)
{
    return shownChild<ProductSizeTable>(window, QStringLiteral("productSizeTable"));
}

// Types `text` over the size line's field, as a person does: a click on it, then keys and
// Enter in the editor it opened.
bool typeIntoSize(QWidget& window, int row, SizeField field, const QString& text)
{
    // A SizeField's value is its model column, so the cast gives the index directly. False stands
    // for a table that is not shown or for typing that did not succeed, which is why callers wrap
    // the call in QVERIFY.
    ProductSizeTable* table = sizeTable(window);
    return table && brix::testing::clickCellAndType(table, table->model()->index(row, int(field)), text);
}

// What the size line's field shows.
QString sizeShown(QWidget& window, int row, SizeField field)
{
    ProductSizeTable* table = sizeTable(window);
    // The marker text keeps a missing line apart from a line whose field is empty. Cases use it
    // both ways: they wait until a line no longer reads "<not shown>", and they check that a
    // removed line does.
    if (!table || row >= table->model()->rowCount())
        return QStringLiteral("<not shown>");
    return table->model()->index(row, int(field)).data().toString();
}

// Clicks the size line's button ("priceRowSave", "priceRowReset", "priceRowRemove") through
// the window.
void clickSizeButton(QWidget& window, const QString& button, int row)
{
    ProductSizeTable* table = sizeTable(window);
    QVERIFY(table);
    const auto& actions = table->sizes()->actions();
    // The buttons are cells of the table, not widgets: action i sits in column firstActionColumn +
    // i, so the third action is at firstActionColumn + 2. The -1 remains when no action bears the
    // name, and the check after the loop then stops with that name in the message.
    int column = -1;
    for (int i = 0; i < actions.size(); ++i)
        if (actions.at(i).name == button)
            column = ProductSizeModel::firstActionColumn + i;
    QVERIFY2(column >= 0, qPrintable(button));
    const QModelIndex index = table->model()->index(row, column);
    // A line that does not offer an action has an empty text in that cell. Without this check the
    // click would land on a blank cell and the failure would surface much later, as a missing
    // request.
    QVERIFY2(!index.data().toString().isEmpty(), qPrintable(button + QStringLiteral(" is not shown")));
    table->scrollTo(index);
    QWidget* top = table->window();
    // The click goes to the top-level window, so the centre of the field is translated from
    // viewport to window coordinates. This needs the scrollTo above, as a line out of view has no
    // point in the window to click.
    const QPoint at = table->viewport()->mapTo(top, table->fieldRect(row, column).center());
    // Proves that nothing covers the table at that point, such as an overlay or an open field
    // editor. The window would otherwise hand the click to the covering widget and the button
    // would never be pressed.
    QCOMPARE(top->childAt(at), table->viewport());
    // Sent to the native window instead of the viewport, so Qt finds the receiving widget itself,
    // as it does for a real mouse. A click sent straight to a widget would reach it even when it
    // was covered.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

// The writes a back office received from request `from` on: method, path and body.
QStringList writesSince(brix::testing::FakeBackOffice& server, qsizetype from)
{
    // `from` is a request count taken earlier, which is also the index of the first request after
    // it: with 12 requests received, 12 selects the thirteenth onwards. When nothing came since,
    // the list is empty. Lines stay in order of arrival, so comparing two lists compares the order
    // of the writes as well as their content.
    QStringList out;
    const auto all = server.requests();
    for (qsizetype i = from; i < all.size(); ++i) {
        // The look-ups are POSTs that only read, so paths ending in "/search" are left out with
        // the GETs. A form that loads its choices again therefore does not appear to have written
        // something.
        if (all.at(i).method != QStringLiteral("GET") && !all.at(i).path.endsWith(QLatin1String("/search")))
            out << all.at(i).method + QLatin1Char(' ') + all.at(i).path + QLatin1Char(' ') + QString::fromUtf8(all.at(i).body);
    }
    return out;
}

// The catalogue's row of a product, as the list hands it to the editor.
ProductDto catalogueRow(SignedInBackOffice& office, const QString& name)
{
    // Reads through the office's own data source, so signIn() has to come first. first() needs at
    // least one match: the name must be that of a product the fake back office holds.
    const auto source = office.container->read(productRemoteDataSourceProvider);
    return brix::testing::wait(source->searchProductsCatalog(QStringLiteral("1"), 1001, 1, name)).first();
}

// A signed-in office and a desktop window; open() shows the creation form on it, waits for
// its toppings and types the product's name. Esc closes it at the end.
struct OpenedProductCreation {
    // The order of these members matters. They are destroyed in reverse, so the task goes before
    // the window and the container it was started with.
    SignedInBackOffice office;
    QWidget window;
    // Holds a task exactly while a form is still to be closed. A test that waits for the form
    // itself must move the task out and then reset this, because a moved-from task leaves the
    // optional engaged and the destructor would wait on it.
    std::optional<QCoro::Task<bool>> creating;

    OpenedProductCreation()
    {
        office.signIn();
        window.resize(1366, 800);
        window.show();
    }
    bool open(const QString& name)
    {
        // A QCoro task starts running when it is called, so the form comes up without anything
        // awaiting it. The task is kept to learn later how the form closed.
        creating.emplace(showProductCreateScreen(&window, *office.container, std::make_shared<ChosenFileDialog>()));
        settleProductForm();
        // Allows ten seconds for two toppings to show, and types the name only after that. It
        // returns a bool instead of asserting, so that the QVERIFY in the test ends the test
        // itself and not just this method.
        return QTest::qWaitFor([&] { return shownLines(window, QStringLiteral("productToppingList")) >= 2; }, 10000)
               && clickAndType(shownChild(window, QStringLiteral("productCreateName")), name);
    }
    ~OpenedProductCreation()
    {
        // Nothing was opened, or the test has already waited for the form and reset the task.
        if (!creating)
            return;
        // The screen may have closed on its own by now; then there is nothing to send Esc to, and
        // the task is merely waited for.
        if (auto* screen = window.findChild<QWidget*>(QStringLiteral("productCreateScreen")))
            QTest::keyClick(screen, Qt::Key_Escape);
        // The destructor's body runs while window and office are still alive, so the coroutine can
        // finish here. Left to member destruction, it would still be suspended when what it refers
        // to goes.
        brix::testing::wait(std::move(*creating));
    }
};

// A signed-in office and a desktop window, the editor opened on a product of the catalogue
// once `prepare` scripted the back office; Esc closes it at the end.
struct OpenedProductEditor {
    // Same order rule as in OpenedProductCreation: the task is declared last so that it is
    // destroyed first.
    SignedInBackOffice office;
    QWidget window;
    // Filled by the constructor. A test that saves or deletes through the editor moves the task
    // out and resets this before the struct ends.
    std::optional<QCoro::Task<bool>> editing;

    // `prepare` is called with the fake back office, usually to script failures, and `overrides`
    // go to the office as it is built. The constructor returns after one settling, when loads may
    // still be under way, so tests poll for the state they need.
    template <class Prepare>
    OpenedProductEditor(const QString& name, Prepare prepare, std::vector<Override> overrides = {})
        : office(std::move(overrides))
    {
        office.signIn();
        window.resize(1366, 800);
        window.show();
        // The catalogue row is read before `prepare` runs, so scripted failures and reshaped
        // answers meet the editor's own loads and not this search.
        const ProductDto row = catalogueRow(office, name);
        prepare(*office.server);
        editing.emplace(showProductEditScreen(&window, *office.container, row, std::make_shared<ChosenFileDialog>()));
        settleProductForm();
    }
    ~OpenedProductEditor()
    {
        if (!editing)
            return;  // the test waited for it itself
        // Esc goes to the screen itself, whichever widget has the focus. If the screen has already
        // closed, only the wait below remains.
        if (auto* screen = window.findChild<QWidget*>(QStringLiteral("productEditScreen")))
            QTest::keyClick(screen, Qt::Key_Escape);
        brix::testing::wait(std::move(*editing));
    }
};

}  // namespace

// The product forms on screen: typed into and clicked as a person would, and grabbed in the
// light and dark themes at the desktop, tablet and phone sizes (build/<preset>/tests/screenshots/product_forms).
class ProductFormScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, so a theme applied by one row
    // does not colour the next.
    void cleanup() { ActiveTheme::instance().apply(nullptr); }

    // Goes through a whole creation: picture, name, one size with its price, and a topping. It
    // then checks the closing result, the body of the single product request, the picture's upload
    // and that the screen is gone.
    void createsThroughTheScreen()
    {
        SignedInBackOffice office;
        office.signIn();
        QWidget window;
        window.resize(1366, 800);
        window.show();
        auto files = std::make_shared<ChosenFileDialog>();
        // The chosen file is set before the form gets the dialog, so the later click on the
        // picture button has its answer ready and waits for no one.
        files->file = OpenedFile{QStringLiteral("tra.png"), brix::testing::productFormPicture()};
        auto opening = showProductCreateScreen(&window, *office.container, files);
        settleProductForm();
        QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        QVERIFY(clickAndType(shownChild(window, QStringLiteral("productCreateName")), QStringLiteral("Trà sữa")));
        // Clicking the cell opens an editor in it, and that editor is what comes back. It is kept
        // to check that it has the focus while typing and loses it afterwards.
        QWidget* sizeName = brix::testing::clickCell(sizeTable(window), sizeTable(window)->model()->index(0, 0));
        QVERIFY(sizeName);
        brix::testing::typeText(QStringLiteral("Nhỏ"));
        // A click beside the fields takes the focus from them.
        QCOMPARE(QApplication::focusWidget(), sizeName);
        // A label takes no typing, so this is a click on an empty part of the form, made while the
        // size's name is still in its open editor. The name typed so far has to survive it: the
        // request is checked for "Nhỏ" below.
        QTest::mouseClick(shownChild(window, QStringLiteral("productCreateNameLabel")), Qt::LeftButton);
        // Compares addresses only. The editor may be deleted once its field closes, so sizeName
        // must not be dereferenced from here on.
        QVERIFY(QApplication::focusWidget() != sizeName);
        QVERIFY(typeIntoSize(window, 0, SizeField::price, QStringLiteral("25.000")));
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreatePickImage")), Qt::LeftButton);
        // The topping has to be off beforehand; otherwise finding it on after the click would not
        // show that the click turned it.
        QVERIFY(!lineIsOn(window, QStringLiteral("productToppingList"), 1));
        clickLine(window, QStringLiteral("productToppingList"), 1);
        QVERIFY(lineIsOn(window, QStringLiteral("productToppingList"), 1));
        settleProductForm();
        // The file's name appears some time after the click, once the form has taken the picture.
        // Saving earlier could send the product without it, and the upload checked below would be
        // missing.
        QTRY_VERIFY(shownChild(window, QStringLiteral("productCreateImageFileName")));
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreateSave")), Qt::LeftButton);
        // True is the form's result for a saved product; leaving it by Esc or its close button
        // gives false.
        QVERIFY(brix::testing::wait(std::move(opening)));
        const auto created = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product"));
        QCOMPARE(created.size(), 1);
        // The dot in the typed "25.000" groups thousands, so the number sent is 25000 and not 25.
        QCOMPARE(created.first().jsonBody()["price"], Json(25000.0));
        QCOMPARE(created.first().jsonBody()["product_name"], Json("Trà sữa"));
        QCOMPARE(created.first().jsonBody()["default_price_row_unit_name"], Json("Nhỏ"));
        // The upload's path ends in the product's id, which the server gave out during the save.
        // The test takes it from the last record of the server's "products" collection, the one
        // just added, and expects exactly one upload for it.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/update-image/")
                                                                     + QString::fromStdString(office.server->store().collection("products").back()["product_id"].get<std::string>())).size(),
                 1);
        // Uses findChild and not shownChild, so a screen that was only hidden would fail here.
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("productCreateScreen")));
    }

    // The sizes with the keyboard alone, past the first click: typing opens the current field,
    // Tab and arrows move, Enter commits, Esc takes back what was typed, Space presses a
    // line's button, and Tab leaves the table after its last field.
    void sizesAreTypedWithTheKeyboard()
    {
        using brix::testing::typeKey;
        using brix::testing::typeText;
        OpenedProductCreation form;
        QVERIFY(form.open(QStringLiteral("Trà đào")));
        QWidget& window = form.window;
        // The same table serves the whole case, so the pointer is taken once. Only the field
        // editors inside it come and go.
        ProductSizeTable* table = sizeTable(window);
        // A field editor's object name carries its field and its row, as in "priceRowCode_0", so
        // the name of the focused widget tells which cell is open. It is empty when nothing has
        // the focus.
        const auto focusedName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };

        QVERIFY(brix::testing::clickCell(table, table->model()->index(0, 0)));
        QCOMPARE(focusedName(), QStringLiteral("priceRowSizeName_0"));
        typeText(QStringLiteral("Nhỏ"));
        typeKey(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("priceRowCode_0"));
        typeText(QStringLiteral("TD-S"));
        typeKey(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("priceRowPrice_0"));
        // Selects what the price field already holds, so that the typed amount replaces it instead
        // of being added to it.
        typeKey(Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("25.000"));
        typeKey(Qt::Key_Return);
        settleProductForm();
        // After Enter the focus is back on the table itself, not in an editor. The arrow keys used
        // further down depend on this: they move from cell to cell only when no editor takes them.
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(sizeShown(window, 0, SizeField::name), QStringLiteral("Nhỏ"));
        QCOMPARE(sizeShown(window, 0, SizeField::code), QStringLiteral("TD-S"));
        QCOMPARE(sizeShown(window, 0, SizeField::price), QStringLiteral("25.000"));

        // "Thêm giá" opens the new line's name.
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreateAddPrice")), Qt::LeftButton);
        settleProductForm();
        // The new line's name is already open for typing, so the text below needs no click first.
        // Its suffix is 1 because rows count from 0.
        QCOMPARE(focusedName(), QStringLiteral("priceRowSizeName_1"));
        typeText(QStringLiteral("Lớn"));
        typeKey(Qt::Key_Return);
        settleProductForm();
        // Up to the first line's name: typing there replaces it, Esc takes it back.
        typeKey(Qt::Key_Up);
        // The current cell is not open at this point: the first key both opens it and starts the
        // new text, and this is what the focus check below confirms.
        typeText(QStringLiteral("Vừa"));
        QCOMPARE(focusedName(), QStringLiteral("priceRowSizeName_0"));
        typeKey(Qt::Key_Escape);
        settleProductForm();
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(sizeShown(window, 0, SizeField::name), QStringLiteral("Nhỏ"));
        // The same key closes the whole form when it reaches the screen, so Esc in a field must be
        // used up by that field. Were it passed on, the form and all that was typed would be gone.
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("productCreateScreen")));
        // Down and right to the second line's price.
        typeKey(Qt::Key_Down);
        // Down kept the column, so two steps to the right go from name to code and from code to
        // price.
        typeKey(Qt::Key_Right);
        typeKey(Qt::Key_Right);
        typeText(QStringLiteral("35.000"));
        QCOMPARE(focusedName(), QStringLiteral("priceRowPrice_1"));
        typeKey(Qt::Key_Return);
        settleProductForm();
        QCOMPARE(sizeShown(window, 1, SizeField::price), QStringLiteral("35.000"));
        // A third line, then its button by Tab and Space takes it away.
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreateAddPrice")), Qt::LeftButton);
        settleProductForm();
        typeText(QStringLiteral("Bỏ"));
        // The new line's name is open after the button was clicked. Three Tabs go from name to
        // code, to price, and then to the line's first button.
        for (int i = 0; i < 3; ++i)
            typeKey(Qt::Key_Tab);
        settleProductForm();
        QCOMPARE(QApplication::focusWidget(), table);
        // The button is a cell without an editor, so it shows as the table's current index and not
        // as a focused widget. Row 2 is the third line.
        QCOMPARE(table->currentIndex(), table->model()->index(2, ProductSizeModel::firstActionColumn));
        typeKey(Qt::Key_Space);
        settleProductForm();
        // Space removed the line "Bỏ", which leaves the two sizes that are saved below.
        QCOMPARE(table->model()->rowCount(), 2);
        // Tab after the last field goes on to the next part of the form.
        QVERIFY(brix::testing::clickCell(table, table->model()->index(1, ProductSizeModel::priceColumn)));
        typeKey(Qt::Key_Return);
        settleProductForm();
        // From the price of the last line, the first Tab reaches the line's button, as it did
        // above, and the second leaves the table.
        typeKey(Qt::Key_Tab);
        typeKey(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        // The focus has to be outside the table altogether: an editor opened in another cell would
        // be a descendant of it and would also differ from the table.
        QVERIFY(QApplication::focusWidget() != table && !table->isAncestorOf(QApplication::focusWidget()));

        // Counted after everything loaded, so that the list of writes starts with the first
        // request the save makes.
        const qsizetype loaded = form.office.server->requests().size();
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreateSave")), Qt::LeftButton);
        // Moves the task out to wait for it here; the reset that follows tells the form's
        // destructor that nothing is left to close.
        QVERIFY(brix::testing::wait(std::move(*form.creating)));
        form.creating.reset();
        const QStringList sent = writesSince(*form.office.server, loaded);
        // The same product is given to a creation form without a screen, on an office of its own.
        // What it sends is the reference for what the keyboard produced.
        brix::testing::ProductCreateRig rig;
        rig.load();
        const qsizetype formLoaded = rig.office.server->requests().size();
        // No code was typed for "Lớn", hence the empty string. The removed "Bỏ" is not given at
        // all, so a trace of it in the screen's requests would break the comparison.
        rig.fill(QStringLiteral("Trà đào"), {{QStringLiteral("Nhỏ"), QStringLiteral("TD-S"), QStringLiteral("25.000")},
                                             {QStringLiteral("Lớn"), QString(), QStringLiteral("35.000")}});
        brix::testing::wait(rig.form->save(false));
        QCOMPARE(sent, writesSince(*rig.office.server, formLoaded));
    }

    // Reopened, a product shows its sizes and prices as they were saved, as typed money, and
    // saving sends them back unchanged; the editor follows the theme.
    void editorShowsWhatWasSaved_data()
    {
        // The theme is the only difference between the rows: sizes, prices and requests must come
        // out the same in both.
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void editorShowsWhatWasSaved()
    {
        QFETCH(QString, theme);
        // The registry is initialised before a theme is looked up in it by id, and the theme is
        // applied before the window exists, so the form is built under it from the start.
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        SignedInBackOffice office;
        office.signIn();
        QWidget window;
        window.resize(1366, 800);
        window.show();
        const ProductDto row = catalogueRow(office, QStringLiteral("Bạc xỉu"));
        auto editing = showProductEditScreen(&window, *office.container, row, std::make_shared<ChosenFileDialog>());
        settleProductForm();
        QTRY_VERIFY(sizeShown(window, 1, SizeField::name) != QStringLiteral("<not shown>"));
        QCOMPARE(sizeShown(window, 0, SizeField::name), QStringLiteral("M"));
        QCOMPARE(sizeShown(window, 1, SizeField::name), QStringLiteral("L"));
        QCOMPARE(sizeShown(window, 0, SizeField::price), QStringLiteral("29.000"));
        QCOMPARE(sizeShown(window, 1, SizeField::price), QStringLiteral("35.000"));

        // The surface is the theme's, every text reads, and "Xoá" is red.
        QWidget* panel = shownChild(window, QStringLiteral("productFormPanel"));
        QVERIFY(panel);
        // Samples the panel at the middle of its width, 6 px below its top edge, and expects a
        // dark pixel exactly when the theme is "dark".
        QCOMPARE(brix::testing::isDarkAt(panel, QPoint(panel->width() / 2, 6)), theme == QStringLiteral("dark"));
        QCOMPARE(brix::testing::illegibleTexts(panel), QStringList());
        const QColor ink = brix::testing::inkOf(shownChild(window, QStringLiteral("productEditDelete")));
        // Red has to exceed both other channels by more than 50. An ink of (200, 60, 60) passes; a
        // brownish (120, 90, 80) does not, as 120 is below 90 + 50.
        QVERIFY2(ink.red() > ink.green() + 50 && ink.red() > ink.blue() + 50, qPrintable(ink.name()));

        QVERIFY(clickAndType(shownChild(window, QStringLiteral("productEditName")), QStringLiteral("Bạc xỉu đá")));
        // Forgets the requests made while loading, so that the counts below concern the save
        // alone.
        office.server->clearRequests();
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productEditSave")), Qt::LeftButton);
        QVERIFY(brix::testing::wait(std::move(editing)));
        const auto product = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/product/107"));
        QCOMPARE(product.size(), 1);
        QCOMPARE(product.first().jsonBody()["product_name"], Json("Bạc xỉu đá"));
        // The product's own price is that of its first size, M at 29.000.
        QCOMPARE(product.first().jsonBody()["price"].get<double>(), 29000.0);
        QStringList sizes;
        // Each size travels in a request of its own, with its name and price under "params". They
        // are gathered as "name=price" to be compared together.
        for (const auto& sent : office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/product/107/units"))) {
            const Json size = sent.jsonBody()["params"];
            // A double put in by arg() is written with six significant digits, so 35000 gives
            // "35000". From a million on it would turn into "1e+06", which matters if dearer sizes
            // are ever used here.
            sizes << QStringLiteral("%1=%2").arg(QString::fromStdString(size["unit_name"].get<std::string>()))
                         .arg(size["price"].get<double>());
        }
        // Sorting takes the order of the requests out of the check, and puts "L=35000" before
        // "M=29000" although M is the first size on screen.
        sizes.sort();
        QCOMPARE(sizes, (QStringList{QStringLiteral("L=35000"), QStringLiteral("M=29000")}));
    }

    // Esc on an untouched creation form ends its task with false, and no product is posted.
    void escapeCloses()
    {
        SignedInBackOffice office;
        office.signIn();
        QWidget window;
        window.resize(1024, 768);
        window.show();
        auto opening = showProductCreateScreen(&window, *office.container, std::make_shared<ChosenFileDialog>());
        settleProductForm();
        QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("productCreateScreen")), Qt::Key_Escape);
        QVERIFY(!brix::testing::wait(std::move(opening)));
        QVERIFY(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).isEmpty());
    }

    // Deleting takes two steps: the button only brings up a question that names the product, and
    // the request goes out after the confirmation. The task then ends with true, as it does after
    // a save.
    void deletesThroughTheScreen()
    {
        SignedInBackOffice office;
        office.signIn();
        QWidget window;
        window.resize(1024, 768);
        window.show();
        const ProductDto row = catalogueRow(office, QStringLiteral("Cà phê đen"));
        auto opening = showProductEditScreen(&window, *office.container, row, std::make_shared<ChosenFileDialog>());
        settleProductForm();
        QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productEditDelete")), Qt::LeftButton);
        settleProductForm();
        QTRY_VERIFY(shownChild(window, QStringLiteral("productDeleteConfirm")));
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productDeleteConfirmMessage"))->text(),
                 QStringLiteral("Bạn có chắc muốn xoá sản phẩm \"Cà phê đen\"?"));
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productDeleteConfirmButton")), Qt::LeftButton);
        QVERIFY(brix::testing::wait(std::move(opening)));
        // 101 is the id of "Cà phê đen" in the fake back office; the other cases on this product
        // use it in their paths too.
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/product/101")).size(), 1);
    }

    // A failed load says what failed and offers "Thử lại", which loads again.
    void aFailedLoadOffersRetry()
    {
        SignedInBackOffice office;
        office.signIn();
        QWidget window;
        window.resize(1366, 800);
        window.show();
        const ProductDto row = catalogueRow(office, QStringLiteral("Cà phê đen"));
        // Set after the catalogue row was read. The failure is met once: the retry below succeeds
        // although nothing clears it.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/product/101/units"), brix::testing::Failure::status(500));
        auto editing = showProductEditScreen(&window, *office.container, row, std::make_shared<ChosenFileDialog>());
        settleProductForm();
        QTRY_VERIFY(shownChild(window, QStringLiteral("productToppingRetry")));
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productToppingMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        // The message takes the list's place: no toppings may be shown while one of the product's
        // loads has failed.
        QCOMPARE(shownLines(window, QStringLiteral("productToppingList")), 0);
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productToppingRetry")), Qt::LeftButton);
        QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        // One press heals the whole form: neither the toppings nor the menus may still offer a
        // retry.
        QVERIFY(!shownChild(window, QStringLiteral("productToppingRetry")));
        QVERIFY(!shownChild(window, QStringLiteral("productMenuRetry")));
        // One request from the failed load and one from the retry. A third would mean that the
        // form loads the sizes more often than it was asked to.
        QCOMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/product/101/units")).size(), 2);
        QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("productEditScreen")), Qt::Key_Escape);
        brix::testing::wait(std::move(editing));
    }

    // The product's detail fails to load, each way a load fails: the editor says it with
    // "Thử lại", and neither "Lưu" nor a size line's save sends anything from the one size of
    // the list row; "Thử lại" once the back office heals loads both sizes, and "Lưu" saves.
    void aDetailNotLoadedWholeIsNotSaved_data() { brix::testing::addLoadFailureRows(); }
    void aDetailNotLoadedWholeIsNotSaved()
    {
        // The row carries the case's number and the message expected for it. The failure itself is
        // looked up from the number, as it is not a value kept in the data table.
        QFETCH(int, failure);
        QFETCH(QString, message);
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        // The office gets API clients with a short time-out, so that the rows in which the server
        // stays silent do not hold up the run.
        OpenedProductEditor editor(
            QStringLiteral("Cà phê đen"),
            [&](brix::testing::FakeBackOffice& server) {
                server.fail(QStringLiteral("GET"), QStringLiteral("/api/product/101"), failing.failure, failing.times);
            },
            {brix::testing::shortTimeoutApiClients()});
        QWidget& window = editor.window;
        brix::testing::FakeBackOffice& server = *editor.office.server;
        // Given 15 seconds instead of QTRY_VERIFY's usual five, as some of these failures are
        // known only after waiting for an answer.
        QTRY_VERIFY_WITH_TIMEOUT(shownChild(window, QStringLiteral("productToppingRetry")), 15000);
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productToppingMessage"))->text(), message);
        // The single size comes from the catalogue row, while the product has two. Saving from
        // this state would treat a part of the sizes as all of them, which is what the form has to
        // prevent.
        QCOMPARE(sizeTable(window)->model()->rowCount(), 1);
        // The one size shown is said not to be all of them.
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productEditSizesMessage"))->text(),
                 QStringLiteral("Chưa đọc được hết các size của sản phẩm."));
        QVERIFY(shownChild(window, QStringLiteral("productEditSizesRetry")));
        // Taken before the two attempts to save and used again after the real one, so the writes
        // at the end also show that the attempts added nothing.
        const qsizetype before = server.requests().size();
        auto* save = shownChild<QPushButton>(window, QStringLiteral("productEditSave"));
        QVERIFY(save);
        QVERIFY(!save->isEnabled());
        // Tries both ways to save: the form's button, which is disabled, and the size line's
        // button, which can still be pressed. Neither may send a write or close the form.
        QTest::mouseClick(save, Qt::LeftButton);
        clickSizeButton(window, QStringLiteral("priceRowSave"), 0);
        settleProductForm();
        QCOMPARE(writesSince(server, before), QStringList());
        QVERIFY(window.findChild<QWidget*>(QStringLiteral("productEditScreen")));

        // The failure may be set to repeat, so it has to be lifted before the retry can load the
        // product.
        server.clearFailures();
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productToppingRetry")), Qt::LeftButton);
        QTRY_COMPARE(sizeTable(window)->model()->rowCount(), 2);
        QCOMPARE(sizeShown(window, 1, SizeField::name), QStringLiteral("L"));
        QCOMPARE(sizeShown(window, 1, SizeField::price), QStringLiteral("25.000"));
        QVERIFY(!shownChild(window, QStringLiteral("productEditSizesMessage")));
        // Still the same button as before: the form enables it again once the product is loaded
        // whole.
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        // The task is taken out and the member reset before the wait, so that the editor's
        // destructor does not wait for the same task again, even if a check below ends the test.
        QCoro::Task<bool> editing = std::move(*editor.editing);
        editor.editing.reset();
        QCOMPARE(brix::testing::wait(std::move(editing)), true);
        const QStringList writes = writesSince(server, before);
        // The space after the id matters: it makes the prefix match the product's own request and
        // not one to "/api/product/101/units". The product has to be written before its sizes.
        QVERIFY(!writes.isEmpty() && writes.first().startsWith(QStringLiteral("PUT /api/product/101 ")));
        // One request for each of the two sizes, including the one that was missing from the
        // failed load.
        QCOMPARE(writes.filter(QStringLiteral("PUT /api/product/101/units")).size(), 2);
    }

    // Prices sent as words are an answer that cannot be read, never sizes at 0 đồng: the
    // toppings and menus say so with "Thử lại", and so does the size block; its "Thử lại"
    // loads the product again.
    void pricesAsWordsAreSaidUnreadable()
    {
        brix::testing::Failure words;
        // Rewrites an otherwise good answer: the rows under "data" keep their shape and only
        // "price" turns into words. The failure is thus met while reading the answer, not as a
        // refused request.
        words.reshape = [](Json& body) {
            for (Json& row : body["data"])
                row["price"] = "hai mươi nghìn";
        };
        OpenedProductEditor editor(QStringLiteral("Cà phê đen"), [&](brix::testing::FakeBackOffice& server) {
            server.fail(QStringLiteral("GET"), QStringLiteral("/api/product/101/units"), words);
        });
        QWidget& window = editor.window;
        QTRY_VERIFY(shownChild(window, QStringLiteral("productToppingRetry")));
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productToppingMessage"))->text(), unreadable);
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productMenuMessage"))->text(), unreadable);
        // The unreadable answer adds no line. The size of the catalogue row stays, with its price
        // of 20.000 and not 0.
        QCOMPARE(sizeTable(window)->model()->rowCount(), 1);
        QCOMPARE(sizeShown(window, 0, SizeField::price), QStringLiteral("20.000"));
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productEditSizesMessage"))->text(),
                 QStringLiteral("Chưa đọc được hết các size của sản phẩm."));
        QVERIFY(!shownChild<QPushButton>(window, QStringLiteral("productEditSave"))->isEnabled());

        // Presses the retry of the size block, where other cases press that of the toppings.
        // Either one loads the whole product again, so the checks below find both messages gone.
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productEditSizesRetry")), Qt::LeftButton);
        QTRY_COMPARE(sizeTable(window)->model()->rowCount(), 2);
        QCOMPARE(sizeShown(window, 1, SizeField::price), QStringLiteral("25.000"));
        QVERIFY(!shownChild(window, QStringLiteral("productEditSizesMessage")));
        QVERIFY(!shownChild(window, QStringLiteral("productToppingRetry")));
        QVERIFY(shownChild<QPushButton>(window, QStringLiteral("productEditSave"))->isEnabled());
    }

    // A yes/no of the product sent as a word ("có") is an answer that cannot be read, as a
    // price sent as a word is: the toppings and menus say so with "Thử lại", never that the
    // server refused; nothing can be saved; "Thử lại" once the back office heals loads them.
    void flagsAsWordsAreSaidUnreadable_data()
    {
        // The column holds the JSON key to be spoilt, so each row breaks one flag and leaves the
        // rest of the answer as it was.
        QTest::addColumn<QString>("flag");
        QTest::newRow("is_active") << "is_active";
        QTest::newRow("is_taxable") << "is_taxable";
    }
    void flagsAsWordsAreSaidUnreadable()
    {
        QFETCH(QString, flag);
        brix::testing::Failure word;
        // The key is captured by value, as a std::string, because the lambda is stored in the
        // failure and runs later, when the server answers.
        word.reshape = [flag = flag.toStdString()](Json& body) { body["data"][flag] = "có"; };
        OpenedProductEditor editor(QStringLiteral("Cà phê đen"), [&](brix::testing::FakeBackOffice& server) {
            server.fail(QStringLiteral("GET"), QStringLiteral("/api/product/101"), word);
        });
        QWidget& window = editor.window;
        // The flag belongs to the product's detail, yet the toppings and the menus both report it:
        // neither list can be shown without the product.
        QTRY_VERIFY(shownChild(window, QStringLiteral("productToppingRetry")));
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productToppingMessage"))->text(), unreadable);
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productMenuMessage"))->text(), unreadable);
        QVERIFY(shownChild(window, QStringLiteral("productMenuRetry")));
        QVERIFY(!shownChild<QPushButton>(window, QStringLiteral("productEditSave"))->isEnabled());

        // Nothing clears the failure here: it applied to the first answer, and the retry gets the
        // sound one.
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productToppingRetry")), Qt::LeftButton);
        QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        QVERIFY(!shownChild(window, QStringLiteral("productToppingRetry")));
        QVERIFY(shownChild<QPushButton>(window, QStringLiteral("productEditSave"))->isEnabled());
    }

    // The creation form picks units, menus and tax groups and switches toppings on by id: a
    // look-up in which two share one is an answer that cannot be read, said where the form
    // says its look-ups failed (the toppings with "Thử lại"), never two choices for one.
    void creationLookUpsSharingAnIdAreSaidUnreadable_data()
    {
        // `owner` and `taker` are the names of two records that come to share one id. `idKey` and
        // `nameKey` say where a record keeps its id and its name, and `line` is the label in which
        // the form must report the fault.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("nameKey");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("taker");
        QTest::addColumn<QString>("line");
        // Only this row names the toppings' own message, the one that comes with a retry. Units,
        // menus and tax groups report in one label of the creation form.
        QTest::newRow("toppings") << "/api/topping/search" << "topping_id" << "topping_name" << "Thêm topping"
                                  << "Độ ngọt" << "productToppingMessage";
        QTest::newRow("units") << "/api/catalog/product-unit/search" << "product_unit_id" << "unit_name" << "Ly" << "S"
                               << "productCreateMetaError";
        QTest::newRow("menus") << "/api/catalog/product-category/search" << "product_category_id" << "category_name"
                               << "Cà phê" << "Trà" << "productCreateMetaError";
        QTest::newRow("tax groups") << "/api/tax-category/search" << "tax_category_id" << "category_name"
                                    << "Không chịu thuế" << "Thuế GTGT 5%" << "productCreateMetaError";
    }
    void creationLookUpsSharingAnIdAreSaidUnreadable()
    {
        QFETCH(QString, search);
        QFETCH(QString, idKey);
        QFETCH(QString, nameKey);
        QFETCH(QString, owner);
        QFETCH(QString, taker);
        QFETCH(QString, line);
        SignedInBackOffice office;
        office.signIn();
        // Scripted before the form opens, since the look-ups start with it. The pointers from
        // constData() last until the end of this statement, long enough for the call that takes
        // them.
        office.server->fail(QStringLiteral("POST"), search,
                            brix::testing::sharingAnId(idKey.toUtf8().constData(), nameKey.toUtf8().constData(), owner,
                                                       taker));
        QWidget window;
        window.resize(1366, 800);
        window.show();
        auto opening = showProductCreateScreen(&window, *office.container, std::make_shared<ChosenFileDialog>());
        settleProductForm();
        QTRY_VERIFY(shownChild<QLabel>(window, line));
        QCOMPARE(shownChild<QLabel>(window, line)->text(), QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        // The form's shared error label has no retry to press, so the second half of the check
        // applies to the toppings row alone.
        if (line == QStringLiteral("productToppingMessage")) {
            QCOMPARE(shownLines(window, QStringLiteral("productToppingList")), 0);
            QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productToppingRetry")), Qt::LeftButton);
            // The retry gets an answer with distinct ids, and the toppings are then listed as
            // usual.
            QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        }
        // Closes the form before the window and the office leave scope; the task still refers to
        // both.
        QTest::keyClick(window.findChild<QWidget*>(QStringLiteral("productCreateScreen")), Qt::Key_Escape);
        brix::testing::wait(std::move(opening));
    }

    // Toppings and menus are switched on by id: a list in which two share one is an answer
    // that cannot be read, said on the Topping and Nhóm/Menu lines with "Thử lại", never two
    // switches standing for one; "Thử lại" on a sound answer shows each under its own name.
    void switchesSharingAnIdAreSaidUnreadable_data()
    {
        // Same columns as for the creation form, except that the last one names the switch list
        // which must stay empty.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("nameKey");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("taker");
        QTest::addColumn<QString>("list");
        QTest::newRow("toppings") << "/api/topping/search" << "topping_id" << "topping_name" << "Thêm topping"
                                  << "Độ ngọt" << "productToppingList";
        QTest::newRow("menus") << "/api/catalog/product-category/search" << "product_category_id" << "category_name"
                               << "Cà phê" << "Trà" << "productMenuList";
    }
    void switchesSharingAnIdAreSaidUnreadable()
    {
        QFETCH(QString, search);
        QFETCH(QString, idKey);
        QFETCH(QString, nameKey);
        QFETCH(QString, owner);
        QFETCH(QString, taker);
        QFETCH(QString, list);
        OpenedProductEditor editor(QStringLiteral("Cà phê đen"), [&](brix::testing::FakeBackOffice& server) {
            server.fail(QStringLiteral("POST"), search,
                        brix::testing::sharingAnId(idKey.toUtf8().constData(), nameKey.toUtf8().constData(), owner,
                                                   taker));
        });
        QWidget& window = editor.window;
        // The toppings' retry is awaited in both rows, even when the menus' answer is the bad one:
        // the two sections load together and fail together.
        QTRY_VERIFY(shownChild(window, QStringLiteral("productToppingRetry")));
        const QString unreadable = QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productToppingMessage"))->text(), unreadable);
        QCOMPARE(shownChild<QLabel>(window, QStringLiteral("productMenuMessage"))->text(), unreadable);
        // The list with the shared id shows no line at all, not even those whose ids are distinct.
        QCOMPARE(shownLines(window, list), 0);
        QVERIFY(!shownChild<QPushButton>(window, QStringLiteral("productEditSave"))->isEnabled());

        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productToppingRetry")), Qt::LeftButton);
        QTRY_VERIFY(shownLines(window, list) >= 2);
        auto* lines = shownChild<QListView>(window, list);
        // Reads the names back after the retry. Counting lines would not be enough: both owner and
        // taker must be there, each under its own name.
        QStringList names;
        for (int row = 0; row < lines->model()->rowCount(); ++row)
            names << lines->model()->index(row, 0).data().toString();
        QVERIFY2(names.contains(owner) && names.contains(taker), qPrintable(names.join(QLatin1Char(','))));
    }

    // The product's detail or its sizes fail to load: the form keeps the size's name of the
    // list row, never an empty "Tên size".
    void aFailedLoadKeepsTheSizeName_data()
    {
        // The product's detail and its sizes are separate requests, and losing either one must
        // leave the size's line intact.
        QTest::addColumn<QString>("path");
        QTest::newRow("detail") << "/api/product/101";
        QTest::newRow("sizes") << "/api/product/101/units";
    }
    void aFailedLoadKeepsTheSizeName()
    {
        QFETCH(QString, path);
        OpenedProductEditor editor(QStringLiteral("Cà phê đen"), [&](brix::testing::FakeBackOffice& server) {
            server.fail(QStringLiteral("GET"), path, brix::testing::Failure::status(500));
        });
        QWidget& window = editor.window;
        QTRY_VERIFY(shownChild(window, QStringLiteral("productToppingRetry")));
        // "S" and 20.000 come from the catalogue row, the one source left when the load fails.
        QCOMPARE(sizeShown(window, 0, SizeField::name), QStringLiteral("S"));
        QCOMPARE(sizeShown(window, 0, SizeField::price), QStringLiteral("20.000"));
    }

    // A back office that sends thousands of toppings or sizes (one that ignores the page
    // size): both are listed whole in their scrolling lists; the last topping turns like the
    // first, and the last size is typed into like the first.
    void longListsAreListedWhole()
    {
        OpenedProductEditor editor(QStringLiteral("Cà phê đen"), [](brix::testing::FakeBackOffice& server) {
            // Both long answers are scripted ahead of the load: 1000 toppings and a long list of
            // sizes.
            server.fail(QStringLiteral("POST"), QStringLiteral("/api/topping/search"), brix::testing::Failure::hugeList(1000));
            server.fail(QStringLiteral("GET"), QStringLiteral("/api/product/101/units"), brix::testing::Failure::hugeList(120));
        });
        QWidget& window = editor.window;
        const QString toppings = QStringLiteral("productToppingList");
        // The time allowed is raised to 30 seconds, as a thousand toppings have to be read and
        // listed first.
        QTRY_COMPARE_WITH_TIMEOUT(shownLines(window, toppings), 1000, 30000);
        auto* list = shownChild<QListView>(window, toppings);
        // The height follows kVisibleLines, plus the frame on both sides and a fixed margin, and
        // does not grow with the 1000 lines. The rest is reached by scrolling, so the scroll bar
        // must have a range.
        QCOMPARE(list->height(), ProductSwitchSection::kVisibleLines * 48 + 2 * list->frameWidth() + 8);
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        // 999 is the last of 1000 lines. It is checked to be off first, so that the state after
        // the click can only come from the click.
        QVERIFY(!lineIsOn(window, toppings, 999));
        clickLine(window, toppings, 999);
        QVERIFY(lineIsOn(window, toppings, 999));
        // Looked up with findChild: a note about lines left out must not exist at all, not even
        // hidden.
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("productToppingCutNote")));
        QTRY_COMPARE(sizeTable(window)->model()->rowCount(), 61);
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("priceRowsCutNote")));
        ProductSizeTable* sizes = sizeTable(window);
        // The size table keeps to a fixed number of lines in the same way, but takes the height of
        // a line from the table itself.
        QCOMPARE(sizes->height(), ProductSizeTable::kVisibleLines * sizes->lineHeight() + 2 * sizes->frameWidth());
        QVERIFY(sizes->verticalScrollBar()->maximum() > 0);
        // Row 60 is the last of 61. Typing into it shows that a line far out of view can be
        // scrolled to, opened and changed like one at the top.
        QVERIFY(typeIntoSize(window, 60, SizeField::name, QStringLiteral("Cuối")));
        QCOMPARE(sizeShown(window, 60, SizeField::name), QStringLiteral("Cuối"));
    }

    // Switches turned on the screen, by a click on a line and by Down and Space in a list,
    // reach the back office as the same links the editor sends for them.
    void turnedSwitchesReachTheBackOffice()
    {
        OpenedProductEditor editor(QStringLiteral("Cà phê đen"), [](brix::testing::FakeBackOffice&) {});
        QWidget& window = editor.window;
        const QString toppings = QStringLiteral("productToppingList");
        const QString menus = QStringLiteral("productMenuList");
        QTRY_VERIFY(shownLines(window, toppings) >= 1);
        // Rows 1 and 2 are turned below, which needs at least three menus.
        QTRY_VERIFY(shownLines(window, menus) >= 3);
        // The states are recorded and the checks ask for the opposite, so the case does not depend
        // on what the product starts with. The same states are then used for the controller.
        const bool toppingWasOn = lineIsOn(window, toppings, 0);
        const bool menu1WasOn = lineIsOn(window, menus, 1);
        const bool menu2WasOn = lineIsOn(window, menus, 2);
        clickLine(window, toppings, 0);
        clickLine(window, menus, 1);
        auto* menuList = shownChild<QListView>(window, menus);
        QCOMPARE(QApplication::focusWidget(), menuList);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(lineIsOn(window, toppings, 0), !toppingWasOn);
        QCOMPARE(lineIsOn(window, menus, 1), !menu1WasOn);
        QCOMPARE(lineIsOn(window, menus, 2), !menu2WasOn);
        const qsizetype loaded = editor.office.server->requests().size();
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productEditSave")), Qt::LeftButton);
        // The save ends the task, which is moved out and reset as in the other cases that close
        // the form themselves.
        QVERIFY(brix::testing::wait(std::move(*editor.editing)));
        editor.editing.reset();

        // The same turns given to the editor's controller, on a back office of its own.
        SignedInBackOffice office;
        office.signIn();
        // Declared before the controller that refers to it, so that it outlives the controller. It
        // records the result with which the form asks to be closed.
        brix::testing::RecordingProductFormHost host;
        ProductEditController form(*office.container, host, catalogueRow(office, QStringLiteral("Cà phê đen")),
                                   std::make_shared<ChosenFileDialog>());
        // Toppings and menus are set by their position in the loaded lists, so the load has to
        // finish first.
        brix::testing::wait(form.loadExtraData());
        const qsizetype formLoaded = office.server->requests().size();
        // Set to explicit values, the opposite of what the screen showed at first. Both offices
        // hold the same data, so this ends in the same state as the clicks.
        form.setToppingEnabled(0, !toppingWasOn);
        form.setMenuEnabled(1, !menu1WasOn);
        form.setMenuEnabled(2, !menu2WasOn);
        brix::testing::wait(form.save());
        QCOMPARE(host.closedWith, std::optional<bool>(true));

        // Differs from writesSince by keeping the "/search" requests too. A save that looked
        // something up again on one side alone would therefore break the comparison.
        const auto writes = [](brix::testing::FakeBackOffice& server, qsizetype from) {
            QStringList out;
            const auto all = server.requests();
            for (qsizetype i = from; i < all.size(); ++i) {
                if (all.at(i).method != QStringLiteral("GET"))
                    out << all.at(i).method + QLatin1Char(' ') + all.at(i).path + QLatin1Char(' ')
                               + QString::fromUtf8(all.at(i).body);
            }
            return out;
        };
        const QStringList fromScreen = writes(*editor.office.server, loaded);
        // The toppings go out in one request and the menus in one, although two menus were turned.
        QVERIFY(fromScreen.filter(QStringLiteral("/api/product/101/toppings")).size() == 1);
        QVERIFY(fromScreen.filter(QStringLiteral("/api/favourite/product/101/favourites")).size() == 1);
        // Compares method, path and body of each request, and their order.
        QCOMPARE(fromScreen, writes(*office.server, formLoaded));
    }

    // Sizes typed, added, removed and reset on the screens reach the back office as the same
    // requests, byte for byte, as the forms send for those sizes given to them directly.
    void typedSizesReachTheBackOffice()
    {
        // Takes the name as a C string, which QVERIFY2 can print as it is. A missing button marks
        // the test as failed and returns from this lambda, not from the test.
        const auto clickShown = [](QWidget& window, const char* name) {
            auto* button = shownChild<QAbstractButton>(window, QString::fromLatin1(name));
            QVERIFY2(button, name);
            QTest::mouseClick(button, Qt::LeftButton);
            settleProductForm();
        };
        // Declared outside the block, so that the form, its window and its office are gone before
        // the reference form is built.
        QStringList created;
        {
            OpenedProductCreation form;
            QVERIFY(form.open(QStringLiteral("Trà sữa")));
            QWidget& window = form.window;
            QVERIFY(typeIntoSize(window, 0, SizeField::name, QStringLiteral("Nhỏ")));
            QVERIFY(typeIntoSize(window, 0, SizeField::code, QStringLiteral("TS-S")));
            QVERIFY(typeIntoSize(window, 0, SizeField::price, QStringLiteral("25.000")));
            // Three new lines after the first make four, rows 0 to 3.
            for (int i = 0; i < 3; ++i)
                clickShown(window, "productCreateAddPrice");
            QVERIFY(typeIntoSize(window, 1, SizeField::name, QStringLiteral("Vừa")));
            QVERIFY(typeIntoSize(window, 1, SizeField::code, QStringLiteral("TS-M")));
            QVERIFY(typeIntoSize(window, 1, SizeField::price, QStringLiteral("30.000")));
            QVERIFY(typeIntoSize(window, 2, SizeField::name, QStringLiteral("Bỏ")));
            QVERIFY(typeIntoSize(window, 2, SizeField::price, QStringLiteral("1")));
            QVERIFY(typeIntoSize(window, 3, SizeField::name, QStringLiteral("Lớn")));
            QVERIFY(typeIntoSize(window, 3, SizeField::price, QStringLiteral("35.000")));
            // Removing row 2, "Bỏ", moves "Lớn" from row 3 to row 2 with its price, which the next
            // two checks confirm. A field kept by its old row number would show up here.
            clickSizeButton(window, QStringLiteral("priceRowRemove"), 2);
            settleProductForm();
            QCOMPARE(sizeShown(window, 2, SizeField::name), QStringLiteral("Lớn"));
            QCOMPARE(sizeShown(window, 2, SizeField::price), QStringLiteral("35.000"));
            const qsizetype loaded = form.office.server->requests().size();
            clickShown(window, "productCreateSave");
            QVERIFY(brix::testing::wait(std::move(*form.creating)));
            form.creating.reset();
            created = writesSince(*form.office.server, loaded);
        }
        // Guards the comparison below: two empty lists would be equal too.
        QVERIFY(created.size() >= 3);
        QVERIFY(created.join(u'\n').contains(QStringLiteral("Lớn")));
        QVERIFY(!created.join(u'\n').contains(QStringLiteral("Bỏ")));
        {
            brix::testing::ProductCreateRig rig;
            rig.load();
            const qsizetype loaded = rig.office.server->requests().size();
            // Gives the three sizes that were left on the screen. "Lớn" has an empty code because
            // none was typed for it.
            rig.fill(QStringLiteral("Trà sữa"), {{QStringLiteral("Nhỏ"), QStringLiteral("TS-S"), QStringLiteral("25.000")},
                                                 {QStringLiteral("Vừa"), QStringLiteral("TS-M"), QStringLiteral("30.000")},
                                                 {QStringLiteral("Lớn"), QString(), QStringLiteral("35.000")}});
            brix::testing::wait(rig.form->save(false));
            QCOMPARE(rig.host.closedWith, std::optional<bool>(true));
            QCOMPARE(created, writesSince(*rig.office.server, loaded));
        }

        QStringList edited;
        {
            OpenedProductEditor editor(QStringLiteral("Bạc xỉu"), [](brix::testing::FakeBackOffice&) {});
            QWidget& window = editor.window;
            QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 1);
            // The second size comes with the load, so its name is awaited before anything is typed
            // into its line.
            QTRY_COMPARE(sizeShown(window, 1, SizeField::name), QStringLiteral("L"));
            QVERIFY(typeIntoSize(window, 0, SizeField::price, QStringLiteral("31.000")));
            QVERIFY(typeIntoSize(window, 1, SizeField::name, QStringLiteral("L lớn")));
            QVERIFY(typeIntoSize(window, 1, SizeField::code, QStringLiteral("BX-L")));
            // The product has two sizes, so the new lines are rows 2, 3 and 4.
            for (int i = 0; i < 3; ++i)
                clickShown(window, "productEditAddPrice");
            QVERIFY(typeIntoSize(window, 2, SizeField::name, QStringLiteral("XL")));
            QVERIFY(typeIntoSize(window, 2, SizeField::price, QStringLiteral("40.000")));
            QVERIFY(typeIntoSize(window, 3, SizeField::name, QStringLiteral("Bỏ")));
            QVERIFY(typeIntoSize(window, 4, SizeField::name, QStringLiteral("Cũng bỏ")));
            // Takes away "Bỏ" in row 3, and "Cũng bỏ" moves up from row 4 to row 3.
            clickSizeButton(window, QStringLiteral("priceRowRemove"), 3);
            settleProductForm();
            QCOMPARE(sizeShown(window, 3, SizeField::name), QStringLiteral("Cũng bỏ"));
            // A new size's "↺" takes it away.
            clickSizeButton(window, QStringLiteral("priceRowReset"), 3);
            settleProductForm();
            // Rows 0 to 2 are left: the two saved sizes and the new "XL".
            QCOMPARE(sizeShown(window, 3, SizeField::name), QStringLiteral("<not shown>"));
            const qsizetype loaded = editor.office.server->requests().size();
            // A row's "✓" saves the whole product.
            clickSizeButton(window, QStringLiteral("priceRowSave"), 2);
            QVERIFY(brix::testing::wait(std::move(*editor.editing)));
            editor.editing.reset();
            edited = writesSince(*editor.office.server, loaded);
        }
        QVERIFY(edited.join(u'\n').contains(QStringLiteral("L lớn")));
        QVERIFY(edited.join(u'\n').contains(QStringLiteral("XL")));
        QVERIFY(!edited.join(u'\n').contains(QStringLiteral("bỏ")));
        {
            SignedInBackOffice office;
            office.signIn();
            brix::testing::RecordingProductFormHost host;
            ProductEditController form(*office.container, host, catalogueRow(office, QStringLiteral("Bạc xỉu")),
                                       std::make_shared<ChosenFileDialog>());
            brix::testing::wait(form.loadExtraData());
            const qsizetype loaded = office.server->requests().size();
            // The controller numbers sizes one lower than the table: the first size is -1, the
            // second 0, and the new one 1. The screen's rows 0, 1 and 2 are thus -1, 0 and 1 here.
            form.setRowPrice(-1, QStringLiteral("31.000"));
            form.setRowSizeName(0, QStringLiteral("L lớn"));
            form.setRowCode(0, QStringLiteral("BX-L"));
            // Adds one line only, which becomes row 1. The two lines added and taken away again on
            // the screen must leave no trace in the requests.
            form.addPriceRow();
            form.setRowSizeName(1, QStringLiteral("XL"));
            form.setRowPrice(1, QStringLiteral("40.000"));
            brix::testing::wait(form.save());
            QCOMPARE(host.closedWith, std::optional<bool>(true));
            QCOMPARE(edited, writesSince(*office.server, loaded));
        }
    }

    // The window goes while a form's look-up is held back; the late answer finds nothing of it.
    void closedWhileLoading_data()
    {
        // `edit` picks the form, while `method` and `path` name the one request that is held back.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("creation: units") << false << "POST" << "/api/catalog/product-unit/search";
        QTest::newRow("creation: toppings") << false << "POST" << "/api/topping/search";
        QTest::newRow("editor: product") << true << "GET" << "/api/product/101";
        QTest::newRow("editor: favourites") << true << "GET" << "/api/favourite/product/101/favourites";
    }
    void closedWhileLoading()
    {
        QFETCH(bool, edit);
        QFETCH(QString, method);
        QFETCH(QString, path);
        SignedInBackOffice office;
        office.signIn();
        // On the heap, so that the window can be destroyed in the middle of the case while the
        // office and the task live on.
        auto window = std::make_unique<QWidget>();
        window->resize(1024, 768);
        window->show();
        std::optional<QCoro::Task<bool>> opening;
        if (edit) {
            const auto source = office.container->read(productRemoteDataSourceProvider);
            // Searched before the delay is set, so that only the editor's own requests can be held
            // back.
            const QList<ProductDto> rows = brix::testing::wait(
                source->searchProductsCatalog(QStringLiteral("1"), 1001, 1, QStringLiteral("Cà phê đen")));
            QCOMPARE(rows.size(), 1);
            // An answer held for 800 ms leaves time to destroy the window while the form still
            // waits for it.
            office.server->fail(method, path, brix::testing::Failure::delay(800));
            opening.emplace(showProductEditScreen(window.get(), *office.container, rows.first(),
                                                  std::make_shared<ChosenFileDialog>()));
        } else {
            office.server->fail(method, path, brix::testing::Failure::delay(800));
            opening.emplace(showProductCreateScreen(window.get(), *office.container, std::make_shared<ChosenFileDialog>()));
        }
        // The window may go only after the request has reached the server; before that there would
        // be no late answer to test.
        QTRY_COMPARE(office.server->requests(method, path).size(), 1);
        window.reset();
        // Longer than the 800 ms delay, so the late answer arrives within this wait, when the
        // window is already gone.
        QTest::qWait(1000);
        settleProductForm();
        // The task has to end by itself with false. Waiting for it also shows that the coroutine
        // does not hang once its window is destroyed.
        QVERIFY(!brix::testing::wait(std::move(*opening)));
    }

    void screenshots_data() { brix::testing::addThemeAndSizeRows(); }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        // Applied before the window is created; cleanup() takes the theme away again after each
        // row.
        brix::testing::applyBuiltInTheme(theme);
        SignedInBackOffice office;
        office.signIn();
        // The three pictures of a row, "create.png", "edit.png" and "delete.png", share this
        // prefix, built from the theme and the size so that rows do not overwrite each other.
        const QString stem = brix::testing::screenshotStem(QStringLiteral("product_forms"), theme, size);
        QWidget window;
        window.resize(size);
        window.show();
        // One dialog with one chosen picture serves both forms. Only the creation form asks for it
        // in this case.
        auto files = std::make_shared<ChosenFileDialog>();
        files->file = OpenedFile{QStringLiteral("tra-sua-tran-chau-duong-den.png"), brix::testing::productFormPicture()};

        auto creating = showProductCreateScreen(&window, *office.container, files);
        settleProductForm();
        QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        QVERIFY(clickAndType(shownChild<QLineEdit>(window, QStringLiteral("productCreateName")), QStringLiteral("Trà sữa trân châu")));
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreateAddPrice")), Qt::LeftButton);
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreatePickImage")), Qt::LeftButton);
        settleProductForm();
        QVERIFY(window.grab().save(stem + QStringLiteral("create.png")));
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productCreateClose")), Qt::LeftButton);
        // The close button ends the form with false, like Esc: what was typed for the picture is
        // not saved.
        QVERIFY(!brix::testing::wait(std::move(creating)));

        const ProductDto row = catalogueRow(office, QStringLiteral("Cà phê đen"));
        auto editing = showProductEditScreen(&window, *office.container, row, files);
        settleProductForm();
        QTRY_VERIFY(shownLines(window, QStringLiteral("productToppingList")) >= 2);
        // Allows a little more time after the toppings are listed, so that the grab below shows
        // the form at rest.
        QTest::qWait(200);
        settleProductForm();
        QVERIFY(window.grab().save(stem + QStringLiteral("edit.png")));
        for (QLabel* label : window.findChildren<QLabel*>()) {
            // Hidden and empty labels have nothing to clip, and a wrapping label may want more
            // width than it gets because it goes on to a further line.
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                continue;
            // The text's preferred width may exceed the label by at most 1 px, which absorbs
            // rounding: 101 in a label 100 wide passes, 102 does not. This catches clipped text at
            // the narrow sizes, which a saved picture alone would not report.
            QVERIFY2(label->sizeHint().width() <= label->width() + 1, qPrintable(label->objectName() + QStringLiteral(" clipped")));
        }
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productEditDelete")), Qt::LeftButton);
        settleProductForm();
        QVERIFY(window.grab().save(stem + QStringLiteral("delete.png")));
        // Esc here closes only the question. The editor stays open behind it, which is why its own
        // close button is pressed next.
        QTest::keyClick(shownChild(window, QStringLiteral("productDeleteConfirm")), Qt::Key_Escape);
        settleProductForm();
        QTest::mouseClick(shownChild<QAbstractButton>(window, QStringLiteral("productEditClose")), Qt::LeftButton);
        // False, as the question was left without confirming: nothing was deleted or saved.
        QVERIFY(!brix::testing::wait(std::move(editing)));
    }
};

// Follows the complete class. A class with Q_OBJECT defined in a .cpp file needs its generated moc
// code included in that same file, which the last line does.
BRIX_TEST_CLASS(ProductFormScreensTest)
#include "product_form_screens_test.moc"
