#pragma once

// The ways a back office fails a screen's load, as rows of a data-driven screen test, and
// the client registry with short time-outs that lets a held-back answer be a time-out (or
// long ones, for replies of tens of megabytes).
// Each row names the failure and the short text the screen must show for it.

#include "backoffice/fake_back_office.h"
#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "platform/state/state.h"

#include <QString>
#include <QTest>

#include <chrono>

namespace brix::testing {

// Long enough for a loaded machine to answer the requests that do not fail.
inline constexpr std::chrono::milliseconds kLoadFailureTimeout{1500};

// The registry of the signed-in fixtures with the given time-outs.
inline Override apiClientsWithTimeouts(const BrixApiTimeouts& timeouts)
{
    return apiClientRegistryProvider.overrideWith([timeouts](Ref& ref) {
        return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider), [](const QString&) {}, timeouts);
    });
}

// The registry of the signed-in fixtures with the short time-outs above.
inline Override shortTimeoutApiClients(std::chrono::milliseconds timeout = kLoadFailureTimeout)
{
    return apiClientsWithTimeouts(BrixApiTimeouts{timeout, timeout});
}

// The registry for a reply of tens of megabytes: the fake builds it on the test's own
// thread, and on a loaded machine that alone may outlast the usual 30 s before a byte is
// sent. The tests wait up to two minutes for such a reply.
inline Override largeReplyApiClients()
{
    using namespace std::chrono_literals;
    return apiClientsWithTimeouts(BrixApiTimeouts{2min, 2min, 4min});
}

struct LoadFailureCase {
    Failure failure;
    int times = FakeBackOffice::Always;  // drops need the client's own second try failing too
};

inline constexpr int kLoadFailureCaseCount = 7;

// The row name of a case of loadFailureCase.
inline QString loadFailureCaseName(int index)
{
    static const char* const names[] = {"status 500", "success false", "malformed body", "HTML page with 200",
                                        "time-out", "connection dropped", "empty body with 200"};
    return QString::fromLatin1(names[index]);
}

// The short text a screen shows for a case of loadFailureCase.
inline QString loadFailureCaseMessage(int index)
{
    switch (index) {
    case 0:
    case 1: return QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
    case 2:
    case 3:
    case 6: return QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
    case 4: return QStringLiteral("Máy chủ không trả lời kịp. Vui lòng thử lại.");
    default: return QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.");
    }
}

// The back office's own words in a case of loadFailureCase, which a screen may show for a
// refusal instead of the kind's short text; empty when the case carries none.
inline QString loadFailureCaseReason(int index)
{
    return index == 1 ? QStringLiteral("Cửa hàng không tồn tại") : QString();
}

// Columns "failure" (index into loadFailureCase) and "message" (the text shown).
inline void addLoadFailureRows()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    for (int index = 0; index < kLoadFailureCaseCount; ++index)
        QTest::newRow(qPrintable(loadFailureCaseName(index))) << index << loadFailureCaseMessage(index);
}

// The text of a failed action (a search, a save) for a case of loadFailureCase: the back
// office's own reason when it refused with one, else what a load shows.
inline QString actionFailureCaseMessage(int index)
{
    const QString reason = loadFailureCaseReason(index);
    return reason.isEmpty() ? loadFailureCaseMessage(index) : reason;
}

// Columns "failure" and "message" as addLoadFailureRows, with the texts of a failed action.
inline void addActionFailureRows(const QString& prefix = {})
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    for (int index = 0; index < kLoadFailureCaseCount; ++index)
        QTest::newRow(qPrintable(prefix + loadFailureCaseName(index))) << index << actionFailureCaseMessage(index);
}

// The first developer's word in a text shown to a person (an exception's class, a status, the
// transport's or a reader's English), or "" when it has none. `vietnamese`: English words of
// a failure ("timeout", "Error") count too.
inline QString developerWordIn(const QString& shown, bool vietnamese = true)
{
    static const char* const always[] = {"Exception", "Code:", "Bad state", "Connection error", "Invalid",
                                         "HttpError", "json.exception", "<html", "<!DOCTYPE", "status code",
                                         "Internal Server Error"};
    for (const char* word : always) {
        if (shown.contains(QLatin1String(word), Qt::CaseInsensitive))
            return QString::fromLatin1(word);
    }
    static const char* const english[] = {"Error", "timeout", "timed out", "Server error", "Network"};
    for (const char* word : english) {
        if (vietnamese && shown.contains(QLatin1String(word), Qt::CaseInsensitive))
            return QString::fromLatin1(word);
    }
    return {};
}

// The time-out case holds the answer back three times the client's time-out.
inline LoadFailureCase loadFailureCase(int index, std::chrono::milliseconds clientTimeout = kLoadFailureTimeout)
{
    switch (index) {
    case 0: return {Failure::status(500, QStringLiteral("Internal Server Error"))};
    case 1: return {Failure::successFalse(loadFailureCaseReason(1))};
    case 2: return {Failure::malformedJson()};
    case 3:
        return {Failure{FakeReply::raw("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>",
                                       "text/html; charset=utf-8", 200)}};
    case 4: return {Failure::delay(int(clientTimeout.count()) * 3)};
    case 5: return {Failure::drop()};
    default: return {Failure{FakeReply::raw(QByteArray(), "application/json; charset=utf-8", 200)}};
    }
}

}  // namespace brix::testing
