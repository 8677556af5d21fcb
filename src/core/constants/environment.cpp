/*
 * Reads key=value settings from a text file into one map shared by the whole process. Loading
 * replaces the map as a whole, so lookups made before load() find nothing.
 */
#include "core/constants/environment.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace brix {

namespace {

// A function-local static is built on first use, so it is ready even for callers running during
// static initialisation.
QMap<QString, QString>& store()
{
    static QMap<QString, QString> values;
    return values;
}

// Strips one pair of matching quotes: "a b" loses them, while a lone quote or a mismatched pair
// stays as it is.
QString unquote(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

}  // namespace

QString Environment::defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/.env");
}

void Environment::load(const std::optional<QString>& path)
{
    QFile file(path.value_or(defaultPath()));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Values from an earlier load must not outlive a failed one.
        store().clear();
        std::fputs("Warning: .env file not found, using default values\n", stdout);
        std::fflush(stdout);
        return;
    }
    store() = parse(QString::fromUtf8(file.readAll()));
}

QMap<QString, QString> Environment::parse(const QString& text)
{
    QMap<QString, QString> values;
    const auto lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Only whole lines count as comments; a # after a value stays part of it.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without = (-1) and lines with nothing before it (0).
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        // Only the first = splits, so A=x=1 gives x=1. Trimming comes before unquoting, which
        // keeps spaces inside quotes, and a repeated key takes its last value.
        values.insert(key, unquote(line.mid(eq + 1).trimmed()));
    }
    return values;
}

std::optional<QString> Environment::value(const QString& key)
{
    const auto it = store().constFind(key);
    if (it == store().constEnd())
        return std::nullopt;
    return *it;
}

QMap<QString, QString> Environment::values()
{
    return store();
}

void Environment::setValuesForTesting(const QMap<QString, QString>& values)
{
    store() = values;
}

}  // namespace brix
