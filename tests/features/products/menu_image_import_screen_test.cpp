/*
 * Drives the menu-photo import dialog through its widgets against a test server, from choosing
 * photos through the review of the rows to the result. MenuImportRig opens the dialog over a
 * window with a scripted picker, finds widgets by object name and keeps the pending task that
 * yields the dialog's answer: true, false or nothing. Tests set up the server's rows or failures
 * before the click that sends the request, then compare what is on screen with the controller's
 * state and the recorded requests. Server work runs asynchronously, so step changes are polled for
 * before anything is read.
 */
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/screens/menu_image_preview_page.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

using namespace brix;
using brix::testing::SignedInBackOffice;
using brix::testing::clickAndType;
using brix::testing::clickInto;
using brix::testing::typeKey;
using brix::testing::typeText;

namespace {

// Encodes a real picture, so that thumbnails, preview and upload have something to decode. The
// path stays empty: the dialog has to work from the bytes alone.
PickedMenuImage menuImportPhoto(const QString& name, Qt::GlobalColor colour = Qt::darkYellow)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return PickedMenuImage{QString(), name, QStringLiteral("image/png"), png};
}

// Answers the multiple pick with the next list, or fails it; the single pick with `single`.
class MenuImportTestPicker final : public ImagePicker {
public:
    // A queue: each multiple pick takes the first list, and once it has run out the answer is an
    // empty list, like a cancel.
    QList<QList<PickedMenuImage>> multiAnswers;
    // Stays in force until a test resets it, so each multiple pick fails, not just the next one.
    bool multiFails = false;
    std::optional<PickedMenuImage> single;
    int multiCalls = 0;
    int singleCalls = 0;

    bool supportsSource(MenuPhotoSource source) const override { return source == MenuPhotoSource::gallery; }
    QCoro::Task<std::optional<PickedMenuImage>> pickImage(QWidget*, MenuPhotoSource, int) override
    {
        ++singleCalls;
        co_return single;
    }
    // The call is counted before it can fail, so multiCalls also covers failed picks. The
    // exception is kept in the task and reaches the dialog when it awaits the answer.
    QCoro::Task<QList<PickedMenuImage>> pickMultiImage(QWidget*, int) override
    {
        ++multiCalls;
        if (multiFails)
            throw ImagePickerError(QStringLiteral("multi_image_unavailable"), std::nullopt);
        // takeFirst needs a list with an entry, hence the check for empty.
        co_return multiAnswers.isEmpty() ? QList<PickedMenuImage>() : multiAnswers.takeFirst();
    }
};

// Gives queued events, layouts and follow-up steps six rounds with short waits between them,
// because one step may only queue the next. The time is fixed at roughly 60 ms, so anything that
// waits for the server needs a QTRY check as well.
void menuImportSettle()
{
    for (int i = 0; i < 6; ++i) {
        brix::testing::settle();
        QTest::qWait(10);
    }
}

// Finds a widget by object name and gives nullptr when it is absent, of another type or hidden. A
// widget inside a hidden parent counts as hidden, so this checks what the user sees. Look it up
// again after an action that may rebuild the cards instead of keeping the pointer.
template <typename T = QWidget>
T* menuImportShown(QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    return found && found->isVisible() ? found : nullptr;
}

// One product as the analysis endpoint returns it. An empty unit name marks a price without a
// size; the category is the same for every row because no test depends on it.
Json menuImportAnalysisRow(const char* name, std::initializer_list<std::pair<const char*, int>> prices)
{
    Json row = Json::object();
    row["product_name"] = name;
    row["category_name"] = "Cà phê";
    row["note"] = "";
    Json list = Json::array();
    for (const auto& [unit, price] : prices)
        list.push_back(Json{{"unit_name", unit}, {"price", price}});
    row["prices"] = list;
    return row;
}

