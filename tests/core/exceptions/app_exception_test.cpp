/*
 * Checks what the application's exceptions report about themselves: class name, message, optional
 * code, attached data and the text shown for them. Two tests are tables: Qt Test runs the slot
 * ending in _data first, then the slot of the same name once for each row. The texts are checked
 * both on the exception object and through a std::exception_ptr, where errors outside the
 * AppException family, and no error at all, must still give a text.
 */
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace brix;

using Factory = std::function<std::shared_ptr<AppException>()>;
// Lets a Factory travel through the test table, whose columns are stored by meta type.
Q_DECLARE_METATYPE(Factory)

class AppExceptionTest : public QObject {
    Q_OBJECT
private slots:
    void codesAndTextForms_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");  // null: absent
        QTest::addColumn<QString>("text");

        // Fills the columns in the order they were added above; the two must stay in step. Taking
        // a Factory converts each lambda, so its pointer to a subclass comes out as a pointer to
        // AppException.
        auto row = [](const char* name, Factory f, const char* cls, QString msg, QString code,
                      QString text) {
            QTest::newRow(name) << f << QString::fromLatin1(cls) << msg << code << text;
        };
        // A numeric status turns into a text code: 503 gives "503" and the ending "(Code: 503)".
        row("server with status", [] { return std::make_shared<ServerException>("Server error", 503); },
            "ServerException", "Server error", "503", "AppException: Server error (Code: 503)");
        row("server 404",
            [] { return std::make_shared<ServerException>("Endpoint not found. Please check the API URL.", 404); },
            "ServerException", "Endpoint not found. Please check the API URL.", "404",
            "AppException: Endpoint not found. Please check the API URL. (Code: 404)");
        // Without a status there is no code, and the text keeps the space that follows the
        // message. That trailing space is part of the expected value.
        row("server without status", [] { return std::make_shared<ServerException>("Server error"); },
            "ServerException", "Server error", QString(), "AppException: Server error ");
        row("network", [] { return std::make_shared<NetworkException>("No internet connection"); },
            "NetworkException", "No internet connection", QString(),
            "AppException: No internet connection ");
        row("timeout", [] { return std::make_shared<TimeoutException>("Request timeout"); },
            "TimeoutException", "Request timeout", "TIMEOUT",
            "AppException: Request timeout (Code: TIMEOUT)");
        row("unauthorized", [] { return std::make_shared<UnauthorizedException>("Unauthorized access"); },
            "UnauthorizedException", "Unauthorized access", "UNAUTHORIZED",
            "AppException: Unauthorized access (Code: UNAUTHORIZED)");
        row("not found", [] { return std::make_shared<NotFoundException>("Product not found"); },
            "NotFoundException", "Product not found", "NOT_FOUND",
            "AppException: Product not found (Code: NOT_FOUND)");
        row("validation", [] { return std::make_shared<ValidationException>("menu_image_empty"); },
            "ValidationException", "menu_image_empty", "VALIDATION_ERROR",
            "AppException: menu_image_empty (Code: VALIDATION_ERROR)");
        row("cache", [] { return std::make_shared<CacheException>("Failed to load accounts: x"); },
            "CacheException", "Failed to load accounts: x", "CACHE_ERROR",
            "AppException: Failed to load accounts: x (Code: CACHE_ERROR)");
        // The constructor takes only the account id and builds the message around it: "acc-7"
        // gives "Account not found: acc-7".
        row("account not found", [] { return std::make_shared<AccountNotFoundException>("acc-7"); },
            "AccountNotFoundException", "Account not found: acc-7", "ACCOUNT_NOT_FOUND",
            "AppException: Account not found: acc-7 (Code: ACCOUNT_NOT_FOUND)");
        row("vietnamese message", [] { return std::make_shared<ServerException>("Lỗi máy chủ", 500); },
            "ServerException", "Lỗi máy chủ", "500", "AppException: Lỗi máy chủ (Code: 500)");
    }
    void codesAndTextForms()
    {
        QFETCH(Factory, make);
        QFETCH(QString, className);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(QString, text);
        // The exception is made here, when its row runs, and is used only through the base class,
        // so className() has to name the concrete class from there.
        const auto e = make();
        QCOMPARE(QString::fromLatin1(e->className()), className);
        QCOMPARE(e->message(), message);
        // A null string in the table means "no code", which differs from an empty one. The guard
        // below keeps an absent optional from being dereferenced.
        QCOMPARE(e->code().has_value(), !code.isNull());
        if (!code.isNull())
            QCOMPARE(*e->code(), code);
        QCOMPARE(e->toString(), text);
        // what() hands out bytes, which must be UTF-8 for the Vietnamese row to come back
        // unchanged.
        QCOMPARE(QString::fromUtf8(e->what()), text);
        QCOMPARE(exceptionText(*e), text);
        // No row passes data, so it must be JSON null and not an empty object.
        QVERIFY(e->data().is_null());
    }

    void caughtThroughTheFamily()
    {
        try {
            // Caught by its intermediate base. Were AccountNotFoundException no longer derived
            // from it, the exception would leave the slot and fail the test.
            throw AccountNotFoundException("a1");
        } catch (const AccountException& e) {
            QCOMPARE(e.code().value_or(QString()), QStringLiteral("ACCOUNT_NOT_FOUND"));
        }
        try {
            throw TimeoutException("Request timeout");
        } catch (const AppException& e) {
            // An empty optional never equals a string, so a missing code fails here without being
            // dereferenced.
            QVERIFY(e.code() == QStringLiteral("TIMEOUT"));
        }
    }

    void keepsData()
    {
        const NetworkException e("Network error", Json{{"attempt", 2}});
        QCOMPARE(e.data()["attempt"].get<int>(), 2);
    }

    void plainErrorTexts_data()
    {
        // An exception_ptr can hold any thrown type, so one column serves unrelated classes, an
        // int and no error at all.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain exception")
            << std::make_exception_ptr(PlainException("Không tải được")) << "Exception: Không tải được";
        QTest::newRow("state error")
            << std::make_exception_ptr(StateError("No active session for account a1"))
            << "Bad state: No active session for account a1";
        // The family text, code included, must survive the trip through the pointer: it is the
        // same as in the timeout row of the first table.
        QTest::newRow("family") << std::make_exception_ptr(TimeoutException("Request timeout"))
                                << "AppException: Request timeout (Code: TIMEOUT)";
        // A standard exception gives its what() alone, with no prefix.
        QTest::newRow("std exception") << std::make_exception_ptr(std::runtime_error("boom"))
                                       << "boom";
        QTest::newRow("non-exception") << std::make_exception_ptr(42) << "Unknown error";
        // A null pointer holds nothing to rethrow, and std::rethrow_exception on it is undefined,
        // so it needs an answer of its own.
        QTest::newRow("null") << std::exception_ptr() << "Unknown error";
    }
    void plainErrorTexts()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        QCOMPARE(exceptionText(error), text);
    }
};

BRIX_TEST_CLASS(AppExceptionTest)
#include "app_exception_test.moc"
