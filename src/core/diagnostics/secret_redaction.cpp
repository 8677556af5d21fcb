#include "core/diagnostics/secret_redaction.h"

#include <QRegularExpression>

namespace brix {

namespace {

const QString kMask = QStringLiteral("[redacted]");

}  // namespace

QString redactSecrets(const QString& text)
{
    static const QRegularExpression bearer(QStringLiteral(R"((\bBearer\s+)[A-Za-z0-9\-._~+/]+=*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jwt(
        QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]*\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)"));
    // Key (optionally quoted), separator, then a quoted or bare value.
    static const QRegularExpression keyed(
        QStringLiteral(R"((["']?[A-Za-z0-9_\-]*(?:password|passwd|pwd|token|secret)[A-Za-z0-9_\-]*["']?\s*[:=]\s*))"
                       R"(("(?:[^"\\]|\\.)*"|'[^']*'|[^\s,;&}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);

    if (text.isEmpty())
        return text;
    QString out = text;
    out.replace(bearer, QStringLiteral("\\1") + kMask);
    out.replace(jwt, kMask);
    QString result;
    qsizetype last = 0;
    auto it = keyed.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString value = match.captured(2);
        const QChar quote = value.front();
        const bool quoted = quote == QLatin1Char('"') || quote == QLatin1Char('\'');
        result += QStringView(out).mid(last, match.capturedStart(2) - last);
        result += quoted ? quote + kMask + quote : kMask;
        last = match.capturedEnd(2);
    }
    if (last == 0)
        return out;
    result += QStringView(out).mid(last);
    return result;
}

}  // namespace brix