// One dialog over a desktop window, the owner signed in.
struct MenuImportRig {
    // The order of the members matters: they are destroyed from the last to the first, so the task
    // and the window with its dialog go before the office whose container the dialog was given.
    SignedInBackOffice office;
    QWidget window;
    // Shared with the dialog, so a test can change the picker's answers while the dialog is open.
    std::shared_ptr<MenuImportTestPicker> picker = std::make_shared<MenuImportTestPicker>();
    // Not owned: the dialog lives below the window. Once it has closed, neither this pointer nor
    // controller() may be used.
    ProductMenuImageImportScreen* screen = nullptr;
    // The dialog's pending answer. It is optional because the task can only start once the window
    // is up, and tests move it out to await it, so it can be awaited just once per rig.
    std::optional<QCoro::Task<std::optional<bool>>> opening;

    explicit MenuImportRig(QList<PickedMenuImage> photos, QSize size = QSize(1366, 800))
    {
        office.signIn();
        window.resize(size);
        // The window has to be shown, since widgets inside a hidden window do not count as visible
        // and every lookup would fail.
        window.show();
        // The coroutine runs at once up to its first wait, so the dialog already exists when the
        // call returns and can be found on the next line.
        opening.emplace(showProductMenuImageImportScreen(&window, *office.container, std::move(photos), picker));
        screen = window.findChild<ProductMenuImageImportScreen*>(QStringLiteral("menuImportScreen"));
        menuImportSettle();
    }

    MenuImageImportController& controller() { return screen->controller(); }
    // Clicks as a user could: the button must be visible and enabled. A failed check is recorded
    // and leaves only this helper, so the calling test carries on to its next line.
    void click(const QString& name)
    {
        auto* button = menuImportShown<QAbstractButton>(window, name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(button->isEnabled(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        menuImportSettle();
    }
    // Tries label, line edit and button in turn. "(hidden)" keeps a widget that is not shown apart
    // from one that shows an empty text.
    QString text(const QString& name)
    {
        if (auto* label = menuImportShown<QLabel>(window, name))
            return label->text();
        if (auto* edit = menuImportShown<QLineEdit>(window, name))
            return edit->text();
        if (auto* button = menuImportShown<QAbstractButton>(window, name))
            return button->text();
        return QStringLiteral("(hidden)");
    }
    // Analyses the photos against the given rows and waits for the review step.
    void analyzeInto(Json rows)
    {
        // The rows must be in place before the click, because the server answers the analysis from
        // this collection.
        office.server->store().setCollection("menu_analysis", std::move(rows));
        click(QStringLiteral("menuImportAnalyze"));
        QTRY_VERIFY(controller().step() == MenuImageImportStep::review);
        // The step can turn to review while the units are still loading, so both are waited for
        // before a test touches the rows.
        QTRY_VERIFY(!controller().loadingUnits());
        menuImportSettle();
    }
};

}  // namespace

// The menu-photo import dialog driven as a manager would: photos, the analysis, the review
// of the rows, the import and its result, and the photo preview.
class MenuImageImportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init() { AppLocalizations::activate(Locale{QStringLiteral("vi"), {}}); }
    // Runs after each test and data row, failed ones included. The screenshots switch theme and
    // language for the whole process, and the texts checked elsewhere are Vietnamese.
    void cleanup()
    {
        ActiveTheme::instance().apply(nullptr);
        AppLocalizations::activate(Locale{QStringLiteral("vi"), {}});
    }

    void photosFillUpToTwo()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu-1.png"))});
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportThumb_0")));
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportAddTile")));
        QVERIFY(menuImportShown<QAbstractButton>(rig.window, QStringLiteral("menuImportAnalyze"))->isEnabled());

        // Three chosen while one is there: only the first fits.
        rig.picker->multiAnswers = {{menuImportPhoto(QStringLiteral("a.png")), menuImportPhoto(QStringLiteral("b.png")),
                                     menuImportPhoto(QStringLiteral("c.png"))}};
        rig.click(QStringLiteral("menuImportAddTile"));
        // The pick finishes asynchronously, so the list is polled until the photo has arrived.
        QTRY_COMPARE(rig.controller().images().size(), 2);
        QCOMPARE(rig.controller().images().at(1).name, QStringLiteral("a.png"));
        QTRY_VERIFY(menuImportShown(rig.window, QStringLiteral("menuImportThumb_1")));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportAddTile")));

        // No room: "Chọn ảnh" stays and asks nothing.
        rig.click(QStringLiteral("menuImportChoosePhotos"));
        // Still the one call from the add tile: with two photos there is no room, and the picker
        // is not even opened.
        QCOMPARE(rig.picker->multiCalls, 1);
        QCOMPARE(rig.controller().images().size(), 2);

        // The same index twice: when photo 0 goes, the remaining one moves up into its place.
        rig.click(QStringLiteral("menuImportRemoveImage_0"));
        rig.click(QStringLiteral("menuImportRemoveImage_0"));
        QCOMPARE(rig.controller().images().size(), 0);
        QVERIFY(!menuImportShown<QAbstractButton>(rig.window, QStringLiteral("menuImportAnalyze"))->isEnabled());
        // The add tile shows with one photo and is hidden with two or with none. Without photos
        // the choose button, used next, is the way in.
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportAddTile")));

        // A failing multiple pick falls back to the single pick.
        rig.picker->multiFails = true;
        rig.picker->single = menuImportPhoto(QStringLiteral("single.png"));
        rig.click(QStringLiteral("menuImportChoosePhotos"));
        QTRY_COMPARE(rig.controller().images().size(), 1);
        QCOMPARE(rig.picker->singleCalls, 1);
        QCOMPARE(rig.controller().images().first().name, QStringLiteral("single.png"));
    }

