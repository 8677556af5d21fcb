/*
 * Fetches one image over HTTP and turns a failed request or undecodable bytes into an empty
 * optional, so the code awaiting it need not handle those errors itself.
 */
#include "printouts/invoice_print/invoice_logo_loader.h"

#include "core/exceptions/app_exception.h"
#include "platform/network/http_client.h"

#include <QDebug>

namespace brix {

QCoro::Task<std::optional<QImage>> loadInvoiceLogo(QString url, std::optional<QString> token,
                                                   InvoiceLogoTimeouts timeouts)
{
    url = url.trimmed();
    if (url.isEmpty())
        co_return std::nullopt;
    HttpClientConfig config;
    config.connectTimeout = timeouts.send;
    config.receiveTimeout = timeouts.receive;
    // A logo that trickles in must not hold the receipt.
    config.totalTimeout = timeouts.send + timeouts.receive;
    config.maxResponseBytes = invoiceLogoMaxBytes;
    HttpClient client(config);
    HttpCallOptions options;
    // A missing token and a blank one both end up as an empty string here, and then neither header
    // is sent.
    const QString bearer = token.value_or(QString()).trimmed();
    if (!bearer.isEmpty()) {
        options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + bearer);
        options.headers.set(QStringLiteral("token"), bearer);
    }
    try {
        auto request = client.get(url, Json::object(), options);
        const HttpResponse response = co_await request;
        QImage image;
        // loadFromData detects the image format from the bytes themselves, so the reply's content
        // type plays no part.
        if (response.rawBody.isEmpty() || !image.loadFromData(response.rawBody))
            co_return std::nullopt;
        co_return image;
    } catch (...) {
        // std::current_exception() holds the error only inside this handler.
        qDebug().noquote() << "InvoiceLogoLoader: no logo -" << exceptionText(std::current_exception());
    }
    co_return std::nullopt;
}

}  // namespace brix
