/*
 * Describes how each entity is synchronised and turns server records into the stored shape.
 * createDefaultRegistry() fills a registry whose specs carry a transform bound to an id key and a
 * time zone. That transform copies ids and converts server times through parseServerDateTime(),
 * which tries a cheap fixed-layout parser before the regular expression. A time that cannot be
 * read leaves its target field untouched and does not reject the record.
 */
#include "core/sync/sync_spec.h"

#include <QDateTime>
#include <QRegularExpression>

namespace brix {

void SyncRegistry::registerSpec(SyncSpec spec)
{
    for (auto& existing : m_specs) {
        if (existing.entity == spec.entity) {
            existing = std::move(spec);
            return;
        }
    }
    m_specs.push_back(std::move(spec));
}

// The pointer leads into the registry's vector: a later registerSpec() may move the elements and
// leave it dangling, so use it before registering more. An unknown entity gives null.
const SyncSpec* SyncRegistry::find(const QString& entity) const
{
    for (const auto& spec : m_specs) {
        if (spec.entity == entity)
            return &spec;
    }
    return nullptr;
}

std::vector<SyncSpec> SyncRegistry::pullableSpecs() const
{
    // Returns copies, which stay valid whatever is registered afterwards.
    std::vector<SyncSpec> specs;
    for (const auto& spec : m_specs) {
        if (spec.supportsPull())
            specs.push_back(spec);
    }
    return specs;
}

QStringList SyncRegistry::entities() const
{
    QStringList names;
    for (const auto& spec : m_specs)
        names << spec.entity;
    return names;
}

namespace {

// "yyyy-MM-dd HH:mm:ss" (or with "T"), the form the back office sends, read without a
// regular expression or a text parser; nothing for any other form.
std::optional<qint64> parsePlainServerDateTime(const QString& text, const QTimeZone& zone)
{
    // The exact length also keeps every fixed index below, up to 18, inside the text.
    if (text.size() != 19)
        return std::nullopt;
    const QChar* c = text.constData();
    // Reads a fixed run of ASCII digits; -1 marks any other character.
    const auto digits = [c](int from, int count) -> int {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t u = c[i].unicode();
            if (u < '0' || u > '9')
                return -1;
            value = value * 10 + (u - '0');
        }
        return value;
    };
    if (c[4] != QLatin1Char('-') || c[7] != QLatin1Char('-') || (c[10] != QLatin1Char(' ') && c[10] != QLatin1Char('T'))
        || c[13] != QLatin1Char(':') || c[16] != QLatin1Char(':'))
        return std::nullopt;
    // A -1 for month, day, minute or second makes the QDate or QTime invalid by itself. QDate
    // accepts negative years, though, so the year needs its own check below.
    const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    const int hour = digits(11, 2);
    // 24:00:00 and anything odd take the general path.
    if (hour < 0 || hour > 23 || !date.isValid() || digits(0, 4) < 0)
        return std::nullopt;
    const QTime time(hour, digits(14, 2), digits(17, 2));
    if (!time.isValid())
        return std::nullopt;
    // In UTC, "2024-03-05 07:08:09" gives 1709622489.
    return QDateTime(date, time, zone).toSecsSinceEpoch();
}

}  // namespace

std::optional<qint64> parseServerDateTime(const QString& text, const QTimeZone& zone)
{
    if (const auto seconds = parsePlainServerDateTime(text, zone))
        return seconds;
    // Accepts a date alone, a time without seconds, fractions, and a zone written as Z, +07, +0700
    // or +07:00. Being static, the expression is built once.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?(Z|[+-]\\d{2}(:?\\d{2})?)?$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    QString iso = trimmed;
    // The date takes ten characters, so a blank at index 10 is the separator before the time.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(iso, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // Local time here means the text named no zone. setTimeZone() keeps the clock reading and
    // changes the instant: 12:00 read in a +07:00 zone becomes 05:00 UTC. A text with its own zone
    // skips this.
    if (parsed.timeSpec() == Qt::LocalTime)
        parsed.setTimeZone(zone);
    return parsed.toSecsSinceEpoch();
}

namespace {

std::optional<qint64> integerText(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

Json transformFromServer(Json record, const char* idKey, const QTimeZone& zone)
{
    Json out = std::move(record);
    // Anything but an object passes through unchanged, since it has no fields to map.
    if (!out.is_object())
        return out;
    if (out.contains(idKey) && !out.contains("id"))
        out["id"] = out[idKey];

    // A readable "upd_dttm" overwrites an "updatedAt" already in the record, whereas "createdAt"
    // below is kept when present. Text is tried as a date first, then as a whole number, so
    // "1709622489" fails the date pattern and is stored as that number.
    if (out.contains("upd_dttm")) {
        const Json& updated = out["upd_dttm"];
        if (updated.is_number_integer()) {
            out["updatedAt"] = updated;
        } else if (updated.is_string() && !updated.get<std::string>().empty()) {
            const QString text = toQString(updated.get<std::string>());
            if (auto seconds = parseServerDateTime(text, zone))
                out["updatedAt"] = *seconds;
            else if (auto number = integerText(text))
                out["updatedAt"] = *number;
        }
    }
    if (out.contains("reg_dttm") && !out.contains("createdAt")) {
        const Json& created = out["reg_dttm"];
        if (created.is_number_integer()) {
            out["createdAt"] = created;
        } else if (created.is_string()) {
            if (auto seconds = parseServerDateTime(toQString(created.get<std::string>()), zone))
                out["createdAt"] = *seconds;
        }
    }
    return out;
}

SyncRegistry createDefaultRegistry(const QTimeZone& zone)
{
    // The zone is captured by value because the transforms outlive this call. The key is kept as a
    // bare pointer, so it must be a string literal or live as long as the registry.
    const auto from = [zone](const char* idKey) {
        return [zone, idKey](Json record) { return transformFromServer(std::move(record), idKey, zone); };
    };
    SyncRegistry registry;
    registry.registerSpec({QStringLiteral("product"), SyncDirection::twoWay, 500, 120, from("product_id")});
    registry.registerSpec({QStringLiteral("customer"), SyncDirection::twoWay, 500, 120, from("customer_id")});
    registry.registerSpec(
        {QStringLiteral("promotion"), SyncDirection::downOnly, 500, 120, from("promotion_program_id")});
    // Push only, so pullableSpecs() leaves it out; it has neither an overlap nor a transform.
    registry.registerSpec({QStringLiteral("invoice"), SyncDirection::upOnly, 500, 0, {}});
    return registry;
}

}  // namespace brix
