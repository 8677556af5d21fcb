/*
 * Remembers how many labels of each key were printed per order session, so the counts survive a
 * restart. build picks the scope and the preferences store and loads that scope's sessions as the
 * state. setCounts, migrate and clearSessions each edit a copy of the state and hand it to commit,
 * which publishes it and then writes the whole map back as one JSON text. Age is checked on
 * loading alone, so a session that grows too old while in memory stays until the next build.
 */
#include "printouts/label_print/pos_printed_label_store.h"

#include "sales/state/providers/pos_session_scope.h"

#include "core/storage/storage_providers.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

namespace brix {

namespace {

constexpr qint64 kPrintedLabelLifetimeMs = 48LL * 60 * 60 * 1000;

// An integer, or a text holding one; else 0.
qint64 printedLabelInteger(const Json& value)
{
    // A fraction such as 2.5 is neither an integer nor a string, so it ends as 0.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = toQString(value.get<std::string>()).toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

// Works character by character on a copy, so the length stays the same: "acc:12" becomes "acc_12".
QString printedLabelScopePart(const QString& scope)
{
    QString part = scope;
    for (QChar& c : part) {
        // Explicit ASCII ranges rather than QChar::isLetter, which would also let accented letters
        // into the key.
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                          c == u'_' || c == u'-';
        if (!kept)
            c = u'_';
    }
    return part;
}

}  // namespace

Json PosPrintedLabelSession::toJson() const
{
    Json counted = Json::object();
    for (const auto& [key, count] : counts.entries())
        counted[toStd(key)] = count;
    return Json{{"t", updatedAt.toMSecsSinceEpoch()}, {"c", counted}};
}

// Bad counts are skipped one by one, but a bad time throws. readSync catches that outside its
// loop, so one such session discards the whole stored map.
std::optional<PosPrintedLabelSession> PosPrintedLabelSession::fromJson(const Json& json, const QTimeZone& zone)
{
    if (!json.is_object() || !json.contains("c") || !json["c"].is_object())
        return std::nullopt;
    PosPrintedLabelSession session;
    for (const auto& [key, value] : json["c"].items()) {
        const qint64 count = printedLabelInteger(value);
        // Narrowed while still 64-bit: 3000000000 becomes 2147483647 instead of wrapping in the
        // cast to int.
        if (!key.empty() && count > 0)
            session.counts.set(toQString(key), int(std::min<qint64>(count, std::numeric_limits<int>::max())));
    }
    // A missing or unreadable "t" counts as 1970, which readSync then drops as too old.
    const qint64 ms = json.contains("t") ? printedLabelInteger(json["t"]) : 0;
    // QDateTime holds about ±292 million years; beyond that the stored time is garbage.
    constexpr qint64 kLimitMs = 8'000'000'000'000'000LL;
    if (ms > kLimitMs || ms < -kLimitMs)
        throw std::invalid_argument("printed-label time out of range");
    session.updatedAt = QDateTime::fromMSecsSinceEpoch(ms, zone);
    if (!session.updatedAt.isValid())
        throw std::invalid_argument("printed-label time out of range");
    return session;
}

QString PosPrintedLabelStorage::prefsKey(const QString& scope)
{
    return QStringLiteral("pos_printed_labels_") + printedLabelScopePart(scope);
}

PosPrintedLabelSessions PosPrintedLabelStorage::readSync(const PreferencesStore& preferences, const QString& scope,
                                                         const Clock& clock)
{
    const auto text = preferences.getString(prefsKey(scope));
    if (!text || text->isEmpty())
        return {};
    try {
        const auto json = tryParseJson(*text);
        if (!json || !json->is_object())
            return {};
        // With the lifetime of 172,800,000 ms, a session stamped exactly 48 hours ago still passes
        // the >= below; one millisecond older does not.
        const qint64 cutOff = clock.epochMilliseconds() - kPrintedLabelLifetimeMs;
        PosPrintedLabelSessions sessions;
        for (const auto& [key, value] : json->items()) {
            const auto session = PosPrintedLabelSession::fromJson(value, clock.localTimeZone());
            if (!key.empty() && session && !session->counts.isEmpty() &&
                session->updatedAt.toMSecsSinceEpoch() >= cutOff)
                sessions.insert(toQString(key), *session);
        }
        return sessions;
    } catch (const std::exception& error) {
        qDebug().noquote() << "PosPrintedLabelStorage: unreadable entry -" << error.what();
        return {};
    }
}

// Replaces the whole entry, so sessions missing from the argument are gone from the store
// afterwards.
bool PosPrintedLabelStorage::write(PreferencesStore& preferences, const QString& scope,
                                   const PosPrintedLabelSessions& sessions)
{
    if (sessions.isEmpty())
        return preferences.remove(prefsKey(scope));
    Json all = Json::object();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        all[toStd(it.key())] = it.value().toJson();
    return preferences.setString(prefsKey(scope), jsonToQString(all));
}

PosPrintedLabelStore::PosPrintedLabelStore(const Clock& clock)
    : m_clock(clock)
{
}

// The watches make a new scope or preferences store run this again, replacing the state with what
// is stored there. Both members must be set here because commit relies on them.
PosPrintedLabelSessions PosPrintedLabelStore::build(Ref& ref)
{
    m_scope = ref.watch(posPrintedLabelScopeProvider);
    // An empty scope is treated as none; otherwise its sessions would be stored under the bare key
    // prefix.
    if (m_scope && m_scope->isEmpty())
        m_scope.reset();
    m_preferences = ref.watch(sharedPreferencesProvider);
    if (!m_scope || !m_preferences)
        return {};
    return PosPrintedLabelStorage::readSync(*m_preferences, *m_scope, m_clock);
}

PosLabelCounts PosPrintedLabelStore::countsFor(const QString& sessionKey) const
{
    const auto it = state().constFind(sessionKey);
    return it == state().constEnd() ? PosLabelCounts() : it->counts;
}

// Stamps the session with the current time even when the counts are unchanged, which restarts its
// 48 hours.
void PosPrintedLabelStore::setCounts(const QString& sessionKey, const PosLabelCounts& counts)
{
    PosPrintedLabelSessions next = state();
    PosLabelCounts kept;
    for (const auto& [key, count] : counts.entries()) {
        // Keeps the rule of PosPrintedLabelSession that keys are non-empty and counts above 0.
        if (!key.isEmpty() && count > 0)
            kept.set(key, count);
    }
    if (kept.isEmpty())
        next.remove(sessionKey);
    else
        next.insert(sessionKey, PosPrintedLabelSession{kept, m_clock.now()});
    commit(std::move(next));
}

// Does nothing for an unknown source, so the target keeps its counts and its time stamp.
void PosPrintedLabelStore::migrate(const QString& fromKey, const QString& toKey)
{
    if (fromKey == toKey || !state().contains(fromKey))
        return;
    PosLabelCounts merged = countsFor(toKey);
    const PosLabelCounts moved = countsFor(fromKey);
    // The maximum, not the sum: moving {A: 2} onto {A: 3, B: 1} gives {A: 3, B: 1}, not 5 for A.
    for (const auto& [key, count] : moved.entries())
        merged.set(key, std::max(count, merged.value(key)));
    PosPrintedLabelSessions next = state();
    next.remove(fromKey);
    // Overwrites a session already under toKey; its counts are in merged, and the new stamp
    // restarts the 48 hours.
    next.insert(toKey, PosPrintedLabelSession{merged, m_clock.now()});
    commit(std::move(next));
}

void PosPrintedLabelStore::clearSessions(const QStringList& sessionKeys)
{
    PosPrintedLabelSessions next = state();
    bool removed = false;
    for (const QString& key : sessionKeys) {
        if (!key.isEmpty() && next.remove(key) > 0)
            removed = true;
    }
    // Without a removal the edited copy is discarded and the state is not set again.
    if (removed)
        commit(std::move(next));
}

// The state is set before the write, which reads it back through state() because the argument has
// been moved from.
void PosPrintedLabelStore::commit(PosPrintedLabelSessions sessions)
{
    setState(std::move(sessions));
    // Memory stays authoritative: a refused write only costs the memory after a restart.
    if (m_scope && m_preferences && !PosPrintedLabelStorage::write(*m_preferences, *m_scope, state()))
        qDebug() << "PosPrintedLabelStore: could not store the printed labels";
}

// Passes on posSessionScopeProvider, so a scope change there reaches the store through the watch
// in build.
const Provider<std::optional<QString>> posPrintedLabelScopeProvider{
    QStringLiteral("posPrintedLabelScopeProvider"), [](Ref& ref) { return ref.watch(posSessionScopeProvider); }};

const NotifierProvider<PosPrintedLabelStore> posPrintedLabelStoreProvider{
    QStringLiteral("posPrintedLabelStoreProvider")};

}  // namespace brix
