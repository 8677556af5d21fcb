#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace brix {

// The application's error vocabulary. Services throw members of this family; screens decide
// what to show from the class, `code()` and `message()`. Never thrown by itself.
class AppException : public std::exception {
public:
    const QString& message() const noexcept { return m_message; }
    // Absent for NetworkException and for a ServerException without a status.
    const std::optional<QString>& code() const noexcept { return m_code; }
    // Extra payload; null when none was given.
    const Json& data() const noexcept { return m_data; }

    // "AppException: <message> (Code: <code>)", or "AppException: <message> " without a code.
    QString toString() const;
    // UTF-8 of toString().
    const char* what() const noexcept override { return m_what.constData(); }

    // Name of the concrete class ("ServerException", ...), for diagnostics.
    virtual const char* className() const noexcept = 0;

    ~AppException() override = default;

protected:
    AppException(QString message, std::optional<QString> code, Json data = nullptr);

private:
    QString m_message;
    std::optional<QString> m_code;
    Json m_data;
    QByteArray m_what;
};

// Code: the HTTP status in decimal ("500"), absent without a status.
class ServerException : public AppException {
public:
    explicit ServerException(QString message, std::optional<int> statusCode = std::nullopt,
                             Json data = nullptr);
    const char* className() const noexcept override { return "ServerException"; }
};

// No code.
class NetworkException : public AppException {
public:
    explicit NetworkException(QString message, Json data = nullptr);
    const char* className() const noexcept override { return "NetworkException"; }
};

// Code "TIMEOUT". The application's own time-out; other time-out errors are not of this family.
class TimeoutException : public AppException {
public:
    explicit TimeoutException(QString message, Json data = nullptr);
    const char* className() const noexcept override { return "TimeoutException"; }
};

// Code "UNAUTHORIZED".
class UnauthorizedException : public AppException {
public:
    explicit UnauthorizedException(QString message, Json data = nullptr);
    const char* className() const noexcept override { return "UnauthorizedException"; }
};

// Code "NOT_FOUND".
class NotFoundException : public AppException {
public:
    explicit NotFoundException(QString message, Json data = nullptr);
    const char* className() const noexcept override { return "NotFoundException"; }
};

// Code "VALIDATION_ERROR".
class ValidationException : public AppException {
public:
    explicit ValidationException(QString message, Json data = nullptr);
    const char* className() const noexcept override { return "ValidationException"; }
};

// Code "CACHE_ERROR".
class CacheException : public AppException {
public:
    explicit CacheException(QString message, Json data = nullptr);
    const char* className() const noexcept override { return "CacheException"; }
};

// Base of the account errors; never thrown by itself.
class AccountException : public AppException {
protected:
    using AppException::AppException;
};

// Message "Account not found: <id>", code "ACCOUNT_NOT_FOUND".
class AccountNotFoundException : public AccountException {
public:
    explicit AccountNotFoundException(const QString& accountId);
    const char* className() const noexcept override { return "AccountNotFoundException"; }
};

// Failures outside the AppException family: a message with a fixed text form.
class PlainError : public std::exception {
public:
    const QString& message() const noexcept { return m_message; }
    // The text form, e.g. "Exception: <message>".
    virtual QString toString() const = 0;
    // True for programming/state errors ("Bad state: ..."), false for plain exceptions.
    virtual bool isError() const noexcept = 0;
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    explicit PlainError(QString message) : m_message(std::move(message)) {}
    // Subclasses call this from their constructor once toString() is usable.
    void initWhat() { m_what = toString().toUtf8(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Text form "Exception: <message>".
class PlainException : public PlainError {
public:
    explicit PlainException(QString message);
    QString toString() const override;
    bool isError() const noexcept override { return false; }
};

// Text form "Bad state: <message>".
class StateError : public PlainError {
public:
    explicit StateError(QString message);
    QString toString() const override;
    bool isError() const noexcept override { return true; }
};

// Text form of any caught exception: the family's and the plain errors' own forms,
// what() for other std::exceptions, "Unknown error" for anything else.
QString exceptionText(const std::exception& e);
QString exceptionText(const std::exception_ptr& error);

}  // namespace brix