    void analysisSendsTheProvider_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("sent");
        // Automatic means that the field is left out of the form, not that it is sent empty.
        QTest::newRow("automatic") << 0 << QString();
        QTest::newRow("gemini") << 1 << QStringLiteral("gemini");
        QTest::newRow("openai") << 2 << QStringLiteral("openai");
    }
    void analysisSendsTheProvider()
    {
        QFETCH(int, choice);
        QFETCH(QString, sent);
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png")), menuImportPhoto(QStringLiteral("menu-2.png"))});
        // A radio button answers a click on its circle or its label.
        auto* radio = menuImportShown<QAbstractButton>(rig.window, QStringLiteral("menuImportProvider_%1").arg(choice));
        // A click without a position lands in the widget's centre, which on a wide radio button
        // can lie beyond the label. Eight pixels from the left at half height hits the circle.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
        menuImportSettle();
        QVERIFY(radio->isChecked());
        rig.click(QStringLiteral("menuImportAnalyze"));
        QTRY_VERIFY(rig.controller().step() == MenuImageImportStep::review);
        const auto sentRequests = rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/analyze-menu-image"));
        QCOMPARE(sentRequests.size(), 1);
        const auto provider = sentRequests.first().formField(QStringLiteral("provider"));
        // Compares presence with presence first, so a provider sent by mistake fails the automatic
        // case.
        QCOMPARE(provider.has_value(), !sent.isEmpty());
        if (provider)
            QCOMPARE(*provider, sent);
        // Both photos travel in one request under the same field name, not in a request each.
        QCOMPARE(sentRequests.first().files(QStringLiteral("images[]")).size(), 2);
        // No rows were set here, so the server answers with its own collection of four; the cards
        // count from 0, which makes card 3 the last.
        QTRY_VERIFY(menuImportShown(rig.window, QStringLiteral("menuImportCard_3")));
        QCOMPARE(rig.text(QStringLiteral("menuImportRowCount")), QStringLiteral("4 sản phẩm"));
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportStep_1")));
    }

    void analysisFailuresStayOnUpload_data()
    {
        QTest::addColumn<bool>("emptyPhoto");
        QTest::addColumn<bool>("serverFails");
        QTest::newRow("nothing found") << false << false;
        QTest::newRow("empty photo") << true << false;
        QTest::newRow("server error") << false << true;
    }
    void analysisFailuresStayOnUpload()
    {
        QFETCH(bool, emptyPhoto);
        QFETCH(bool, serverFails);
        PickedMenuImage photo = menuImportPhoto(QStringLiteral("menu.png"));
        // Emptied before the rig is built, since the dialog receives its own copy of the photo.
        if (emptyPhoto)
            photo.bytes.clear();
        MenuImportRig rig({photo});
        // With no rows on the server, an empty photo that slipped through to the analysis would
        // show the "nothing found" text instead of its own message.
        rig.office.server->store().setCollection("menu_analysis", Json::array());
        if (serverFails)
            rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/analyze-menu-image"),
                                    brix::testing::Failure::status(500, QStringLiteral("Máy chủ bận")));
        rig.click(QStringLiteral("menuImportAnalyze"));
        // Polls for the end of the analysis and not for a step, because in these cases the step
        // must stay on upload.
        QTRY_VERIFY(!rig.controller().analyzing());
        menuImportSettle();
        QVERIFY(rig.controller().step() == MenuImageImportStep::upload);
        // The three causes have different texts. For the server error it is only required that
        // some text is visible; its wording is not fixed here.
        const QString shown = rig.text(QStringLiteral("menuImportError"));
        if (emptyPhoto)
            QCOMPARE(shown, *MenuImageImportErrorMessages::messageForCode(AppLocalizations::of(), QStringLiteral("menu_image_empty")));
        else if (serverFails)
            QVERIFY2(shown != QStringLiteral("(hidden)") && !shown.isEmpty(), qPrintable(shown));
        else
            QCOMPARE(shown, QStringLiteral("Không tìm thấy sản phẩm nào trong ảnh. Vui lòng thử ảnh khác."));
        // The photos stay for a retry; changing them clears the error.
        QCOMPARE(rig.controller().images().size(), 1);
        rig.picker->multiAnswers = {{menuImportPhoto(QStringLiteral("again.png"))}};
        rig.click(QStringLiteral("menuImportAddTile"));
        QTRY_VERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportError")));
    }

    // The dialog goes while the analysis is held back; the late answer or failure finds nothing of it.
    void closedWhileAnalysing_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer") << false;
        QTest::newRow("failure") << true;
    }
    void closedWhileAnalysing()
    {
        QFETCH(bool, fails);
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        const QString path = QStringLiteral("/api/product/analyze-menu-image");
        rig.office.server->store().setCollection("menu_analysis", Json::array({menuImportAnalysisRow("Bạc xỉu", {{"", 29000}})}));
        // Both cases hold the answer back for 800 ms; they differ only in whether a normal answer
        // or status 500 follows.
        rig.office.server->fail(QStringLiteral("POST"), path,
                                fails ? brix::testing::Failure::status(500).withDelay(800)
                                      : brix::testing::Failure::delay(800));
        rig.click(QStringLiteral("menuImportAnalyze"));
        // The request must have reached the server before the dialog goes, or the test would close
        // it without an analysis under way.
        QTRY_COMPARE(rig.office.server->requests(QStringLiteral("POST"), path).size(), 1);
        // Deleting the dialog outright is harsher than closing it: whatever resumes later must
        // cope without the object. The pointer is cleared so that the rig does not keep a dangling
        // one.
        delete rig.screen;
        rig.screen = nullptr;
        // Longer than the 800 ms delay, so the late answer arrives while the test is still
        // running.
        QTest::qWait(1000);
        menuImportSettle();
        // The opening task must still finish, without an answer, and not hang because its dialog
        // is gone.
        QCOMPARE(brix::testing::wait(std::move(*rig.opening)), std::optional<bool>());
    }

    void reviewCountsAndMarksBlankNames()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        // Three rows with one blank name, so 2 valid and 1 missing must add up to the 3 shown as
        // the total.
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Bạc xỉu", {{"", 29000}}),
                                     menuImportAnalysisRow("   ", {{"", 25000}}),
                                     menuImportAnalysisRow("Trà đào cam sả", {{"M", 35000}, {"L", 42000}})}));
        QCOMPARE(rig.text(QStringLiteral("menuImportRowCount")), QStringLiteral("3 sản phẩm"));
        QVERIFY(rig.text(QStringLiteral("menuImportValidChip")).endsWith(QStringLiteral("2 sản phẩm hợp lệ")));
        QVERIFY(rig.text(QStringLiteral("menuImportMissingChip")).endsWith(QStringLiteral("1 thiếu tên")));
        // The button counts the rows that will be imported, not all that are listed.
        QCOMPARE(rig.text(QStringLiteral("menuImportConfirm")), QStringLiteral("Xác nhận nhập (2 SP)"));
        // A row without a usable name gets a placeholder title in place of its blanks.
        QCOMPARE(rig.text(QStringLiteral("menuImportCardTitle_1")), QStringLiteral("Sản phẩm mới"));
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportNameHint_1")));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportNameHint_0")));
        // One price without a size: the price alone; two prices: sizes and delete buttons.
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportSize_0_0")));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportRemoveSize_0_0")));
        QCOMPARE(rig.text(QStringLiteral("menuImportSize_2_1")), QStringLiteral("L"));
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportRemoveSize_2_1")));

        // Typing a name makes the row valid.
        QVERIFY(clickAndType(menuImportShown<QLineEdit>(rig.window, QStringLiteral("menuImportName_1")), QStringLiteral("Cacao")));
        menuImportSettle();
        QCOMPARE(rig.text(QStringLiteral("menuImportConfirm")), QStringLiteral("Xác nhận nhập (3 SP)"));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportMissingChip")));
        QCOMPARE(rig.text(QStringLiteral("menuImportCardTitle_1")), QStringLiteral("Cacao"));

        // Every row deleted: the empty state, nothing to import; "Thêm hàng" adds an invalid row.
        for (int i = 0; i < 3; ++i)
            rig.click(QStringLiteral("menuImportDelete_0"));
        // Index 0 was deleted each time because the cards below move up and are renumbered.
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportEmpty")));
        QVERIFY(!menuImportShown<QAbstractButton>(rig.window, QStringLiteral("menuImportConfirm"))->isEnabled());
        rig.click(QStringLiteral("menuImportAddRow"));
        QCOMPARE(rig.controller().rows().size(), 1);
        // The new row is listed but does not count as valid until it has a name.
        QCOMPARE(rig.controller().validRowCount(), 0);
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportCard_0")));
    }

    void fieldsStayBoundToTheirRows()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Trà sữa", {{"M", 30000}, {"L", 36000}}),
                                     menuImportAnalysisRow("Bánh mì", {{"", 20000}})}));
        // Removing the first of two prices leaves the second's texts, its size still shown.
        rig.click(QStringLiteral("menuImportRemoveSize_0_0"));
        QCOMPARE(rig.text(QStringLiteral("menuImportSize_0_0")), QStringLiteral("L"));
        QCOMPARE(rig.text(QStringLiteral("menuImportPrice_0_0")), QStringLiteral("36000"));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportRemoveSize_0_0")));

        // "+ Thêm size" on a single-price row shows sizes on both lines.
        rig.click(QStringLiteral("menuImportAddSize_1"));
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportSize_1_0")));
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportSize_1_1")));

        // A copy lands right below with its own fields.
        rig.click(QStringLiteral("menuImportCopy_0"));
        // The copy takes index 1 and pushes "Bánh mì" from 1 to 2, which the later lookups rely
        // on.
        QCOMPARE(rig.controller().rows().size(), 3);
        QCOMPARE(rig.text(QStringLiteral("menuImportName_1")), QStringLiteral("Trà sữa"));
        QVERIFY(rig.controller().rows().at(0).id != rig.controller().rows().at(1).id);
        // Looked up after the copy was made, because the name menuImportName_1 belonged to another
        // row before.
        auto* copyName = menuImportShown<QLineEdit>(rig.window, QStringLiteral("menuImportName_1"));
        QVERIFY(clickInto(copyName));
        // A click puts the cursor wherever it lands in the text; End makes sure the typing is
        // appended.
        typeKey(Qt::Key_End);
        typeText(QStringLiteral(" trân châu"));
        menuImportSettle();
        // Only the copy may change. Fields tied to the wrong row would show up here as an altered
        // original.
        QCOMPARE(rig.controller().rows().at(0).productName, QStringLiteral("Trà sữa"));
        QCOMPARE(rig.controller().rows().at(1).productName, QStringLiteral("Trà sữa trân châu"));
        QCOMPARE(rig.text(QStringLiteral("menuImportName_2")), QStringLiteral("Bánh mì"));

        // A collapsed card keeps its row and hides its fields.
        rig.click(QStringLiteral("menuImportToggle_2"));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportName_2")));
        QCOMPARE(rig.controller().rows().at(2).productName, QStringLiteral("Bánh mì"));

        // Back keeps the rows.
        rig.click(QStringLiteral("menuImportBack"));
        QVERIFY(rig.controller().step() == MenuImageImportStep::upload);
        QCOMPARE(rig.controller().rows().size(), 3);
    }

    void narrowWindowsStackTheFields()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))}, QSize(390, 844));
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Trà sữa", {{"M", 30000}, {"L", 36000}})}));
        auto* size = menuImportShown(rig.window, QStringLiteral("menuImportSize_0_0"));
        auto* price = menuImportShown(rig.window, QStringLiteral("menuImportPrice_0_0"));
        QVERIFY(size && price);
        // Positions are mapped to the window because the two fields may have different parents.
        // The price must start more than half a field height below the size, so a small offset
        // within one line does not pass for stacking.
        QVERIFY(price->mapTo(&rig.window, QPoint()).y() > size->mapTo(&rig.window, QPoint()).y() + size->height() / 2);
        auto* category = menuImportShown(rig.window, QStringLiteral("menuImportCategory_0"));
        auto* note = menuImportShown(rig.window, QStringLiteral("menuImportNote_0"));
        QVERIFY(note->mapTo(&rig.window, QPoint()).y() > category->mapTo(&rig.window, QPoint()).y());
    }

    void importEndsOnTheResult()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Cà phê trứng", {{"", 45000}}),
                                     menuImportAnalysisRow("", {{"", 10000}}),
                                     menuImportAnalysisRow("Sinh tố bơ", {{"", 49000}})}));
        // A price typed as people write it: "46.000" is forty-six thousand.
        QVERIFY(clickAndType(menuImportShown(rig.window, QStringLiteral("menuImportPrice_0_0")), QStringLiteral("46.000")));
        menuImportSettle();
        // Taken before the import, so that only requests made from here on are counted and
        // indexed.
        const int before = rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product")).size();
        rig.click(QStringLiteral("menuImportConfirm"));
        QTRY_VERIFY(rig.controller().step() == MenuImageImportStep::result);
        menuImportSettle();
        const auto created = rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product"));
        // Three rows were reviewed and two sent: the one without a name is skipped. The first new
        // request therefore sits at index "before".
        QCOMPARE(created.size() - before, 2);
        QCOMPARE(created.at(before).jsonBody()["product_name"], Json("Cà phê trứng"));
        QCOMPARE(created.at(before).jsonBody()["price"].get<double>(), 46000.0);
        QCOMPARE(created.at(before + 1).jsonBody()["price"].get<double>(), 49000.0);
        QCOMPARE(rig.text(QStringLiteral("menuImportResultTitle")), QStringLiteral("Nhập thành công!"));
        // The total is 2 and not 3, because skipped rows are neither counted nor reported as
        // errors.
        QCOMPARE(rig.text(QStringLiteral("menuImportResultSummary")), QStringLiteral("Đã nhập 2 / 2 sản phẩm."));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportErrorDetails")));
        QVERIFY(!menuImportShown(rig.window, QStringLiteral("menuImportBack")));
        rig.click(QStringLiteral("menuImportDone"));
        // Awaiting the moved task ends the rig's use; after Done the dialog has answered true.
        QCOMPARE(brix::testing::wait(std::move(*rig.opening)), std::optional<bool>(true));
    }

    void partialImportListsItsErrors()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Cà phê sữa", {{"", 29000}}),
                                     menuImportAnalysisRow("Matcha latte", {{"", 55000}})}));
        // Without a count the failure applies to one request: the first product is refused and the
        // second goes through.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product"),
                                brix::testing::Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        rig.click(QStringLiteral("menuImportConfirm"));
        QTRY_VERIFY(rig.controller().step() == MenuImageImportStep::result);
        menuImportSettle();
        QCOMPARE(rig.text(QStringLiteral("menuImportResultTitle")), QStringLiteral("Nhập một phần"));
        QCOMPARE(rig.text(QStringLiteral("menuImportResultSummary")),
                 QStringLiteral("Đã nhập 1 / 2 sản phẩm.\n\n1 lỗi"));
        // Each error is listed behind a bullet. Only the bullet is checked, not the wording of the
        // error.
        QVERIFY(rig.text(QStringLiteral("menuImportErrorDetails")).startsWith(QStringLiteral("• ")));
        // The title bar's close answers nothing, even after products were imported.
        rig.click(QStringLiteral("menuImportClose"));
        QCOMPARE(brix::testing::wait(std::move(*rig.opening)), std::optional<bool>());
    }

    void failedImportAnswersFalse()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Cà phê sữa", {{"", 29000}}),
                                     menuImportAnalysisRow("Matcha latte", {{"", 55000}})}));
        // The count of 2 covers both rows, so nothing is imported and the title changes from
        // partial to failed.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product"),
                                brix::testing::Failure::status(500, QStringLiteral("Lỗi máy chủ")), 2);
        rig.click(QStringLiteral("menuImportConfirm"));
        QTRY_VERIFY(rig.controller().step() == MenuImageImportStep::result);
        menuImportSettle();
        QCOMPARE(rig.text(QStringLiteral("menuImportResultTitle")), QStringLiteral("Nhập thất bại"));
        rig.click(QStringLiteral("menuImportDone"));
        // False means finished without importing anything, which differs from the empty answer of
        // a cancelled dialog.
        QCOMPARE(brix::testing::wait(std::move(*rig.opening)), std::optional<bool>(false));
    }

    void escapeCancelsWithoutAnswer()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        // Sent straight to the dialog, so it does not depend on which widget has the focus.
        QTest::keyClick(rig.screen, Qt::Key_Escape);
        QCOMPARE(brix::testing::wait(std::move(*rig.opening)), std::optional<bool>());
        QCOMPARE(rig.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/analyze-menu-image")).size(), 0);
    }

    void previewZooms()
    {
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"))});
        auto* thumb = menuImportShown(rig.window, QStringLiteral("menuImportThumb_0"));
        // Opens the preview from the keyboard, so the thumbnail has to take focus and react to
        // Return, not only to the mouse.
        QVERIFY(brix::testing::tabInto(thumb));
        brix::testing::typeKey(Qt::Key_Return);
        menuImportSettle();
        auto* preview = rig.window.findChild<MenuImagePreviewPage*>(QStringLiteral("menuImagePreview"));
        QVERIFY(preview && preview->isVisible());
        // The picture may load after the page is visible, so zooming waits for it.
        QTRY_VERIFY(preview->imageLoaded());
        // Each step multiplies by 1.25: 1.25, then 1.25 * 1.25 = 1.5625, then 1.953125.
        const QList<double> expected{1.25, 1.5625, 1.953125};
        for (double scale : expected) {
            QTest::mouseClick(menuImportShown<QAbstractButton>(rig.window, QStringLiteral("menuImagePreviewZoomIn")), Qt::LeftButton);
            QVERIFY(qFuzzyCompare(preview->scale(), scale));
        }
        // Starting from 1.953125, the fourth step gives about 4.77 and the fifth would give 5.96,
        // so the limit of 5 is reached early and the remaining steps must not move past it.
        for (int i = 0; i < 20; ++i)
            preview->zoomIn();
        QCOMPARE(preview->scale(), 5.0);
        // Reset returns to 1, one step in gives 1.25, and one step out must lead back to exactly 1
        // with the picture centred again.
        preview->resetZoom();
        preview->zoomIn();
        QTest::mouseClick(menuImportShown<QAbstractButton>(rig.window, QStringLiteral("menuImagePreviewZoomOut")), Qt::LeftButton);
        QCOMPARE(preview->scale(), 1.0);
        QCOMPARE(preview->offset(), QPointF());
        QTest::keyClick(preview, Qt::Key_Escape);
        menuImportSettle();
        // The page must be gone altogether, not just hidden, or the next preview would find two
        // under one name.
        QVERIFY(!rig.window.findChild<MenuImagePreviewPage*>(QStringLiteral("menuImagePreview")));
        // The dialog is still there, with its photo.
        QVERIFY(menuImportShown(rig.window, QStringLiteral("menuImportThumb_0")));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        // Two themes times three sizes give six rows, named like "dark-390". The language goes
        // with the theme, so both languages are covered without doubling the runs.
        for (const QString theme : {"light", "dark"})
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(390, 844)})
                QTest::addRow("%s-%d", qPrintable(theme), size.width()) << theme << size
                                                                        << (theme == QLatin1String("dark") ? "en" : "vi");
    }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QFETCH(QString, language);
        // Language and theme are set before the rig builds the dialog, so that the first picture
        // already shows them. Cleanup puts both back.
        AppLocalizations::activate(Locale{language, {}});
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        // The pictures land beside the test program, so the place does not depend on the directory
        // it is started from.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/menu_import");
        QDir().mkpath(dir);
        // The two-string arg fills %1 and %2 in one pass, and the width then takes %3, giving
        // names such as "dark_390_upload.png".
        const QString stem = QStringLiteral("%1/%2_%3_").arg(dir, theme).arg(size.width());
        MenuImportRig rig({menuImportPhoto(QStringLiteral("menu.png"), Qt::darkCyan)}, size);
        // The pictures are written for looking at and are not compared with a reference; the check
        // fails only when saving does.
        QVERIFY(rig.window.grab().save(stem + QStringLiteral("upload.png")));
        // Chosen to fill the review with variety: a long name that may need cutting, a row without
        // a name, and a row with two sizes.
        rig.analyzeInto(Json::array({menuImportAnalysisRow("Cà phê sữa đá Sài Gòn truyền thống", {{"", 29000}}),
                                     menuImportAnalysisRow("", {{"", 25000}}),
                                     menuImportAnalysisRow("Trà đào cam sả", {{"M", 35000}, {"L", 42000}})}));
        QVERIFY(rig.window.grab().save(stem + QStringLiteral("review.png")));
        // One refusal among the two valid rows brings up the partial result, so the picture shows
        // the error details as well.
        rig.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product"),
                                brix::testing::Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        rig.click(QStringLiteral("menuImportConfirm"));
        QTRY_VERIFY(rig.controller().step() == MenuImageImportStep::result);
        menuImportSettle();
        QVERIFY(rig.window.grab().save(stem + QStringLiteral("result.png")));
        // Finishes the dialog and awaits its task before the rig is destroyed. The answer itself
        // does not matter here.
        rig.click(QStringLiteral("menuImportDone"));
        brix::testing::wait(std::move(*rig.opening));
    }
};

// As in any .cpp file that defines a Q_OBJECT class, the moc include has to follow the class
// definition, since the generated code needs the complete type.
BRIX_TEST_CLASS(MenuImageImportScreenTest)
#include "menu_image_import_screen_test.moc"
