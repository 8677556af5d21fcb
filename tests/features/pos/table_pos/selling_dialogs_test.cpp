/*
 * Drives the table-selling dialogs, the calculator pane and the customer picker through simulated
 * mouse and keyboard input. A test creates a host widget, calls a show function that returns a
 * coroutine task, finds the open dialog by object name among the host's children, acts on it, and
 * then waits on the task for its result. An empty optional means that the dialog was left without
 * an answer, which the tests keep apart from an answer of zero or blank text. The task is waited
 * on last, because it ends when the dialog closes. The host is the state shared between the
 * helpers and the tests, and it is torn down after each test.
 */
#include "core/exceptions/app_exception.h"
#include "features/pos/presentation/checkout/checkout_search_dialogs.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/free_entry_pad.h"
#include "features/pos/presentation/table_pos/dialogs/order_adjustment_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/order_item_edit_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/order_note_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/dialogs/tax_dialog.h"
#include "localization/app_locales.h"
#include "localization/app_localizations.h"
#include "platform/time/fake_clock.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <functional>

using namespace brix;

namespace {

// The dialog of this object name shown over `host`, if any.
template <class T = QDialog>
T* sellingShownDialog(QWidget* host, const QString& name)
{
    // The search is recursive, so a dialog opened over another dialog is also found from the host.
    for (T* dialog : host->findChildren<T*>(name)) {
        // A closed dialog can still be a child of the host when the same kind is opened again, so
        // a match on the name alone could return the old one.
        if (dialog->isVisible())
            return dialog;
    }
    // Null also serves as an answer: a test can wait until a nested dialog is no longer found.
    return nullptr;
}

// Clicks the field through its window and types over what it holds.
void sellingType(QWidget* widget, const QString& text)
{
    // A failed QVERIFY2 returns from this helper but not from the test that called it. The null
    // check has to come first, since the next line reads the widget's object name for its message.
    QVERIFY2(widget, "no such field");
    QVERIFY2(brix::testing::clickAndType(widget, text), qPrintable(widget->objectName()));
}

// Runs the event loop until the condition holds and gives false after 5 seconds. The condition is
// evaluated repeatedly, so it may also store what it found in a captured variable. This is real
// time: a FakeClock does not move while it waits.
bool sellingWaitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor([&] { return done(); }, 5000);
}

// Whether the dialog gave a result.
template <class T>
QCoro::Task<bool> sellingAnswered(QCoro::Task<std::optional<T>> showing)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame for as long as it is
    // awaited. Reducing the answer to a bool lets dialogs with different result types share one
    // function signature.
    const std::optional<T> answer = co_await showing;
    co_return answer.has_value();
}

// Sample order line whose numbers the line edit test relies on. The discount of 10.000 covers both
// units, so it is 5.000 a unit, and the toppings add 5.000 × 1 + 3.000 × 3 = 14.000 to each unit.
PosOrderItem sellingDialogLine()
{
    PosOrderItem line;
    line.productName = QStringLiteral("Bánh flan caramel");
    line.productType = QStringLiteral("1");
    line.unitName = QStringLiteral("Món");
    line.price = 30000;
    line.quantity = 2;
    line.discount = 10000;
    line.description = QStringLiteral("Ít ngọt");
    // The last value is the topping's count. The two lines differ there so that the dialog's text
    // can be checked with a count of 1, which is not written out, and a count of 3, written as
    // "x3".
    line.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm"), QStringLiteral("Kem cheese"), 5000, 1},
                     {QStringLiteral("o2"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 3000, 3}};
    return line;
}

// A directory that answers what the test queues, records each search and can fail.
struct ScriptedCustomerDirectory {
    // One entry for each search in call order, including those that then fail.
    QStringList searches;
    // The widget each creation form was asked to open over.
    QList<QWidget*> formHosts;
    // Read once, when directory() is called, so a test has to change it before that.
    bool withForm = true;
    // Read at each search, so a test can flip it while a picker is open.
    bool failSearch = false;
    // What a search returns, whatever its text: nothing is filtered here. KH3 has no name, to show
    // how the picker titles such a row.
    QList<CustomerDirectoryRow> rows{
        {QStringLiteral("KH1"), QStringLiteral("Nguyễn Văn Anh"), QStringLiteral("KH1"), QStringLiteral("0901111222"), {}, {}},
        {QStringLiteral("KH2"), QStringLiteral("Trần Thị Bích Ngọc"), QStringLiteral("KH2"), QStringLiteral("0912333444"), {}, {}},
        {QStringLiteral("KH3"), QString(), QStringLiteral("KH3"), QStringLiteral("0987000111"), {}, {}}};

    // Builds the callbacks handed to the picker. They capture this object's address, so it must
    // stay where it is and outlive the picker's use of them.
    TablePosCustomerDirectory directory()
    {
        TablePosCustomerDirectory d;
        // The text comes by value because a coroutine keeps its parameters in its own frame, while
        // a reference could outlive the string it points to.
        d.search = [this](QString text) -> QCoro::Task<QList<CustomerDirectoryRow>> {
            // Recorded before the failure check, so that a failed search followed by a retry
            // counts as two.
            searches << text;
            // Thrown inside a coroutine, the exception is stored in the task and reaches the
            // picker when it awaits the search, not at the call.
            if (failSearch)
                throw NetworkException(QStringLiteral("Không có kết nối mạng"));
            // A copy: QCoro moves whatever co_return names, members too.
            QList<CustomerDirectoryRow> answer = rows;
            co_return answer;
        };
        // Without a form the callback stays an empty function, which the picker answers by hiding
        // its add button.
        if (withForm) {
            // The creation form stands in for the customers screens' one: it saves at once.
            d.openCreateForm = [this](QWidget* host) -> QCoro::Task<bool> {
                // Kept so that a test can check that the form was given the picker as its parent,
                // not the host.
                formHosts << host;
                // Added to the member list, so the new customer appears in the next search and not
                // in rows already handed out.
                rows.append({QStringLiteral("KH9"), QStringLiteral("Lê Hoàng Phúc"), QStringLiteral("KH9"),
                             QStringLiteral("0933555666"), {}, {}});
                // True reports a save, after which the picker searches again.
                co_return true;
            };
        }
        return d;
    }
};

}  // namespace

