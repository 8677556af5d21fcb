#include "core/diagnostics/secret_redaction.h"

#include <QRegularExpression>

namespace brix {

namespace {

struct Patterns {
    QRegularExpression bearer{QStringLiteral(R"((\bBearer\s+)[A-Za-z0-9\-._~+/]+=*)"),
                              QRegularExpression::CaseInsensitiveOption};
    QRegularExpression jwt{QStringLiteral(R"(\beyJ[A-Za-z0-9_\-]*\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*)")};
    // Key (optionally quoted), separator, then a quoted or bare value.
    QRegularExpression keyed{
        QStringLiteral(R"((["']?[A-Za-z0-9_\-]*(?:password|passwd|pwd|token|secret)[A-Za-z0-9_\-]*["']?\s*[:=]\s*))"
                       R"(("(?:[^"\\]|\\.)*"|'[^']*'|[^\s,;&}\]]+))"),
        QRegularExpression::CaseInsensitiveOption};
};

// Never destroyed: messages keep arriving while the process ends (the platform closing its
// display, other statics going away), after function-local statics are gone.
const Patterns& patterns()
{
    static const Patterns* const instance = new Patterns;
    return *instance;
}

}  // namespace

QString redactSecrets(const QString& text)
{
    if (text.isEmpty())
        return text;
    const Patterns& p = patterns();
    const QString mask = QStringLiteral("[redacted]");
    QString out = text;
    out.replace(p.bearer, QStringLiteral("\\1") + mask);
    out.replace(p.jwt, mask);
    QString result;
    qsizetype last = 0;
    auto it = p.keyed.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString value = match.captured(2);
        const QChar quote = value.front();
        const bool quoted = quote == QLatin1Char('"') || quote == QLatin1Char('\'');
        result += QStringView(out).mid(last, match.capturedStart(2) - last);
        result += quoted ? quote + mask + quote : mask;
        last = match.capturedEnd(2);
    }
    if (last == 0)
        return out;
    result += QStringView(out).mid(last);
    return result;
}

}  // namespace brix
