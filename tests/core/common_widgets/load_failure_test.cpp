/*
 * Checks how a caught exception is sorted into a load failure kind and put into words, and how the
 * failure view shows the result. Table rows feed in the app's own exceptions, raw HTTP errors and
 * errors raised by the real reply check. Loads always show the kind's fixed text, while failed
 * actions may show the back office's reason instead. The later tests drive the view by keyboard
 * and mouse and measure its layout by theme and size. The interface language and the active theme
 * are shared state, so tests that change them affect what runs after.
 */
#include "common_widgets/load_failure.h"
#include "common_widgets/load_failure_view.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "core/theme/active_theme.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/theme_registry.h"
#include "platform/network/http_error.h"
#include "test_registry.h"
#include "typing.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

// Without a status the error carries no response at all, as when the connection failed before any
// answer; with one, the response holds only that status.
std::exception_ptr loadFailureHttpError(HttpErrorKind kind, std::optional<int> status = std::nullopt)
{
    std::optional<HttpResponse> response;
    if (status) {
        response = HttpResponse{};
        response->statusCode = *status;
    }
    return std::make_exception_ptr(HttpError(kind, HttpRequestOptions{}, QStringLiteral("boom"), response));
}

// What the data sources throw for a reply they cannot read, as the screens receive it.
std::exception_ptr loadFailureUnreadableReply(const Json& body)
{
    // The status is a plain 200, so the body alone decides whether the check throws.
    HttpResponse response;
    response.statusCode = 200;
    response.data = body;
    try {
        ensureReadableReply(response);
    } catch (...) {
        // The captured pointer keeps the exception alive after the handler ends, so it can be
        // stored in a table row and examined later.
        return std::current_exception();
    }
    // Reached only when the body was accepted. The null pointer then fails QVERIFY(error) in
    // kindsAndTexts, so a row cannot pass by mistake.
    return nullptr;
}

// The expected sentences are written out here rather than fetched from the localisation, so a
// changed translation shows up as a failing row. They are UTF-8 bytes and must go through
// QString::fromUtf8 before a comparison.
constexpr const char* kLoadFailureNoConnectionVi = "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.";
constexpr const char* kLoadFailureTimeoutVi = "Máy chủ không trả lời kịp. Vui lòng thử lại.";
constexpr const char* kLoadFailureRefusedVi = "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
constexpr const char* kLoadFailureUnreadableVi = "Không đọc được dữ liệu máy chủ trả về.";
constexpr const char* kLoadFailureTooLargeVi = "Dữ liệu máy chủ trả về quá lớn, không đọc được.";
constexpr const char* kLoadFailureSessionEndedVi = "Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.";

}  // namespace

class LoadFailureTest : public QObject {
    Q_OBJECT
private slots:
    // Qt runs this after each test function and each data row, even one that failed early, so the
    // English of englishTexts cannot leak into the tests that expect Vietnamese.
    void cleanup() { AppLocalizations::activate(Locale{QStringLiteral("vi"), {}}); }

