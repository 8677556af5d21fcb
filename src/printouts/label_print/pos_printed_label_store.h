#pragma once

#include "printouts/label_print/pos_label_item.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "platform/storage/preferences_store.h"
#include "platform/time/clock.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix {

// The labels already printed for one order.
struct PosPrintedLabelSession {
    PosLabelCounts counts;  // every key non-empty, every count above 0
    QDateTime updatedAt;

    bool operator==(const PosPrintedLabelSession&) const = default;

    // {"t": milliseconds since the epoch, "c": {label key: count}}.
    Json toJson() const;
    // None unless an object with an object "c". Counts and "t" may be integers or numeric
    // text; keys that are empty or counts not above 0 are left out. Throws
    // std::invalid_argument for a time outside the representable range.
    static std::optional<PosPrintedLabelSession> fromJson(const Json& json, const QTimeZone& zone);
};

// Printed-label sessions by label session key ("order:<id>", "table:<id>", "local").
using PosPrintedLabelSessions = QMap<QString, PosPrintedLabelSession>;

// The sessions of one selling scope (account and store) in the preferences store.
class PosPrintedLabelStorage {
public:
    PosPrintedLabelStorage() = delete;

    // "pos_printed_labels_" and the scope with everything but ASCII letters, digits, "_" and
    // "-" replaced by "_".
    static QString prefsKey(const QString& scope);
    // The stored sessions not older than 48 hours; anything unreadable gives none at all.
    static PosPrintedLabelSessions readSync(const PreferencesStore& preferences, const QString& scope,
                                            const Clock& clock);
    // Stores the sessions, or removes the entry when there are none. False when the store
    // refused the write.
    static bool write(PreferencesStore& preferences, const QString& scope, const PosPrintedLabelSessions& sessions);
};

// How many labels of each key were printed for each open order of the current selling
// scope, kept across restarts for 48 hours. Without a scope the memory lives in memory only.
class PosPrintedLabelStore : public Notifier<PosPrintedLabelSessions> {
public:
    // The clock stamps the sessions and must outlive the store.
    explicit PosPrintedLabelStore(const Clock& clock = SystemClock::instance());

    PosPrintedLabelSessions build(Ref& ref) override;

    const std::optional<QString>& scope() const { return m_scope; }

    // Empty when the session is unknown.
    PosLabelCounts countsFor(const QString& sessionKey) const;
    // Replaces the session's counts; none left above 0 removes the session.
    void setCounts(const QString& sessionKey, const PosLabelCounts& counts);
    // Moves a session to another key, keeping the larger count of each label key.
    void migrate(const QString& fromKey, const QString& toKey);
    // Forgets the sessions; writes nothing when none of them is stored.
    void clearSessions(const QStringList& sessionKeys);

private:
    void commit(PosPrintedLabelSessions sessions);

    const Clock& m_clock;
    std::optional<QString> m_scope;
    std::shared_ptr<PreferencesStore> m_preferences;
};

// The selling scope ("<account key>:<store id>") the memory belongs to; none without one.
// Seam until the selling scope provider is wired in: it gives none (memory only).
extern const Provider<std::optional<QString>> posPrintedLabelScopeProvider;

// One store for the life of the application; rebuilt when the scope changes.
extern const NotifierProvider<PosPrintedLabelStore> posPrintedLabelStoreProvider;

}  // namespace brix
