/*
 * Gives the error classes their codes and text forms, and turns caught exceptions into text. Both
 * families store the UTF-8 form when constructed, so what() can return a pointer without
 * allocating; it stays valid as long as the exception object. exceptionText() picks the form by
 * the dynamic type.
 */
#include "core/exceptions/app_exception.h"

namespace brix {

AppException::AppException(QString message, std::optional<QString> code, Json data)
    : m_message(std::move(message)), m_code(std::move(code)), m_data(std::move(data))
{
    // Runs after the members are set, as toString() reads them. It is not virtual, so calling it
    // from this base constructor is sound.
    m_what = toString().toUtf8();
}

QString AppException::toString() const
{
    // The space after the message stays even without a code: "AppException: Lost " against
    // "AppException: Lost (Code: TIMEOUT)".
    QString text = QStringLiteral("AppException: ") + m_message + QLatin1Char(' ');
    if (m_code)
        text += QStringLiteral("(Code: ") + *m_code + QLatin1Char(')');
    return text;
}

// Status 500 becomes code "500"; no status leaves the code absent, not empty.
ServerException::ServerException(QString message, std::optional<int> statusCode, Json data)
    : AppException(std::move(message),
                   statusCode ? std::optional<QString>(QString::number(*statusCode))
                              : std::nullopt,
                   std::move(data))
{
}

NetworkException::NetworkException(QString message, Json data)
    : AppException(std::move(message), std::nullopt, std::move(data))
{
}

TimeoutException::TimeoutException(QString message, Json data)
    : AppException(std::move(message), QStringLiteral("TIMEOUT"), std::move(data))
{
}

UnauthorizedException::UnauthorizedException(QString message, Json data)
    : AppException(std::move(message), QStringLiteral("UNAUTHORIZED"), std::move(data))
{
}

NotFoundException::NotFoundException(QString message, Json data)
    : AppException(std::move(message), QStringLiteral("NOT_FOUND"), std::move(data))
{
}

ValidationException::ValidationException(QString message, Json data)
    : AppException(std::move(message), QStringLiteral("VALIDATION_ERROR"), std::move(data))
{
}

CacheException::CacheException(QString message, Json data)
    : AppException(std::move(message), QStringLiteral("CACHE_ERROR"), std::move(data))
{
}

AccountNotFoundException::AccountNotFoundException(const QString& accountId)
    : AccountException(QStringLiteral("Account not found: ") + accountId,
                       QStringLiteral("ACCOUNT_NOT_FOUND"))
{
}

PlainException::PlainException(QString message) : PlainError(std::move(message))
{
    // Called here and not in PlainError's constructor, where the pure virtual toString() could not
    // yet reach this class. A new subclass must do the same, or what() stays empty.
    initWhat();
}

QString PlainException::toString() const
{
    return QStringLiteral("Exception: ") + message();
}

StateError::StateError(QString message) : PlainError(std::move(message))
{
    initWhat();
}

QString StateError::toString() const
{
    return QStringLiteral("Bad state: ") + message();
}

QString exceptionText(const std::exception& e)
{
    // The casts need the original object by reference; a copy sliced to std::exception would lose
    // its class and fall through to what().
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->toString();
    if (const auto* plain = dynamic_cast<const PlainError*>(&e))
        return plain->toString();
    return QString::fromUtf8(e.what());
}

QString exceptionText(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    // An exception_ptr gives no direct access to its object, so it is rethrown and caught to learn
    // the type. Objects not derived from std::exception end in the last handler.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return exceptionText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace brix