    // Every failure a load can meet maps to one of its kinds with a short Vietnamese text;
    // none of the exception's own words reach the person.
    void kindsAndTexts_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The kind is stored as an int to match its column, and the text is decoded from UTF-8
        // here so that the rows can pass plain literals.
        const auto row = [](const char* name, std::exception_ptr error, LoadFailureKind kind, const char* text) {
            QTest::newRow(name) << error << int(kind) << QString::fromUtf8(text);
        };
        using K = LoadFailureKind;
        row("time-out", std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout"))), K::timeout, kLoadFailureTimeoutVi);
        row("no connection", std::make_exception_ptr(NetworkException(QStringLiteral("Connection error: Connection closed"))),
            K::noConnection, kLoadFailureNoConnectionVi);
        // With or without a status, a server exception counts as a refusal by default; the rows
        // further down show which messages move the same type to another kind.
        row("status 500", std::make_exception_ptr(ServerException(QStringLiteral("Server error"), 500)), K::refused, kLoadFailureRefusedVi);
        row("success false", std::make_exception_ptr(ServerException(QStringLiteral("Operation failed"))), K::refused,
            kLoadFailureRefusedVi);
        row("401", std::make_exception_ptr(UnauthorizedException(QStringLiteral("Unauthorized access"))), K::sessionEnded,
            kLoadFailureSessionEndedVi);
        // The same kind as the mapped exception above, reached from the status alone, for errors
        // that never went through the mapper.
        row("raw 401", loadFailureHttpError(HttpErrorKind::BadResponse, 401), K::sessionEnded, kLoadFailureSessionEndedVi);
        // Same exception type as the refusals above and no status either, so the message is what
        // makes it unreadable.
        row("invalid format", std::make_exception_ptr(ServerException(QStringLiteral("Invalid response format"))),
            K::unreadable, kLoadFailureUnreadableVi);
        // The parser's marker stands behind a "Failed to load" prefix, so it has to be found
        // inside the message, not only at its start.
        row("wrapped parse error",
            std::make_exception_ptr(ServerException(QStringLiteral("Failed to load areas: [json.exception.type_error.302]"))),
            K::unreadable, kLoadFailureUnreadableVi);
        // A record's flag or text of the wrong kind, as the record readers word it.
        row("flag sent as a word",
            std::make_exception_ptr(ServerException(
                QStringLiteral("Failed to get product: \"is_active\" must be a boolean or null, got string"))),
            K::unreadable, kLoadFailureUnreadableVi);
        // The counterpart of the row above: "must be" alone does not make a reply unreadable. This
        // text lacks the "or null, got string" wording of a record reader, so it stays a refusal.
        row("refusal that says what a field must be",
            std::make_exception_ptr(ServerException(QStringLiteral("options must be a list"))), K::refused,
            kLoadFailureRefusedVi);
        row("bad state", std::make_exception_ptr(StateError(QStringLiteral("Invalid user response"))), K::unreadable,
            kLoadFailureUnreadableVi);
        // An exception of no known app type falls to unreadable, and its library text must not
        // reach the person.
        row("other exception", std::make_exception_ptr(std::runtime_error("vector::_M_range_check")), K::unreadable,
            kLoadFailureUnreadableVi);
        row("raw connect time-out", loadFailureHttpError(HttpErrorKind::ConnectTimeout), K::timeout, kLoadFailureTimeoutVi);
        row("raw receive time-out", loadFailureHttpError(HttpErrorKind::ReceiveTimeout), K::timeout, kLoadFailureTimeoutVi);
        row("raw connection error", loadFailureHttpError(HttpErrorKind::ConnectionError), K::noConnection, kLoadFailureNoConnectionVi);
        row("raw bad response", loadFailureHttpError(HttpErrorKind::BadResponse, 503), K::refused, kLoadFailureRefusedVi);
        // The page becomes a JSON string value, not an object, which is what makes the reply check
        // reject it despite the 200.
        row("HTML page with 200", loadFailureUnreadableReply(Json("<html><body>Bad gateway</body></html>")), K::unreadable,
            kLoadFailureUnreadableVi);
        row("empty body", loadFailureUnreadableReply(Json()), K::unreadable, kLoadFailureUnreadableVi);
        // This body is well formed, so the answer was read and says no: refused, not unreadable.
        row("success false body", loadFailureUnreadableReply(Json{{"success", false}, {"message", "Không có quyền"}}), K::refused,
            kLoadFailureRefusedVi);
        // A "success" given as a number or a text refuses nothing: the answer is unreadable.
        row("success as a text number", loadFailureUnreadableReply(Json{{"success", "1"}, {"data", Json::array()}}),
            K::unreadable, kLoadFailureUnreadableVi);
        row("success as a number", loadFailureUnreadableReply(Json{{"success", 1}}), K::unreadable,
            kLoadFailureUnreadableVi);
        // A reply over the size limit was refused unread: too large, never a time-out.
        row("too large", std::make_exception_ptr(ServerException(QStringLiteral("Response too large"))), K::tooLarge,
            kLoadFailureTooLargeVi);
        row("too large under a prefix",
            std::make_exception_ptr(ServerException(QStringLiteral("Failed to search invoices: Response too large"))),
            K::tooLarge, kLoadFailureTooLargeVi);
        // Here the message outweighs the type, since a network exception would otherwise give
        // noConnection and send the person off to check the network.
        row("too large as a network failure",
            std::make_exception_ptr(NetworkException(QStringLiteral("Response too large: more than 67108864 bytes"))),
            K::tooLarge, kLoadFailureTooLargeVi);
        row("raw too large", loadFailureHttpError(HttpErrorKind::ResponseTooLarge), K::tooLarge, kLoadFailureTooLargeVi);
        // Takes the raw error through mapRemoteError first, so the mapper must keep enough in its
        // result for the size limit still to be recognised.
        row("too large through the mapper",
            mapRemoteError(loadFailureHttpError(HttpErrorKind::ResponseTooLarge), RemoteErrorOptions{}), K::tooLarge,
            kLoadFailureTooLargeVi);
    }
    void kindsAndTexts()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QVERIFY(error);
        // The kind is asked for twice, on its own and as part of the full description, so the two
        // functions cannot drift apart.
        QCOMPARE(int(loadFailureKind(error)), kind);
        const LoadFailure failure = describeLoadFailure(error, QStringLiteral("LoadFailureTest"));
        QCOMPARE(int(failure.kind), kind);
        QCOMPARE(failure.message, text);
        QVERIFY(!failure.message.contains(QStringLiteral("Exception")));
    }

    // A failed action says the back office's own reason for a refusal when it gave one a
    // person can read, else the kind; codes, fallbacks and developer texts never show.
    void actionFailures_data()
    {
        // There is no kind column here, because describeActionFailure returns only the text.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, std::exception_ptr error, const char* text) {
            QTest::newRow(name) << error << QString::fromUtf8(text);
        };
        // The message has no status to vouch for it. It is shown because it reads as a Vietnamese
        // reason, while "Server error" in the same exception type further down gives the fixed
        // text.
        row("success false with a reason", std::make_exception_ptr(ServerException(QStringLiteral("Mã sản phẩm đã tồn tại"))),
            "Mã sản phẩm đã tồn tại");
        row("409 with a reason", std::make_exception_ptr(ServerException(QStringLiteral("Tên nhóm đã được dùng"), 409)),
            "Tên nhóm đã được dùng");
        row("validation with a reason", std::make_exception_ptr(ValidationException(QStringLiteral("Số điện thoại không hợp lệ"))),
            "Số điện thoại không hợp lệ");
        row("500 with its English text", std::make_exception_ptr(ServerException(QStringLiteral("Internal Server Error"), 500)),
            kLoadFailureRefusedVi);
        // A 500 never shows its message, even a Vietnamese one; compare the 409 above, whose
        // message is shown.
        row("500 with a Vietnamese text", std::make_exception_ptr(ServerException(QStringLiteral("Lỗi máy chủ"), 500)),
            kLoadFailureRefusedVi);
        row("client fallback", std::make_exception_ptr(ServerException(QStringLiteral("Server error"))), kLoadFailureRefusedVi);
        // A single word joined by an underscore is a code for programs, so the kind's text
        // replaces it.
        row("raw code", std::make_exception_ptr(ServerException(QStringLiteral("no_units"))), kLoadFailureRefusedVi);
        row("not found code", std::make_exception_ptr(NotFoundException(QStringLiteral("not_found"))), kLoadFailureRefusedVi);
        row("404 with a reason", std::make_exception_ptr(NotFoundException(QStringLiteral("Đơn hàng không còn trên hệ thống"))),
            "Đơn hàng không còn trên hệ thống");
        row("404 fallback", std::make_exception_ptr(NotFoundException(QStringLiteral("Invoice not found"))), kLoadFailureRefusedVi);
        // The status is in the 4xx range, where a reason may be shown, but markup is not a
        // sentence for a person.
        row("error page in a 4xx",
            std::make_exception_ptr(ServerException(QStringLiteral("<html><body>Bad request from proxy</body></html>"), 400)),
            kLoadFailureRefusedVi);
        row("client fallback of a write", std::make_exception_ptr(ServerException(QStringLiteral("Failed to create invoice"))),
            kLoadFailureRefusedVi);
        // The phrase is 14 characters with its blank, so thirty repeats make about 420, too long
        // to be shown although the words are Vietnamese.
        row("a reason too long to be one",
            std::make_exception_ptr(ServerException(QStringLiteral("Thiếu dữ liệu ").repeated(30), 422)), kLoadFailureRefusedVi);
        row("unreadable", std::make_exception_ptr(ServerException(QStringLiteral("Invalid response format"))),
            kLoadFailureUnreadableVi);
        row("no connection", std::make_exception_ptr(NetworkException(QStringLiteral("No internet connection"))),
            kLoadFailureNoConnectionVi);
        row("time-out", std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout"))), kLoadFailureTimeoutVi);
        // The text is a readable Vietnamese reason, yet the session sentence wins, because signing
        // in again is what the person has to do.
        row("session ended", std::make_exception_ptr(UnauthorizedException(QStringLiteral("Token không hợp lệ"))),
            kLoadFailureSessionEndedVi);
        row("bad state", std::make_exception_ptr(StateError(QStringLiteral("Invalid user response"))), kLoadFailureUnreadableVi);
        row("too large", std::make_exception_ptr(ServerException(QStringLiteral("Response too large"))), kLoadFailureTooLargeVi);
        // State errors split three ways in these last rows: a readable reason is shown, a code
        // gives the unreadable text, and a missing session gives the sign-in text.
        row("reason in a state error", std::make_exception_ptr(StateError(QStringLiteral("Số điện thoại đã được dùng"))),
            "Số điện thoại đã được dùng");
        row("code in a state error", std::make_exception_ptr(StateError(QStringLiteral("update_user_failed"))),
            kLoadFailureUnreadableVi);
        row("no session for the account", std::make_exception_ptr(StateError(QStringLiteral("No active session for account 9"))),
            kLoadFailureSessionEndedVi);
    }
    void actionFailures()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        // The whole text is compared, so a stray prefix or exception name around a reason fails
        // the row too.
        QCOMPARE(describeActionFailure(error, QStringLiteral("LoadFailureTest")), text);
    }

    void englishTexts()
    {
        // This changes the language for the whole process, not just for this test; cleanup() sets
        // Vietnamese again.
        AppLocalizations::activate(Locale{QStringLiteral("en"), {}});
        QCOMPARE(loadFailureMessage(LoadFailureKind::timeout), QStringLiteral("The server did not answer in time. Please try again."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::noConnection),
                 QStringLiteral("No connection to the server. Check the network and try again."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::refused), QStringLiteral("The server refused the request. Please try again later."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::unreadable), QStringLiteral("The server's answer could not be read."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::sessionEnded), QStringLiteral("The sign-in has expired. Please sign in again."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::tooLarge), QStringLiteral("The server's answer is too large to read."));
        // Goes through the full path from an exception, to show that failed actions follow the
        // active language as the kind texts do.
        QCOMPARE(describeActionFailure(std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout"))),
                                       QStringLiteral("LoadFailureTest")),
                 QStringLiteral("The server did not answer in time. Please try again."));
        // Made after the language switch, so the button's label is expected in English from the
        // start.
        LoadFailureView view(QStringLiteral("probe"));
        QCOMPARE(view.retryButton()->text(), QStringLiteral("Retry"));
    }

    // The view shows the title and the mapped text, its button is named after it, and a
    // click, Enter or Space on it asks for the load again.
    void viewShowsTheFailureAndRetries()
    {
        // The name given here is the stem of the children's object names: the lookups below add
        // Title, Message and Retry to it.
        LoadFailureView view(QStringLiteral("probeFailure"));
        // The "AppException: " in front must neither hide the unreadable wording from the sorting
        // nor appear in the message label.
        view.setFailure(std::make_exception_ptr(ServerException(QStringLiteral("AppException: Invalid response format"))),
                        QStringLiteral("LoadFailureTest"), QStringLiteral("Không tải được danh sách"));
        view.resize(400, 300);
        view.show();
        view.activateWindow();
        // Key presses go to the focus widget of the active window, so the keyboard steps below
        // would have no target before this.
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("probeFailureTitle"))->text(), QStringLiteral("Không tải được danh sách"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("probeFailureMessage"))->text(), QString::fromUtf8(kLoadFailureUnreadableVi));
        auto* retry = view.findChild<QPushButton*>(QStringLiteral("probeFailureRetry"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QCOMPARE(retry->focusPolicy(), Qt::StrongFocus);
        // Set up before the first press. The expected counts 1, 2 and 3 mean each input asks for
        // exactly one reload, so a press handled twice would fail as well.
        QSignalSpy retried(&view, &LoadFailureView::retryRequested);
        // Reached by the keyboard alone, then pressed by Space, Enter and a click.
        QVERIFY(brix::testing::tabInto(retry));
        QCOMPARE(QApplication::focusWidget(), retry);
        brix::testing::typeKey(Qt::Key_Space);
        QCOMPARE(retried.size(), 1);
        brix::testing::typeKey(Qt::Key_Return);
        QCOMPARE(retried.size(), 2);
        // The click goes to the window, not straight to the button, so Qt has to find the button
        // under the point. That is why its centre is first mapped into the view's coordinates.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, retry->mapTo(&view, retry->rect().center()));
        QCOMPARE(retried.size(), 3);

        // Without a third argument the default title must replace the one set earlier, and the
        // text and kind must follow the new error. Nothing of the first failure may remain.
        view.setFailure(std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout"))), QStringLiteral("LoadFailureTest"));
        QCOMPARE(view.title(), QStringLiteral("Không tải được dữ liệu"));
        QCOMPARE(view.message(), QString::fromUtf8(kLoadFailureTimeoutVi));
        QCOMPARE(view.kind(), LoadFailureKind::timeout);
    }

    // At phone, tablet and desktop sizes in the light and dark themes the texts wrap inside
    // the view and "Thử lại" is whole; BRIX_LOAD_FAILURE_GRABS names a folder for the images.
    void looksWholeAtEverySize_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        // Two themes by three sizes give six rows. The theme word serves both as the registry's id
        // and as part of the row name.
        for (const char* theme : {"light", "dark"}) {
            QTest::addRow("%s phone", theme) << QString::fromLatin1(theme) << QSize(360, 640);
            QTest::addRow("%s tablet", theme) << QString::fromLatin1(theme) << QSize(1024, 768);
            QTest::addRow("%s desktop", theme) << QString::fromLatin1(theme) << QSize(1366, 800);
        }
    }
    void looksWholeAtEverySize()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        ThemeRegistry::initialize();
        const auto config = ThemeRegistry::getThemeByStringId(theme);
        // Stops the row when the id is unknown, before config is dereferenced below.
        QVERIFY(config);
        ActiveTheme::instance().apply(config->themeData());
        QWidget window;
        // The view is drawn on this window's background, so the window needs the theme's palette
        // and a filled background for a saved image to show the theme's colours.
        window.setPalette(QtThemeStyle::palette(*config->themeData()));
        window.setAutoFillBackground(true);
        // The window owns the view as its child and deletes it when it goes out of scope at the
        // end of the row.
        auto* view = new LoadFailureView(QStringLiteral("lookFailure"), &window);
        view->setFailure(std::make_exception_ptr(NetworkException(QStringLiteral("No internet connection"))),
                         QStringLiteral("LoadFailureTest"), QStringLiteral("Không tải được danh sách khách hàng"));
        // No layout ties the view to the window, so both are given the same size by hand.
        view->resize(size);
        window.resize(size);
        window.show();
        // The geometry is read only after the window is on screen, when the layouts have placed
        // the labels and the button.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"lookFailureTitle", "lookFailureMessage"}) {
            auto* label = view->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(view->rect().contains(label->geometry()));
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width. A smaller label would cut off its last lines even though its frame lies
            // inside the view.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        }
        auto* retry = view->retryButton();
        QVERIFY(view->rect().contains(retry->geometry()));
        // A button narrower than its size hint would have to cut its label, so lying inside the
        // view is not enough.
        QVERIFY(retry->width() >= retry->sizeHint().width());
        const QString folder = qEnvironmentVariable("BRIX_LOAD_FAILURE_GRABS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            // The file name carries the row's theme and size, for example "dark-360x640.png", so
            // the six images do not overwrite each other.
            window.grab().save(QDir(folder).filePath(
                QStringLiteral("%1-%2x%3.png").arg(theme).arg(size.width()).arg(size.height())));
        }
        ActiveTheme::instance().apply(nullptr);
    }
};

BRIX_TEST_CLASS(LoadFailureTest)
#include "load_failure_test.moc"
