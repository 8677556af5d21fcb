#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix {

namespace detail {
class SqliteConnection;
}

// A small key-value box (text to text) in one file on disk, opened by name in a folder.
// Operations throw StorageError; after close() they throw too.
class BoxStore {
public:
    // Opens or creates "<name>.box" in folder. The name may hold only letters, digits,
    // "_" and "-" (StorageError otherwise).
    static std::unique_ptr<BoxStore> open(const QString& folder, const QString& name);
    // Deletes the box file of that name; a missing file is no error. Close the box first.
    static void deleteBox(const QString& folder, const QString& name);
    static QString filePathFor(const QString& folder, const QString& name);

    ~BoxStore();

    QString name() const { return m_name; }
    bool isOpen() const;
    void close();

    std::optional<QString> get(const QString& key) const;
    bool contains(const QString& key) const;
    void put(const QString& key, const QString& value);
    // Whether the key was there.
    bool remove(const QString& key);
    QStringList keys() const;
    void clear();

private:
    BoxStore(QString name, std::unique_ptr<detail::SqliteConnection> connection);

    QString m_name;
    std::unique_ptr<detail::SqliteConnection> m_connection;
};

}  // namespace brix