// The selling dialogs driven offscreen with the mouse and the keyboard.
class SellingDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> host;

    // Replaces any earlier host, and with it the dialogs that are its children. The size matters
    // to the tests, since a dialog's window takes the size of its host. The default is a wide
    // screen; 400 × 860 is used for the phone layout.
    void showHost(QSize size = {1366, 800})
    {
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("sellingDialogHost"));
        host->resize(size);
        host->show();
    }
    // Gives null when no child has this name or when it has another type, so anything but a button
    // needs its type spelled out. Hidden children are found too: a null result means that the part
    // was never built, while a part that is merely hidden has to be checked with isVisible().
    template <class T = QAbstractButton>
    T* part(QWidget* dialog, const QString& name) const
    {
        return dialog->findChild<T*>(name);
    }
    // Clicks a button the way a cashier could, so a hidden one fails the check instead of being
    // pressed. As in the other helpers, a failed check leaves this method but not the calling
    // test.
    void click(QWidget* dialog, const QString& name)
    {
        auto* button = part(dialog, name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isVisible(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        // Runs after the click so that a caller can look at its effects, such as a nested dialog,
        // on the next line.
        brix::testing::settle();
    }
    // The dialog's window covers the host: its dimmed face goes over the host's.
    void grabDialog(QWidget* dialog, const QString& name)
    {
        // Pictures are made when this environment variable holds a value; unset and empty both
        // skip the work.
        if (qEnvironmentVariableIsEmpty("BRIX_TABLE_POS_GRABS"))
            return;
        // Grabbing a widget leaves out children that are windows of their own, so the host's
        // picture lacks the dialog, which is then painted on top. Both have the same size, so
        // drawing at the origin lines them up.
        QPixmap shot = host->grab();
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, dialog->grab());
        // Painting has to end before the pixmap is passed on, since a pixmap with an active
        // painter must not be copied or saved.
        painter.end();
        brix::testing::saveTablePosGrab(shot, name);
    }

private slots:
    // Qt Test runs this after each test function and each data row, including one that returned
    // early on a failed check. A dialog left open by such a return therefore goes here with its
    // host.
    void cleanup()
    {
        // Destroyed first, so that deletions still pending from the host and its dialogs are dealt
        // with by the next call and do not reach into the following test.
        host.reset();
        brix::testing::settleAndDelete();
        brix::testing::applyTablePosTheme(QString());
    }

    // ---- surcharge

    void surchargePresetsAndCustomEntries_data()
    {
        // Each row names the button to press, the text for the custom entry and the expected pair.
        // A surcharge is either an amount or a percent, so at most one of the two numbers is
        // non-zero.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");  // typed in the custom entry, when it opens one
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        // The null text marks a preset: pressing it answers the dialog at once, with no entry in
        // between.
        QTest::newRow("10 %") << QStringLiteral("surchargePercent_4") << QString() << 0.0 << 10.0;
        QTest::newRow("50.000") << QStringLiteral("surchargeAmount_2") << QString() << 50000.0 << 0.0;
        // A percent is read with a comma or a point as its decimal mark, so this row and the next
        // both give 7.5.
        QTest::newRow("custom 7,5 %") << QStringLiteral("surchargePercentOther") << QStringLiteral("7,5") << 0.0 << 7.5;
        QTest::newRow("custom 7.5 %") << QStringLiteral("surchargePercentOther") << QStringLiteral("7.5") << 0.0 << 7.5;
        // In an amount the points group thousands, so this text reads as 1234567.
        QTest::newRow("custom amount") << QStringLiteral("surchargeAmountOther") << QStringLiteral("1.234.567") << 1234567.0 << 0.0;
        // The blank is a text, not null, so the entry is opened and applied. The expected result
        // is a pair of zeros, which clears the surcharge, as opposed to an empty optional, which
        // would leave it as it was.
        QTest::newRow("custom empty clears") << QStringLiteral("surchargeAmountOther") << QStringLiteral(" ") << 0.0 << 0.0;
    }
    void surchargePresetsAndCustomEntries()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(double, amount);
        QFETCH(double, percent);
        showHost();
        // The coroutine runs up to its first suspension inside this call, so the dialog is already
        // shown when the next line looks for it.
        auto showing = showTablePosSurchargeDialog(host.get());
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosSurchargeDialog"));
        QVERIFY(dialog);
        click(dialog, button);
        // Null, not empty, tells a preset from a custom entry.
        if (!typed.isNull()) {
            QDialog* entry = nullptr;
            // The condition assigns the dialog it finds, so the pointer is set once the wait
            // succeeds.
            QVERIFY(sellingWaitFor([&] { return (entry = sellingShownDialog(dialog, QStringLiteral("tablePosCustomEntry"))); }));
            QLineEdit* field = part<QLineEdit>(entry, QStringLiteral("customEntryField"));
            QCOMPARE(field->text(), QString());  // the surcharge dialog knows no current value
            sellingType(field, typed);
            brix::testing::typeKey(Qt::Key_Return);  // Enter applies
        }
        // A task cannot be copied, so it is moved into the wait. One Enter in the entry is enough
        // here: applying the entry also closes the surcharge dialog below it with that value.
        const auto choice = brix::testing::wait(std::move(showing));
        QVERIFY(choice);
        QCOMPARE(choice->amount, amount);
        QCOMPARE(choice->percent, percent);
    }

    void surchargeRefusesUnreadableTextAndCancelKeepsTheDialog()
    {
        showHost();
        auto showing = showTablePosSurchargeDialog(host.get());
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosSurchargeDialog"));
        click(dialog, QStringLiteral("surchargePercentOther"));
        // A QPointer turns null if the entry is deleted, which allows the check after Cancel to
        // accept both a deleted entry and a hidden one.
        QPointer<QDialog> entry = sellingShownDialog(dialog, QStringLiteral("tablePosCustomEntry"));
        QVERIFY(entry);
        sellingType(part<QLineEdit>(entry, QStringLiteral("customEntryField")), QStringLiteral("bảy"));
        click(entry, QStringLiteral("customEntryApply"));
        // Letters are refused with the reader's message; nothing is cleared behind the cashier.
        QVERIFY(entry->isVisible());
        QVERIFY(part<QLabel>(entry, QStringLiteral("customEntryError"))->isVisible());
        click(entry, QStringLiteral("customEntryCancel"));
        // Cancel leaves the entry alone and returns to the surcharge dialog, which is still
        // waiting for an answer.
        QVERIFY(!entry || !entry->isVisible());
        QVERIFY(dialog->isVisible());
        // Escape on the outer dialog ends the task with an empty optional.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    // ---- invoice discount

    void invoiceDiscountMarksAndClamps()
    {
        // The blocks share one host. Each waits for its own task to end before the next opens a
        // dialog with the same name.
        showHost();
        {
            // The arguments are the current amount, the current percent and the subtotal. Here
            // 6.000 is 10 % of 60.000, so both numbers describe the same discount, and the percent
            // decides which button is marked.
            auto showing = showTablePosInvoiceDiscountDialog(host.get(), 6000, 10, 60000);
            QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosInvoiceDiscountDialog"));
            QVERIFY(dialog);
            QVERIFY(part(dialog, QStringLiteral("invoiceDiscountPercent_1"))->property("selected").toBool());
            QVERIFY(!part(dialog, QStringLiteral("invoiceDiscountPercent_0"))->property("selected").toBool());
            QVERIFY(!part(dialog, QStringLiteral("invoiceDiscountAmountOther"))->property("selected").toBool());
            QCOMPARE(part<QLabel>(dialog, QStringLiteral("invoiceDiscountSubtotal"))->text(), QStringLiteral("Tạm tính: 60.000đ"));
            // 100.000 on a subtotal of 60.000 gives 60.000.
            click(dialog, QStringLiteral("invoiceDiscountAmount_3"));
            // The pair holds zero for the percent: picking an amount replaces the earlier 10 % and
            // does not add to it.
            QCOMPARE(brix::testing::wait(std::move(showing)), std::optional(TablePosInvoiceDiscountSelection{60000, 0}));
        }
        {
            auto showing = showTablePosInvoiceDiscountDialog(host.get(), 6000, 10, 60000);
            QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosInvoiceDiscountDialog"));
            click(dialog, QStringLiteral("invoiceDiscountClear"));
            // Clearing is an answer of two zeros, so the caller can tell it from a dialog that was
            // closed.
            QCOMPARE(brix::testing::wait(std::move(showing)), std::optional(TablePosInvoiceDiscountSelection{0, 0}));
        }
        {
            // An amount set by hand opens its entry with the shown value; Apply unchanged keeps it.
            auto showing = showTablePosInvoiceDiscountDialog(host.get(), 25000, 0, 60000);
            QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosInvoiceDiscountDialog"));
            // No percent is set and 25.000 matches no preset, so the button for other amounts
            // carries the mark.
            QVERIFY(part(dialog, QStringLiteral("invoiceDiscountAmountOther"))->property("selected").toBool());
            click(dialog, QStringLiteral("invoiceDiscountAmountOther"));
            QDialog* entry = sellingShownDialog(dialog, QStringLiteral("tablePosCustomEntry"));
            // The value is shown with grouping points, and Apply must read "25.000" back as 25000,
            // not as 25.
            QCOMPARE(part<QLineEdit>(entry, QStringLiteral("customEntryField"))->text(), QStringLiteral("25.000"));
            QCOMPARE(part<QLabel>(entry, QStringLiteral("customEntrySuffix"))->text(), QStringLiteral("đ"));
            click(entry, QStringLiteral("customEntryApply"));
            QCOMPARE(brix::testing::wait(std::move(showing)), std::optional(TablePosInvoiceDiscountSelection{25000, 0}));
        }
        {
            // Nothing set: no "Xóa giảm giá"; the entry of a percent starts empty.
            auto showing = showTablePosInvoiceDiscountDialog(host.get(), 0, 0, 60000);
            QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosInvoiceDiscountDialog"));
            // The button is not built at all here, so the lookup itself gives null. Calling
            // isVisible() on it would crash.
            QVERIFY(!part(dialog, QStringLiteral("invoiceDiscountClear")));
            click(dialog, QStringLiteral("invoiceDiscountPercentOther"));
            QDialog* entry = sellingShownDialog(dialog, QStringLiteral("tablePosCustomEntry"));
            QLineEdit* field = part<QLineEdit>(entry, QStringLiteral("customEntryField"));
            QCOMPARE(field->text(), QString());
            sellingType(field, QStringLiteral("2,5"));
            // Key_Enter is the numeric keypad's key. The surcharge test uses Key_Return, so
            // between them both keys are covered.
            brix::testing::typeKey(Qt::Key_Enter);
            QCOMPARE(brix::testing::wait(std::move(showing)), std::optional(TablePosInvoiceDiscountSelection{0, 2.5}));
        }
    }

    // ---- tax

    void taxSavesAReadablePercent_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");  // replaces the text; null keeps it
        QTest::addColumn<double>("saved");
        // A whole percent is shown with one decimal and a point, and saving it untouched gives the
        // same number back.
        QTest::newRow("unchanged") << 10.0 << QStringLiteral("10.0") << QString() << 10.0;
        QTest::newRow("comma") << 10.0 << QStringLiteral("10.0") << QStringLiteral("8,5") << 8.5;
        // A trailing percent sign is accepted and dropped by the reader.
        QTest::newRow("sign") << 7.5 << QStringLiteral("7.5") << QStringLiteral("8.5%") << 8.5;
        QTest::newRow("empty") << 0.0 << QStringLiteral("0.0") << QStringLiteral("") << 0.0;
        // A percent worked out from amounts is shown as the reader takes it back.
        QTest::newRow("worked out") << 800.0 / 9.0 << QStringLiteral("88.889") << QString() << 88.889;
        // The text is rounded to three decimals, as in the row above, and trailing zeros are cut
        // down to one. What is saved is that text read back, so the result is 8.0 and not the
        // 7.99999999 passed in.
        QTest::newRow("rounds to whole") << 7.99999999 << QStringLiteral("8.0") << QString() << 8.0;
    }
    void taxSavesAReadablePercent()
    {
        QFETCH(double, current);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(double, saved);
        showHost();
        auto showing = showTablePosTaxDialog(host.get(), current);
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosTaxDialog"));
        QLineEdit* field = part<QLineEdit>(dialog, QStringLiteral("taxDialogField"));
        // Checked before typing, because the rows with a null text save exactly this.
        QCOMPARE(field->text(), shown);
        if (!typed.isNull())
            sellingType(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        // Compared as optionals, the numbers must match exactly, without the tolerance that
        // QCOMPARE gives two plain doubles. This holds because the saved value is parsed from a
        // short decimal text.
        QCOMPARE(brix::testing::wait(std::move(showing)), std::optional<double>(saved));
    }

    // Text that cannot be read must neither be saved nor wiped: the field keeps it for correction,
    // an error appears, and the dialog can still be left without a result.
    void taxKeepsUnreadableText()
    {
        showHost();
        auto showing = showTablePosTaxDialog(host.get(), 10);
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosTaxDialog"));
        QLineEdit* field = part<QLineEdit>(dialog, QStringLiteral("taxDialogField"));
        sellingType(field, QStringLiteral("VAT"));
        click(dialog, QStringLiteral("taxDialogSave"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), QStringLiteral("VAT"));
        QVERIFY(part<QLabel>(dialog, QStringLiteral("taxDialogError"))->isVisible());
        click(dialog, QStringLiteral("taxDialogClose"));
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    // ---- order note

    void noteQuickNotesCounterAndSave()
    {
        showHost();
        auto showing = showTablePosOrderNoteDialog(host.get(), QString());
        auto* dialog = sellingShownDialog<TablePosOrderNoteDialog>(host.get(), QStringLiteral("tablePosOrderNoteDialog"));
        QVERIFY(dialog);
        // This button exists from the start and is hidden while there is nothing to clear, unlike
        // the discount dialog's, which is left out.
        QVERIFY(!part(dialog, QStringLiteral("orderNoteClear"))->isVisible());
        click(dialog, QStringLiteral("orderNoteQuick_0"));
        click(dialog, QStringLiteral("orderNoteQuick_4"));
        // Quick notes are appended with a comma and a blank between them. The counter takes in the
        // separator too: 5 + 2 + 7 = 14 characters.
        QCOMPARE(dialog->text(), QStringLiteral("Ít đá, Mang đi"));
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("orderNoteCounter"))->text(), QStringLiteral("14/240"));
        QVERIFY(part(dialog, QStringLiteral("orderNoteClear"))->isVisible());
        // Typed text past 240 characters is cut there.
        sellingType(part<QPlainTextEdit>(dialog, QStringLiteral("orderNoteField")), QString(250, QLatin1Char('x')));
        // 250 characters were typed, so the last 10 are dropped. For plain letters the string's
        // size equals the count shown to the user.
        QCOMPARE(dialog->text().size(), 240);
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("orderNoteCounter"))->text(), QStringLiteral("240/240"));
        // A full note takes no quick note.
        click(dialog, QStringLiteral("orderNoteQuick_1"));
        QCOMPARE(dialog->text().size(), 240);
        // Typing replaces the whole note. Three blanks are text to the field, but count as nothing
        // to clear.
        sellingType(part<QPlainTextEdit>(dialog, QStringLiteral("orderNoteField")), QStringLiteral("   "));
        QVERIFY(!part(dialog, QStringLiteral("orderNoteClear"))->isVisible());
        // Ctrl+Enter saves the trimmed text: blanks clear the note.
        QTest::keyClick(part<QPlainTextEdit>(dialog, QStringLiteral("orderNoteField")), Qt::Key_Return, Qt::ControlModifier);
        // The optional holds an empty string: the note was saved as blank, which differs from
        // closing the dialog, where there is no string.
        QCOMPARE(brix::testing::wait(std::move(showing)), std::optional<QString>(QString()));
    }

    void noteKeepsVietnameseTextOf240Characters()
    {
        // 240 letters written with combining accents are 240 characters, not 720.
        QString note;
        // Each round adds one letter and two combining marks, which a QString stores as three
        // units.
        for (int i = 0; i < 240; ++i)
            note += QStringLiteral("e\u0302\u0301");
        showHost();
        auto showing = showTablePosOrderNoteDialog(host.get(), note);
        auto* dialog = sellingShownDialog<TablePosOrderNoteDialog>(host.get(), QStringLiteral("tablePosOrderNoteDialog"));
        // A limit on the QString's size would cut this note after 80 letters, 240 / 3. Both the
        // text taken over on opening and the counter therefore have to go by whole characters as a
        // reader sees them.
        QCOMPARE(dialog->text(), note);
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("orderNoteCounter"))->text(), QStringLiteral("240/240"));
        click(dialog, QStringLiteral("orderNoteSave"));
        QCOMPARE(brix::testing::wait(std::move(showing)), std::optional<QString>(note));
    }

    // ---- line edit

    void lineEditStepperNoteAndSave()
    {
        showHost();
        // Passed to the dialog so that a changed quantity also gets its discount; the tests that
        // do not check the discount pass null instead.
        auto discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        auto showing = showTablePosOrderItemEditDialog(host.get(), sellingDialogLine(), discounts);
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosOrderItemEditDialog"));
        QVERIFY(dialog);
        // The unit price is the product's own, without the toppings, which come in with the total.
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lineEditUnitPrice"))->text(), QStringLiteral("Món • 30.000"));
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lineEditToppings"))->text(),
                 QStringLiteral("Thêm: Kem cheese, Thêm: Trân châu x3"));
        // (30.000 + 5.000 + 9.000) × 2 − 10.000
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lineEditTotal"))->text(), QStringLiteral("Thành tiền: 78.000"));
        click(dialog, QStringLiteral("lineEditPlus"));
        // The stepper raises 2 to 3, and the total is refreshed without leaving the field.
        QCOMPARE(part<QLineEdit>(dialog, QStringLiteral("lineEditQuantity"))->text(), QStringLiteral("3"));
        // The discount follows the quantity: 132.000 − 15.000.
        QCOMPARE(part<QLabel>(dialog, QStringLiteral("lineEditTotal"))->text(), QStringLiteral("Thành tiền: 117.000"));
        QPlainTextEdit* note = part<QPlainTextEdit>(dialog, QStringLiteral("lineEditNote"));
        QCOMPARE(note->toPlainText(), QStringLiteral("Ít ngọt"));
        // The blanks around the text are there to be trimmed; the saved description below has
        // none.
        sellingType(note, QStringLiteral("  Không đá "));
        QLineEdit* quantity = part<QLineEdit>(dialog, QStringLiteral("lineEditQuantity"));
        // A quantity may be fractional and is read with a decimal comma.
        sellingType(quantity, QStringLiteral("1,5"));
        QTest::keyClick(quantity, Qt::Key_Return);  // Enter saves
        // The wait ends although the total was not looked at again: Enter takes the quantity
        // straight from the typed text.
        const auto result = brix::testing::wait(std::move(showing));
        // A save carries an item and no delete flag; the removal test expects the reverse. The
        // item is checked here because the next lines dereference it.
        QVERIFY(result && result->item && !result->deleteItem);
        QCOMPARE(result->item->quantity, 1.5);
        // 10.000 on two units is 5.000 a unit, and 1,5 × 5.000 = 7.500.
        QCOMPARE(result->item->discount, 7500.0);
        QCOMPARE(result->item->description, std::optional<QString>(QStringLiteral("Không đá")));
    }

    void lineEditRemoveAndCancel()
    {
        showHost();
        auto showing = showTablePosOrderItemEditDialog(host.get(), sellingDialogLine(), nullptr);
        click(sellingShownDialog(host.get(), QStringLiteral("tablePosOrderItemEditDialog")), QStringLiteral("lineEditRemove"));
        // Removal is an answer with the flag set and no item, so a caller has to look at the flag
        // before using the item.
        QCOMPARE(brix::testing::wait(std::move(showing)), std::optional(OrderItemEditResult{std::nullopt, true}));
        // Opens the same dialog on the same host once more; the lookup by visibility passes over
        // the first one if it is still there.
        auto cancelling = showTablePosOrderItemEditDialog(host.get(), sellingDialogLine(), nullptr);
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosOrderItemEditDialog"));
        click(dialog, QStringLiteral("lineEditPlus"));
        // The quantity was raised just before, so this also shows that Escape throws away a
        // change. The stepper works without a discount source, which is null here.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!brix::testing::wait(std::move(cancelling)));
    }

    // ---- free-entry products

    void optionalProductFromKeysAndKeyboard_data()
    {
        // A row uses either the keypad or the keyboard: the key list is empty when a text is
        // given, and the text is null when keys are.
        QTest::addColumn<QStringList>("keys");   // keypad keys
        QTest::addColumn<QString>("typed");      // typed into the amount field instead, when not null
        QTest::addColumn<double>("price");
        // The "000" key adds three digits at once, so 2, 5 and 000 give 25000.
        QTest::newRow("keys 25 and 000") << QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("000")} << QString()
                                         << 25000.0;
        QTest::newRow("typed as shown") << QStringList{} << QStringLiteral("25.000") << 25000.0;
        QTest::newRow("typed millions") << QStringList{} << QStringLiteral("1.250.000") << 1250000.0;
        // Followed by a single digit, the point is a decimal mark, whereas in "25.000" above it
        // groups thousands.
        QTest::newRow("typed with decimals") << QStringList{} << QStringLiteral("7.5") << 7.5;
    }
    void optionalProductFromKeysAndKeyboard()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, typed);
        QFETCH(double, price);
        showHost();
        auto showing = showTablePosOptionalProductDialog(host.get());
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosOptionalProductDialog"));
        QVERIFY(dialog);
        QLineEdit* amount = part<QLineEdit>(dialog, QStringLiteral("optionalProductAmount"));
        QCOMPARE(amount->text(), QStringLiteral("0"));
        // The name comes first, since the dialog refuses a line without one.
        sellingType(part<QLineEdit>(dialog, QStringLiteral("optionalProductName")), QStringLiteral("Bánh bông lan"));
        for (const QString& key : keys)
            click(dialog, QStringLiteral("optionalProductKey_") + key);
        if (!typed.isNull())
            sellingType(amount, typed);
        // Return in the amount field adds the line, also when the amount came from the keypad.
        QTest::keyClick(amount, Qt::Key_Return);
        const auto line = brix::testing::wait(std::move(showing));
        QVERIFY(line);
        QCOMPARE(line->productName, QStringLiteral("Bánh bông lan"));
        QCOMPARE(line->price, price);
        // The dialog asks for no quantity; a free-entry line starts with one.
        QCOMPARE(line->quantity, 1.0);
    }

    // The selling dialogs speak Vietnamese in either language; only the keypads' backspace
    // tooltip follows the language.
    void textsInEitherLanguage_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QStringList>("texts");  // labels, button texts and tooltips shown
        const QStringList transfer{QStringLiteral("Chuyển bàn"), QStringLiteral("Chọn bàn mới"), QStringLiteral("Đóng")};
        const QStringList deletion{QStringLiteral("Xóa hóa đơn"),
                                   QStringLiteral("Bạn có chắc chắn muốn xóa hóa đơn này? Thao tác này không thể hoàn tác."),
                                   QStringLiteral("Không"), QStringLiteral("Xóa")};
        const QStringList tax{QStringLiteral("Thuế"), QStringLiteral("Lưu")};
        // These dialogs are checked with English active, where a translated text would show up as
        // missing from the list.
        QTest::newRow("transfer, English") << QStringLiteral("tablePosTransferTableDialog") << true << transfer;
        QTest::newRow("delete invoice, English") << QStringLiteral("tablePosDeleteInvoiceConfirm") << true << deletion;
        QTest::newRow("tax, English") << QStringLiteral("tablePosTaxDialog") << true << tax;
        // This row and the next differ in the tooltip of the backspace key, the one text here that
        // changes with the language.
        QTest::newRow("optional product, English")
            << QStringLiteral("tablePosOptionalProductDialog") << true
            << QStringList{QStringLiteral("Thêm sản phẩm tuỳ chọn"), QStringLiteral("Backspace")};
        QTest::newRow("optional product, Vietnamese")
            << QStringLiteral("tablePosOptionalProductDialog") << false
            << QStringList{QStringLiteral("Thêm sản phẩm tuỳ chọn"), QStringLiteral("Xóa lùi")};
    }
    void textsInEitherLanguage()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, english);
        QFETCH(QStringList, texts);
        AppLocalizations::activate(english ? AppLocales::english() : AppLocales::vietnamese());
        // The language holds for the whole application, so the guard puts Vietnamese back even
        // when a check returns early. Without it later tests would compare their texts in English.
        const auto restore = qScopeGuard([] { AppLocalizations::activate(AppLocales::vietnamese()); });
        showHost();
        const PosArea area{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1};
        // The show functions return tasks of different types, so one coroutine awaits the chosen
        // one and drops its result. The lambda captures nothing on purpose: it is a temporary that
        // is gone after this statement, while its parameters are copied into the coroutine's frame
        // and remain valid until the dialog closes.
        QCoro::Task<> showing = [](QWidget* parent, QString name, PosArea area) -> QCoro::Task<> {
            if (name == QStringLiteral("tablePosTransferTableDialog")) {
                auto asking = showTablePosTransferTableDialog(parent, {area}, {QList<PosTable>{}}, QStringLiteral("101"));
                co_await asking;
            } else if (name == QStringLiteral("tablePosDeleteInvoiceConfirm")) {
                auto asking = showTablePosDeleteInvoiceConfirm(parent);
                co_await asking;
            } else if (name == QStringLiteral("tablePosTaxDialog")) {
                auto asking = showTablePosTaxDialog(parent, 8);
                co_await asking;
            } else {
                // Any other name ends up here, so a new dialog in the data needs a branch of its
                // own; otherwise this one opens and the lookup below finds nothing.
                auto asking = showTablePosOptionalProductDialog(parent);
                co_await asking;
            }
        }(host.get(), dialog, area);
        QDialog* shown = sellingShownDialog(host.get(), dialog);
        QVERIFY(shown);
        // Hidden labels and buttons are collected as well, so this shows that a text is present in
        // the dialog, not that it can be seen at the moment.
        QStringList seen;
        for (const QLabel* label : shown->findChildren<QLabel*>())
            seen << label->text();
        for (const QAbstractButton* button : shown->findChildren<QAbstractButton*>())
            seen << button->text() << button->toolTip();
        // The list is searched for whole strings: a label that merely contains the expected text
        // does not count.
        for (const QString& text : texts)
            QVERIFY2(seen.contains(text), qPrintable(text + QStringLiteral(" not in ") + seen.join(QStringLiteral(" | "))));
        // Closes the dialog so that the wrapping coroutine can finish before the host is
        // destroyed.
        QTest::keyClick(shown, Qt::Key_Escape);
        brix::testing::wait(std::move(showing));
    }

    void optionalProductRefusals()
    {
        showHost();
        auto showing = showTablePosOptionalProductDialog(host.get());
        QDialog* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosOptionalProductDialog"));
        // The comma goes after the initial zero and does not replace it, which leaves an amount
        // without decimals.
        click(dialog, QStringLiteral("optionalProductKey_comma"));
        QCOMPARE(part<QLineEdit>(dialog, QStringLiteral("optionalProductAmount"))->text(), QStringLiteral("0,"));
        // Both the name and the amount are unfit here, and the message is about the name, so that
        // is the one checked first.
        click(dialog, QStringLiteral("optionalProductAdd"));
        QVERIFY(dialog->isVisible());
        auto* message = dialog->findChild<QWidget*>(QStringLiteral("sellingDialogMessage"));
        QVERIFY(message && message->findChild<QLabel*>()->text() == QStringLiteral("Vui lòng nhập tên sản phẩm."));
        sellingType(part<QLineEdit>(dialog, QStringLiteral("optionalProductName")), QStringLiteral("Trà"));
        // With a name given, "0," still keeps the dialog open, because it is worth nothing.
        click(dialog, QStringLiteral("optionalProductAdd"));
        QVERIFY(dialog->isVisible());
        // The first press removes the comma, "0," to "0"; the second has just that digit left and
        // keeps it, so the field never becomes empty this way.
        click(dialog, QStringLiteral("optionalProductBackspace"));
        click(dialog, QStringLiteral("optionalProductBackspace"));
        QCOMPARE(part<QLineEdit>(dialog, QStringLiteral("optionalProductAmount"))->text(), QStringLiteral("0"));
        click(dialog, QStringLiteral("optionalProductClose"));
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    void calculatorPaneAddsAndStaysReady()
    {
        // The pane is a lasting widget and not a dialog: there is no task to wait on, and its
        // results arrive through the callbacks and the feedback object.
        showHost({400, 860});
        brix::testing::ScriptedTablePosFeedback feedback;
        QList<PosOrderItem> added;
        bool tableChosen = false;
        int tableChoices = 0;
        // The callbacks tell whether a table is chosen, take the finished line, and ask for a
        // table to be chosen. They refer to locals of this test, while the host owns the pane and
        // deletes it later in cleanup(), so the pane must not be used once the test body has
        // ended.
        auto* pane = new TablePosCalculatorPane({[&] { return tableChosen; }, [&](PosOrderItem line) { added << line; },
                                                 [&] { ++tableChoices; }},
                                                &feedback, PosDeviceType::mobile, host.get());
        pane->resize(host->size());
        pane->show();
        QLineEdit* amount = part<QLineEdit>(pane, QStringLiteral("calculatorAmount"));
        // The pane starts with an empty amount, unlike the dialog for optional products, which
        // starts at "0". Backspace on the empty field brings it to "0".
        QCOMPARE(amount->text(), QString());
        click(pane, QStringLiteral("calculatorBackspace"));
        QCOMPARE(amount->text(), QStringLiteral("0"));
        sellingType(part<QLineEdit>(pane, QStringLiteral("calculatorName")), QStringLiteral("Nước suối"));
        click(pane, QStringLiteral("calculatorKey_5"));
        click(pane, QStringLiteral("calculatorKey_000"));
        // The first digit replaces the zero, and keypad input is shown without grouping points.
        QCOMPARE(amount->text(), QStringLiteral("5000"));
        // Without a table nothing is added, however valid the line.
        click(pane, QStringLiteral("calculatorAdd"));
        QCOMPARE(added.size(), 0);
        // The refused press also asks for a table, once, in addition to the message.
        QCOMPARE(tableChoices, 1);
        QCOMPARE(feedback.texts().last(), QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm."));
        // The pane asks through the callback at each press, so the change takes effect at once.
        // The name and amount survived the refusal, and the second press adds them without
        // retyping.
        tableChosen = true;
        click(pane, QStringLiteral("calculatorAdd"));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().price, 5000.0);
        QCOMPARE(added.first().productName, QStringLiteral("Nước suối"));
        // After a line is added both fields are reset and the amount has the focus, so the next
        // product can be entered straight away.
        QCOMPARE(part<QLineEdit>(pane, QStringLiteral("calculatorName"))->text(), QString());
        QCOMPARE(amount->text(), QStringLiteral("0"));
        QVERIFY(amount->hasFocus());
        // "C" resets; an amount of "0," is refused.
        sellingType(part<QLineEdit>(pane, QStringLiteral("calculatorName")), QStringLiteral("Khăn lạnh"));
        click(pane, QStringLiteral("calculatorKey_comma"));
        click(pane, QStringLiteral("calculatorAdd"));
        // Still the one line from before: with a table and a name present, the amount alone is the
        // reason for the refusal.
        QCOMPARE(added.size(), 1);
        QCOMPARE(feedback.texts().last(), QStringLiteral("Vui lòng nhập số tiền hợp lệ."));
        // Gives the field "0,7", so that the reset has something to remove.
        click(pane, QStringLiteral("calculatorKey_7"));
        click(pane, QStringLiteral("calculatorClear"));
        QCOMPARE(amount->text(), QStringLiteral("0"));
        brix::testing::saveTablePosGrab(host->grab(), QStringLiteral("selling_calculator_pane_400x860"));
    }

    // ---- customer picker

    void customerPickerSearchesOnceAfterTyping()
    {
        showHost();
        // The picker's typing delay runs on this clock, so it passes when the test advances it and
        // does not depend on how fast the test runs.
        FakeClock clock;
        ScriptedCustomerDirectory directory;
        auto showing = showTablePosCustomerPicker(host.get(), PosCustomer{QStringLiteral("KH2"), QStringLiteral("Trần Thị Bích Ngọc"), {}},
                                                  directory.directory(), &clock);
        auto* dialog = sellingShownDialog<TablePosCustomerPickerDialog>(host.get(), QStringLiteral("tablePosCustomerPickerDialog"));
        QVERIFY(dialog);
        // Opening the picker starts a search with an empty text by itself, without waiting for the
        // typing delay.
        QVERIFY(sellingWaitFor([&] { return directory.searches.size() == 1; }));
        QCOMPARE(directory.searches.first(), QString());
        auto* list = part<QListView>(dialog, QStringLiteral("customerPickerList"));
        // The search is recorded before its rows are shown, so the list needs a wait of its own.
        QVERIFY(sellingWaitFor([&] { return list->isVisible(); }));
        // The order's customer is marked.
        QCOMPARE(list->currentIndex().row(), 1);
        QLineEdit* search = part<QLineEdit>(dialog, QStringLiteral("customerPickerSearch"));
        QVERIFY(brix::testing::clickInto(search));
        // The blanks at both ends test the trimming: the search below is for "anh".
        brix::testing::typeText(QStringLiteral("  an"));
        // Stops short of the delay of 350 ms. The next letters have to start it anew; if they did
        // not, the first delay would run out 150 ms after them and the count below would be 2.
        clock.advance(std::chrono::milliseconds(200));
        brix::testing::typeText(QStringLiteral("h "));
        // One millisecond short of the delay since the last letter: still just the opening search.
        clock.advance(std::chrono::milliseconds(349));
        brix::testing::settle();
        QCOMPARE(directory.searches.size(), 1);
        // Completes the 350 ms, and both pieces of typing together cause a single search.
        clock.advance(std::chrono::milliseconds(1));
        brix::testing::settle();
        QCOMPARE(directory.searches, (QStringList{QString(), QStringLiteral("anh")}));
        // A row without a name reads "Khách lẻ" and is chosen with its empty name.
        QStringList titles;
        // The directory does not filter, so three rows come back for "anh" too. If the count is
        // off, the picker's own message is printed to tell why.
        QVERIFY2(list->model()->rowCount() == 3, qPrintable(part<QLabel>(dialog, QStringLiteral("customerPickerMessage"))->text()));
        for (int row = 0; row < list->model()->rowCount(); ++row)
            titles << list->model()->index(row, 0).data().toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("Nguyễn Văn Anh"), QStringLiteral("Trần Thị Bích Ngọc"), QStringLiteral("Khách lẻ")}));
        // The list is reached and operated by keyboard alone, from the search field to the third
        // row.
        QVERIFY(brix::testing::tabInto(list));
        QVERIFY(brix::testing::arrowTo(list, 2));
        brix::testing::typeKey(Qt::Key_Return);
        QCOMPARE(brix::testing::wait(std::move(showing)),
                 std::optional(PosCustomer{QStringLiteral("KH3"), QString(), QStringLiteral("0987000111")}));
    }

    void customerPickerShowsAFailureWithRetry()
    {
        showHost();
        FakeClock clock;
        ScriptedCustomerDirectory directory;
        // Set before the picker opens, because its first search starts on opening.
        directory.failSearch = true;
        auto showing = showTablePosCustomerPicker(host.get(), std::nullopt, directory.directory(), &clock);
        auto* dialog = sellingShownDialog<TablePosCustomerPickerDialog>(host.get(), QStringLiteral("tablePosCustomerPickerDialog"));
        auto* message = part<QLabel>(dialog, QStringLiteral("customerPickerMessage"));
        QVERIFY(sellingWaitFor([&] { return message->isVisible(); }));
        // The failure is said as one, in the shop's words for its kind, never as an empty
        // directory.
        QCOMPARE(message->text(), QStringLiteral("Không tải được danh sách khách hàng: "
                                                 "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."));
        QVERIFY(message->text() != QStringLiteral("Không có khách hàng"));
        QVERIFY(part(dialog, QStringLiteral("customerPickerRetry"))->isVisible());
        // The same picker goes on with a working directory; the flag is read again when Retry
        // searches.
        directory.failSearch = false;
        click(dialog, QStringLiteral("customerPickerRetry"));
        QVERIFY(sellingWaitFor([&] { return part<QListView>(dialog, QStringLiteral("customerPickerList"))->isVisible(); }));
        // The failed opening search and the retry.
        QCOMPARE(directory.searches.size(), 2);
        // No order customer: no row is marked.
        auto* model = part<QListView>(dialog, QStringLiteral("customerPickerList"))->model();
        // The chip marks the customer already on the order, so without one the chip's text must be
        // empty in each row.
        for (int row = 0; row < model->rowCount(); ++row)
            QVERIFY(model->index(row, 0).data(CheckoutSearchRowsModel::ChipRole).toString().isEmpty());
        // Going back gives no customer, the same outcome as Escape.
        click(dialog, QStringLiteral("customerPickerBack"));
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    void customerPickerCreatesThenRefreshes()
    {
        showHost();
        FakeClock clock;
        ScriptedCustomerDirectory directory;
        // Starts with an empty directory, so that the one row seen later must be the created
        // customer.
        directory.rows.clear();
        auto showing = showTablePosCustomerPicker(host.get(), std::nullopt, directory.directory(), &clock);
        auto* dialog = sellingShownDialog<TablePosCustomerPickerDialog>(host.get(), QStringLiteral("tablePosCustomerPickerDialog"));
        auto* message = part<QLabel>(dialog, QStringLiteral("customerPickerMessage"));
        QVERIFY(sellingWaitFor([&] { return message->isVisible(); }));
        QCOMPARE(message->text(), QStringLiteral("Không có khách hàng"));
        // An empty directory is a valid answer and not a failure, so no retry is offered.
        QVERIFY(!part(dialog, QStringLiteral("customerPickerRetry"))->isVisible());
        click(dialog, QStringLiteral("customerPickerAdd"));
        // The form opens over the picker; after its save the list is searched again.
        QCOMPARE(directory.formHosts, (QList<QWidget*>{dialog}));
        // The search on opening and the one after the form's save.
        QVERIFY(sellingWaitFor([&] { return directory.searches.size() == 2; }));
        // The new customer is listed, not chosen.
        QVERIFY(dialog->isVisible());
        // A separate wait, since a search is counted before the picker has taken over its rows.
        QVERIFY(sellingWaitFor([&] { return dialog->rows().size() == 1; }));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    void customerPickerWithoutAFormOffersNoCreation()
    {
        showHost();
        FakeClock clock;
        ScriptedCustomerDirectory directory;
        // Has to come before directory() is called, which decides then whether to set the form
        // callback.
        directory.withForm = false;
        auto showing = showTablePosCustomerPicker(host.get(), std::nullopt, directory.directory(), &clock);
        auto* dialog = sellingShownDialog<TablePosCustomerPickerDialog>(host.get(), QStringLiteral("tablePosCustomerPickerDialog"));
        QVERIFY(dialog);
        // The button is built but hidden, so the lookup gives a widget to ask.
        QVERIFY(!part(dialog, QStringLiteral("customerPickerAdd"))->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    // ---- the dimmed window around each dialog

    void pressBesideClosesWithNothing_data()
    {
        // Each dialog is tried on a wide and on a phone-sized host, which makes 9 × 2 = 18 rows. A
        // name added here also needs an opener in the test below.
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QSize>("size");
        const QStringList names{QStringLiteral("tablePosSurchargeDialog"),
                                QStringLiteral("tablePosInvoiceDiscountDialog"),
                                QStringLiteral("tablePosTaxDialog"),
                                QStringLiteral("tablePosOrderNoteDialog"),
                                QStringLiteral("tablePosOrderItemEditDialog"),
                                QStringLiteral("tablePosOptionalProductDialog"),
                                QStringLiteral("tablePosCustomerPickerDialog"),
                                QStringLiteral("tablePosTransferTableDialog"),
                                QStringLiteral("tablePosDeleteInvoiceConfirm")};
        for (const QSize size : {QSize(1366, 800), QSize(400, 860)}) {
            for (const QString& name : names)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3").arg(name).arg(size.width()).arg(size.height())))
                    << name << size;
        }
    }
    void pressBesideClosesWithNothing()
    {
        QFETCH(QString, dialogName);
        QFETCH(QSize, size);
        showHost(size);
        FakeClock clock;
        ScriptedCustomerDirectory directory;
        // Maps a dialog's name to a function that opens it, so only the dialog of the current row
        // is created. For a name without an entry, value() gives an empty function, and calling
        // that throws.
        const QHash<QString, std::function<QCoro::Task<bool>()>> openers{
            {QStringLiteral("tablePosSurchargeDialog"), [&] { return sellingAnswered(showTablePosSurchargeDialog(host.get())); }},
            {QStringLiteral("tablePosInvoiceDiscountDialog"),
             [&] { return sellingAnswered(showTablePosInvoiceDiscountDialog(host.get(), 0, 10, 200000)); }},
            {QStringLiteral("tablePosTaxDialog"), [&] { return sellingAnswered(showTablePosTaxDialog(host.get(), 8)); }},
            {QStringLiteral("tablePosOrderNoteDialog"),
             [&] { return sellingAnswered(showTablePosOrderNoteDialog(host.get(), QStringLiteral("Ít đá"))); }},
            {QStringLiteral("tablePosOrderItemEditDialog"),
             [&] { return sellingAnswered(showTablePosOrderItemEditDialog(host.get(), sellingDialogLine(), nullptr)); }},
            {QStringLiteral("tablePosOptionalProductDialog"),
             [&] { return sellingAnswered(showTablePosOptionalProductDialog(host.get())); }},
            {QStringLiteral("tablePosCustomerPickerDialog"),
             [&] { return sellingAnswered(showTablePosCustomerPicker(host.get(), std::nullopt, directory.directory(), &clock)); }},
            {QStringLiteral("tablePosTransferTableDialog"),
             [&] { return sellingAnswered(showTablePosTransferTableDialog(host.get(), {}, {}, QString())); }},
            {QStringLiteral("tablePosDeleteInvoiceConfirm"),
             [&] { return sellingAnswered(showTablePosDeleteInvoiceConfirm(host.get())); }},
        };
        auto showing = openers.value(dialogName)();
        // Looked up as the common frame type, which provides cardRect().
        auto* dialog = sellingShownDialog<SellingDialogFrame>(host.get(), dialogName);
        QVERIFY(dialog);
        brix::testing::settle();
        // The dialog's window lies over the whole host, its card inside.
        QCOMPARE(dialog->size(), host->size());
        // The presses below are sent to the dialog's window and not to a widget, so Qt works out
        // from the position what lies under them, as it does for a real mouse.
        const QRect card = dialog->cardRect();
        QVERIFY(dialog->rect().contains(card));
        // A card narrower than the host leaves a strip of the dimmed window to press on, and the
        // minimum height rules out a card that has collapsed.
        QVERIFY2(card.width() < size.width() && card.height() > 100, qPrintable(QDebug::toString(card)));
        // A press on the card's own margin keeps the dialog.
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, QPoint(card.center().x(), card.top() + 2));
        brix::testing::settle();
        QVERIFY(dialog->isVisible());
        // A press on the dimmed window beside the card closes it without a result.
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        // The task yields a plain bool here, false when the dialog gave no result.
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    // Beside the custom entry lies the surcharge dialog: the press closes the entry alone.
    void pressBesideTheCustomEntryKeepsTheSurchargeDialog()
    {
        // On the narrow host the entry and the surcharge dialog cover the same area, so the same
        // point is pressed twice: first it hits the entry's window, then the dialog's.
        showHost({400, 860});
        auto showing = showTablePosSurchargeDialog(host.get());
        auto* dialog = sellingShownDialog<SellingDialogFrame>(host.get(), QStringLiteral("tablePosSurchargeDialog"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("surchargePercentOther"));
        SellingDialogFrame* entry = nullptr;
        QVERIFY(sellingWaitFor([&] {
            return (entry = sellingShownDialog<SellingDialogFrame>(dialog, QStringLiteral("tablePosCustomEntry")));
        }));
        // The entry's window covers the dialog below it completely, so a press beside its card
        // cannot reach that dialog.
        QCOMPARE(entry->size(), dialog->size());
        QTest::mouseClick(entry->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        // Gone or hidden both count as closed, as the lookup returns visible dialogs.
        QVERIFY(sellingWaitFor([&] { return !sellingShownDialog(dialog, QStringLiteral("tablePosCustomEntry")); }));
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!brix::testing::wait(std::move(showing)));
    }

    // ---- looks

    void grabs_data()
    {
        // Two themes at three sizes, six rows in all.
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        for (const QString theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)})
                QTest::newRow(qPrintable(theme + QStringLiteral(" %1x%2").arg(size.width()).arg(size.height())))
                    << theme << size;
        }
    }
    void grabs()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        // Applied before the host exists, so the widgets are created under the row's theme;
        // cleanup() runs its own theme call afterwards.
        brix::testing::applyTablePosTheme(theme);
        showHost(size);
        const QString suffix = QStringLiteral("_%1_%2x%3").arg(theme).arg(size.width()).arg(size.height());
        // Checks one open dialog, takes its picture and closes it. The closing at its end is what
        // lets the wait after each call finish, and a failed check leaves this lambda but not the
        // test.
        const auto look = [&](QDialog* dialog, const QString& name) {
            QVERIFY2(dialog, qPrintable(name));
            // Gives the labels whose text does not fit; the list goes into the failure message.
            const QStringList clipped = brix::testing::clippedTablePosLabels(dialog);
            QVERIFY2(clipped.isEmpty(), qPrintable(name + QStringLiteral(": ") + clipped.join(QStringLiteral(", "))));
            QVERIFY2(dialog->width() <= size.width(), qPrintable(name));
            // A body that fits shows no scroll bar.
            for (QScrollArea* area : dialog->findChildren<QScrollArea*>())
                if (area->widget() && area->widget()->minimumSizeHint().height() <= area->viewport()->height())
                    QVERIFY2(!area->verticalScrollBar()->isVisible(), qPrintable(name));
            // Has to come before the dialog is rejected, while it is still on screen.
            grabDialog(dialog, name + suffix);
            dialog->reject();
            brix::testing::settle();
        };
        {
            auto showing = showTablePosSurchargeDialog(host.get());
            look(sellingShownDialog(host.get(), QStringLiteral("tablePosSurchargeDialog")), QStringLiteral("selling_surcharge"));
            brix::testing::wait(std::move(showing));
        }
        {
            // The amount and the percent agree: 12 % of 200.000 is 24.000.
            auto showing = showTablePosInvoiceDiscountDialog(host.get(), 24000, 12, 200000);
            look(sellingShownDialog(host.get(), QStringLiteral("tablePosInvoiceDiscountDialog")),
                 QStringLiteral("selling_invoice_discount"));
            brix::testing::wait(std::move(showing));
        }
        {
            auto showing = showTablePosTaxDialog(host.get(), 8);
            look(sellingShownDialog(host.get(), QStringLiteral("tablePosTaxDialog")), QStringLiteral("selling_tax"));
            brix::testing::wait(std::move(showing));
        }
        {
            auto showing = showTablePosOrderNoteDialog(host.get(), QStringLiteral("Ít đá, Mang đi"));
            look(sellingShownDialog(host.get(), QStringLiteral("tablePosOrderNoteDialog")), QStringLiteral("selling_note"));
            brix::testing::wait(std::move(showing));
        }
        {
            auto showing = showTablePosOrderItemEditDialog(host.get(), sellingDialogLine(), nullptr);
            look(sellingShownDialog(host.get(), QStringLiteral("tablePosOrderItemEditDialog")), QStringLiteral("selling_line_edit"));
            brix::testing::wait(std::move(showing));
        }
        {
            auto showing = showTablePosOptionalProductDialog(host.get());
            look(sellingShownDialog(host.get(), QStringLiteral("tablePosOptionalProductDialog")),
                 QStringLiteral("selling_optional_product"));
            brix::testing::wait(std::move(showing));
        }
        // Applies to the 400 × 860 rows alone.
        if (size.width() < 500) {
            // The phone layouts' calculator pane, with a name and an amount typed.
            auto pane = std::make_unique<TablePosCalculatorPane>(TablePosCalculatorPane::Callbacks{}, nullptr,
                                                                 PosDeviceType::mobile, host.get());
            // The pane has both an owner here and the host as parent. It is deleted at the end of
            // this block and removes itself from the host's children, so it is not deleted twice.
            // Its callbacks are empty and its feedback is null, so the add key must not be
            // pressed.
            pane->resize(host->size());
            pane->show();
            sellingType(pane->pad()->nameField(), QStringLiteral("Khăn lạnh"));
            // Goes directly to the pad, without a mouse click, since the look is the subject here.
            pane->pad()->pressKey(QStringLiteral("5"));
            pane->pad()->pressKey(QStringLiteral("000"));
            brix::testing::settle();
            QCOMPARE(brix::testing::clippedTablePosLabels(pane.get()), QStringList());
            brix::testing::saveTablePosGrab(host->grab(), QStringLiteral("selling_calculator_pane") + suffix);
        }
        {
            FakeClock clock;
            ScriptedCustomerDirectory directory;
            auto showing = showTablePosCustomerPicker(host.get(), PosCustomer{QStringLiteral("KH1"), {}, {}},
                                                      directory.directory(), &clock);
            auto* dialog = sellingShownDialog(host.get(), QStringLiteral("tablePosCustomerPickerDialog"));
            // The clock is never advanced, as the opening search does not wait for the typing
            // delay. Waiting for the list puts the rows into the picture instead of the state
            // before they arrive.
            QVERIFY(sellingWaitFor([&] { return part<QListView>(dialog, QStringLiteral("customerPickerList"))->isVisible(); }));
            look(dialog, QStringLiteral("selling_customer_picker"));
            brix::testing::wait(std::move(showing));
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated meta-object code is included below,
// after the full class definition.
BRIX_TEST_CLASS(SellingDialogsTest)
#include "selling_dialogs_test.moc"
