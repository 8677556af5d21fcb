#include "common_widgets/load_failure.h"
#include "common_widgets/load_failure_view.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "platform/network/http_error.h"
#include "test_registry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace brix;

namespace {

std::exception_ptr httpError(HttpErrorKind kind, std::optional<int> status = std::nullopt)
{
    std::optional<HttpResponse> response;
    if (status) {
        response = HttpResponse{};
        response->statusCode = *status;
    }
    return std::make_exception_ptr(HttpError(kind, HttpRequestOptions{}, QStringLiteral("boom"), response));
}

// What the data sources throw for a reply they cannot read, as the screens receive it.
std::exception_ptr unreadableReply(const Json& body)
{
    HttpResponse response;
    response.statusCode = 200;
    response.data = body;
    try {
        ensureReadableReply(response);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

constexpr const char* kNoConnectionVi = "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.";
constexpr const char* kTimeoutVi = "Máy chủ không trả lời kịp. Vui lòng thử lại.";
constexpr const char* kRefusedVi = "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
constexpr const char* kUnreadableVi = "Không đọc được dữ liệu máy chủ trả về.";

}  // namespace

class LoadFailureTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppLocalizations::activate(Locale{QStringLiteral("vi"), {}}); }

    // Every failure a load can meet maps to one of four kinds with a short Vietnamese text;
    // none of the exception's own words reach the person.
    void kindsAndTexts_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* name, std::exception_ptr error, LoadFailureKind kind, const char* text) {
            QTest::newRow(name) << error << int(kind) << QString::fromUtf8(text);
        };
        using K = LoadFailureKind;
        row("time-out", std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout"))), K::timeout, kTimeoutVi);
        row("no connection", std::make_exception_ptr(NetworkException(QStringLiteral("Connection error: Connection closed"))),
            K::noConnection, kNoConnectionVi);
        row("status 500", std::make_exception_ptr(ServerException(QStringLiteral("Server error"), 500)), K::refused, kRefusedVi);
        row("success false", std::make_exception_ptr(ServerException(QStringLiteral("Operation failed"))), K::refused,
            kRefusedVi);
        row("401", std::make_exception_ptr(UnauthorizedException(QStringLiteral("Unauthorized access"))), K::refused,
            kRefusedVi);
        row("invalid format", std::make_exception_ptr(ServerException(QStringLiteral("Invalid response format"))),
            K::unreadable, kUnreadableVi);
        row("wrapped parse error",
            std::make_exception_ptr(ServerException(QStringLiteral("Failed to load areas: [json.exception.type_error.302]"))),
            K::unreadable, kUnreadableVi);
        row("bad state", std::make_exception_ptr(StateError(QStringLiteral("Invalid user response"))), K::unreadable,
            kUnreadableVi);
        row("other exception", std::make_exception_ptr(std::runtime_error("vector::_M_range_check")), K::unreadable,
            kUnreadableVi);
        row("raw connect time-out", httpError(HttpErrorKind::ConnectTimeout), K::timeout, kTimeoutVi);
        row("raw receive time-out", httpError(HttpErrorKind::ReceiveTimeout), K::timeout, kTimeoutVi);
        row("raw connection error", httpError(HttpErrorKind::ConnectionError), K::noConnection, kNoConnectionVi);
        row("raw bad response", httpError(HttpErrorKind::BadResponse, 503), K::refused, kRefusedVi);
        row("HTML page with 200", unreadableReply(Json("<html><body>Bad gateway</body></html>")), K::unreadable,
            kUnreadableVi);
        row("empty body", unreadableReply(Json()), K::unreadable, kUnreadableVi);
        row("success false body", unreadableReply(Json{{"success", false}, {"message", "Không có quyền"}}), K::refused,
            kRefusedVi);
    }
    void kindsAndTexts()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QVERIFY(error);
        QCOMPARE(int(loadFailureKind(error)), kind);
        const LoadFailure failure = describeLoadFailure(error, QStringLiteral("LoadFailureTest"));
        QCOMPARE(int(failure.kind), kind);
        QCOMPARE(failure.message, text);
        QVERIFY(!failure.message.contains(QStringLiteral("Exception")));
    }

    void englishTexts()
    {
        AppLocalizations::activate(Locale{QStringLiteral("en"), {}});
        QCOMPARE(loadFailureMessage(LoadFailureKind::timeout), QStringLiteral("The server did not answer in time. Please try again."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::noConnection),
                 QStringLiteral("No connection to the server. Check the network and try again."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::refused), QStringLiteral("The server refused the request. Please try again later."));
        QCOMPARE(loadFailureMessage(LoadFailureKind::unreadable), QStringLiteral("The server's answer could not be read."));
        LoadFailureView view(QStringLiteral("probe"));
        QCOMPARE(view.retryButton()->text(), QStringLiteral("Retry"));
    }

    // The view shows the title and the mapped text, its button is named after it, and a
    // click, Enter or Space on it asks for the load again.
    void viewShowsTheFailureAndRetries()
    {
        LoadFailureView view(QStringLiteral("probeFailure"));
        view.setFailure(std::make_exception_ptr(ServerException(QStringLiteral("AppException: Invalid response format"))),
                        QStringLiteral("LoadFailureTest"), QStringLiteral("Không tải được danh sách"));
        view.resize(400, 300);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("probeFailureTitle"))->text(), QStringLiteral("Không tải được danh sách"));
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("probeFailureMessage"))->text(), QString::fromUtf8(kUnreadableVi));
        auto* retry = view.findChild<QPushButton*>(QStringLiteral("probeFailureRetry"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));
        QCOMPARE(retry->focusPolicy(), Qt::StrongFocus);
        QSignalSpy retried(&view, &LoadFailureView::retryRequested);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QCOMPARE(retried.size(), 1);
        view.setFocus();
        QCOMPARE(QApplication::focusWidget(), retry);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(retried.size(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(retried.size(), 3);

        view.setFailure(std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout"))), QStringLiteral("LoadFailureTest"));
        QCOMPARE(view.title(), QStringLiteral("Không tải được dữ liệu"));
        QCOMPARE(view.message(), QString::fromUtf8(kTimeoutVi));
        QCOMPARE(view.kind(), LoadFailureKind::timeout);
    }
};

BRIX_TEST_CLASS(LoadFailureTest)
#include "load_failure_test.moc"
