#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace brix {

struct InvoiceLogoTimeouts {
    std::chrono::milliseconds send{std::chrono::seconds(5)};
    std::chrono::milliseconds receive{std::chrono::seconds(5)};
};

// Downloads a receipt logo with a short-lived client of its own. A token that is not
// blank goes as "Authorization: Bearer <token>" and as "token: <token>"; callers only
// pass one for the account's own back office. None for an empty address, a failed or
// slow request, a body over invoiceLogoMaxBytes, an empty body or bytes that are no image: a receipt prints without it.
QCoro::Task<std::optional<QImage>> loadInvoiceLogo(QString url, std::optional<QString> token,
                                                   InvoiceLogoTimeouts timeouts = {});

// Largest logo read: a receipt logo is a few kilobytes, and a bigger reply is cut off as it
// arrives rather than read whole into memory.
inline constexpr qint64 invoiceLogoMaxBytes = 2 * 1024 * 1024;

using InvoiceLogoLoader =
    std::function<QCoro::Task<std::optional<QImage>>(QString url, std::optional<QString> token)>;

}  // namespace brix
