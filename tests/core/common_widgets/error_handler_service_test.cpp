/*
 * Checks the two ways an error becomes words and how those words reach a screen. getErrorMessage
 * keeps the error's own text, while handleError on a caught exception shows a sentence meant for
 * the shop's staff. A recording host stands in for the screen, so the tests can read the message,
 * colour and duration of each request. The last tests cover hosts that are absent, unmounted or
 * throwing.
 */
#include "common_widgets/error_handler_service.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QTest>

#include <vector>

using namespace brix;
using namespace std::chrono_literals;


namespace {

// Keeps the requests in the order they came instead of drawing them. Tests clear the mounted flag
// to play a screen that has gone.
class FakeHost : public SnackBarHost {
public:
    bool mounted = true;
    std::vector<SnackBarRequest> shown;
    bool isMounted() const override { return mounted; }
    void showSnackBar(const SnackBarRequest& request) override { shown.push_back(request); }
};

}  // namespace

class ErrorHandlerServiceTest : public QObject {
    Q_OBJECT
private slots:
    void messages_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("timeout shows message only")
            << std::make_exception_ptr(TimeoutException("Request timeout")) << "Request timeout";
        QTest::newRow("server with code shows message only")
            << std::make_exception_ptr(ServerException("Server error", 500)) << "Server error";
        // The type decides the form: this one gets "Exception: " before its message, while the
        // time-out and server rows above give the bare message.
        QTest::newRow("plain exception keeps its text form")
            << std::make_exception_ptr(PlainException("Không tìm thấy"))
            << "Exception: Không tìm thấy";
        QTest::newRow("other exception gives its text")
            << std::make_exception_ptr(std::runtime_error("disk full")) << "disk full";
        // Two prefixes add up here: "Bad state: " for the state error and the general error prefix
        // in front of it.
        QTest::newRow("state error is an error")
            << std::make_exception_ptr(StateError("closed")) << "Đã xảy ra lỗi: Bad state: closed";
        // The pointer holds an int, so there is no what() to read and a fixed text takes its
        // place.
        QTest::newRow("thrown non-exception")
            << std::make_exception_ptr(7) << "Đã xảy ra lỗi: Unknown error";
    }
    void messages()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(ErrorHandlerService::getErrorMessage(error), expected);
    }

    void plainTextGetsPrefix()
    {
        QCOMPARE(ErrorHandlerService::getErrorMessage(QStringLiteral("hỏng")),
                 QStringLiteral("Đã xảy ra lỗi: hỏng"));
    }

    // A caught failure shows the shop's words; the back office's own reason for a refusal.
    void snackBarsSayFailuresInTheShopsWords_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("time-out") << std::make_exception_ptr(TimeoutException("Request timeout"))
                                  << "Máy chủ không trả lời kịp. Vui lòng thử lại.";
        // The status and the English message are both dropped here, whereas getErrorMessage
        // returns "Server error" for the same exception.
        QTest::newRow("server failure") << std::make_exception_ptr(ServerException("Server error", 500))
                                        << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("bad state") << std::make_exception_ptr(StateError("closed"))
                                   << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("thrown non-exception") << std::make_exception_ptr(7) << "Không đọc được dữ liệu máy chủ trả về.";
        // Unlike the rows above, the text passes through unchanged, since it already tells the
        // person why the request was refused.
        QTest::newRow("refusal with a reason")
            << std::make_exception_ptr(ValidationException("Chỉ chủ cửa hàng mới có quyền sửa hóa đơn."))
            << "Chỉ chủ cửa hàng mới có quyền sửa hóa đơn.";
    }
    void snackBarsSayFailuresInTheShopsWords()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        FakeHost host;
        errorHandler().handleError(&host, error);
        QCOMPARE(host.shown.size(), size_t(1));
        QCOMPARE(host.shown[0].message, expected);
    }

    void showsRedSnackBarForMountedScreen()
    {
        FakeHost host;
        errorHandler().handleError(&host, std::make_exception_ptr(TimeoutException("Request timeout")),
                                   5s);
        QCOMPARE(host.shown.size(), size_t(1));
        QCOMPARE(host.shown[0].message, QStringLiteral("Máy chủ không trả lời kịp. Vui lòng thử lại."));
        QCOMPARE(host.shown[0].background, QColor(0xF4, 0x43, 0x36));
        QCOMPARE(host.shown[0].duration, std::chrono::milliseconds(5000));

        // The same host is used again, so the count goes to 2 and the new request is at index 1. A
        // plain string gets the general prefix, not one of the shop's sentences.
        errorHandler().handleErrorWithSnackBar(&host, QStringLiteral("x"), 4s);
        QCOMPARE(host.shown.size(), size_t(2));
        QCOMPARE(host.shown[1].message, QStringLiteral("Đã xảy ra lỗi: x"));
    }

    void showsNothingWhenUnmounted()
    {
        FakeHost host;
        host.mounted = false;
        // Both overloads of handleError and handleErrorWithSnackBar are tried, as each has to ask
        // the host whether it is mounted before showing anything.
        errorHandler().handleError(&host, std::make_exception_ptr(NetworkException("Network error")));
        errorHandler().handleError(&host, QStringLiteral("x"));
        errorHandler().handleErrorWithSnackBar(&host, std::make_exception_ptr(7));
        // A null host has nowhere to record a request, so this call passes simply by returning.
        errorHandler().handleError(nullptr, std::make_exception_ptr(NetworkException("n")));
        QVERIFY(host.shown.empty());
    }

    void hostFailureDoesNotEscape()
    {
        // It reports itself mounted, so the handler goes on to showSnackBar and meets the
        // exception there.
        class Throwing : public SnackBarHost {
        public:
            bool isMounted() const override { return true; }
            void showSnackBar(const SnackBarRequest&) override { throw std::runtime_error("gone"); }
        } host;
        // There is nothing to compare: the test passes if the call returns, because an exception
        // escaping handleError would leave the test function.
        errorHandler().handleError(&host, std::make_exception_ptr(NetworkException("n")));
    }
};

BRIX_TEST_CLASS(ErrorHandlerServiceTest)
#include "error_handler_service_test.moc"
