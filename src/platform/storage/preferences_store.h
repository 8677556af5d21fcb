#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// Plain settings by key: text, bool, int, double and text lists. Reads are served from
// memory; every write goes to one JSON file at once, atomically (the file is either the old
// or the new one), so a value is readable right after its write and survives a crash.
//
// A getter gives nothing when the key is missing or holds a value of another type
// (getDouble also accepts an integer). Writers report whether the value was stored; a failed
// write leaves the store as it was.
class PreferencesStore {
public:
    // An in-memory store, for tests and as a fallback; nothing reaches the disk.
    PreferencesStore();
    // Loads the file; a missing file is an empty store. An unreadable or damaged file is
    // kept aside as "<file>.corrupt" and the store starts empty.
    explicit PreferencesStore(const QString& filePath);

    // "preferences.json" in the application support folder (AppPaths).
    static QString defaultFilePath();

    bool isInMemory() const { return m_filePath.isEmpty(); }
    QString filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    bool setString(const QString& key, const QString& value);
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, qint64 value);
    bool setDouble(const QString& key, double value);
    bool setStringList(const QString& key, const QStringList& value);

    bool containsKey(const QString& key) const;
    QStringList keys() const;
    // Removing a missing key succeeds.
    bool remove(const QString& key);
    bool clear();

private:
    const Json* find(const QString& key) const;
    bool replaceAll(Json values);
    bool save(const Json& values) const;

    QString m_filePath;
    Json m_values = Json::object();
};

}  // namespace brix
