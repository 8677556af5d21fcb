/*
 * Holds a JSON object of settings in memory and mirrors it to one file. The constructor reads the
 * file once, and after that the getters look only at m_values. A change is made on a full copy,
 * which replaceAll saves first and swaps in only when the save succeeded, so memory never runs
 * ahead of the file. With a file behind the store, even a small change writes the whole object
 * again.
 */
#include "platform/storage/preferences_store.h"

#include "platform/storage/app_paths.h"
#include "platform/storage/storage_logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace brix {

Q_LOGGING_CATEGORY(lcStorage, "brix.storage")

PreferencesStore::PreferencesStore() = default;

PreferencesStore::PreferencesStore(const QString& filePath) : m_filePath(filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage) << "PreferencesStore: cannot read" << filePath << file.errorString();
        return;
    }
    const auto parsed = tryParseJson(file.readAll());
    // Valid JSON of another shape, such as [1, 2], counts as damaged too: setting a key and
    // looking one up both need m_values to be an object.
    if (parsed && parsed->is_object()) {
        m_values = std::move(*parsed);
        return;
    }
    // Keep the damaged file for diagnosis instead of silently overwriting it.
    const QString aside = filePath + QStringLiteral(".corrupt");
    // QFile::copy refuses to overwrite, so an older copy has to go first or the newly damaged file
    // would not be kept.
    QFile::remove(aside);
    QFile::copy(filePath, aside);
    qCWarning(lcStorage) << "PreferencesStore: unreadable preferences file, starting empty; copy kept at"
                         << aside;
}

QString PreferencesStore::defaultFilePath()
{
    return QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("preferences.json"));
}

// The pointer leads into m_values and is dead after the next successful write, so callers copy the
// value out at once.
const Json* PreferencesStore::find(const QString& key) const
{
    const auto it = m_values.find(toStd(key));
    return it == m_values.end() ? nullptr : &*it;
}

std::optional<QString> PreferencesStore::getString(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return toQString(v->get<std::string>());
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_boolean())
        return std::nullopt;
    return v->get<bool>();
}

// A number stored by setDouble stays a decimal in the JSON, so even 3.0 gives nothing here.
std::optional<qint64> PreferencesStore::getInt(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return v->get<qint64>();
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const
{
    const Json* v = find(key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList list;
    for (const auto& item : *v) {
        // One item that is not text voids the whole list; the caller never gets a shortened one.
        if (!item.is_string())
            return std::nullopt;
        list << toQString(item.get<std::string>());
    }
    return list;
}

namespace {
Json with(const Json& values, const QString& key, Json value)
{
    Json copy = values;
    copy[toStd(key)] = std::move(value);
    return copy;
}
}  // namespace

bool PreferencesStore::setString(const QString& key, const QString& value)
{
    return replaceAll(with(m_values, key, toStd(value)));
}

bool PreferencesStore::setBool(const QString& key, bool value)
{
    return replaceAll(with(m_values, key, value));
}

bool PreferencesStore::setInt(const QString& key, qint64 value)
{
    return replaceAll(with(m_values, key, value));
}

bool PreferencesStore::setDouble(const QString& key, double value)
{
    return replaceAll(with(m_values, key, value));
}

bool PreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    // Starting from an explicit array stores an empty list as [], which getStringList reads back
    // as an empty list; a null would read as nothing.
    Json list = Json::array();
    for (const auto& item : value)
        list.push_back(toStd(item));
    return replaceAll(with(m_values, key, std::move(list)));
}

bool PreferencesStore::containsKey(const QString& key) const { return find(key) != nullptr; }

QStringList PreferencesStore::keys() const
{
    QStringList result;
    for (const auto& [key, value] : m_values.items())
        result << toQString(key);
    return result;
}

bool PreferencesStore::remove(const QString& key)
{
    if (!containsKey(key))
        return true;
    Json copy = m_values;
    copy.erase(toStd(key));
    return replaceAll(std::move(copy));
}

bool PreferencesStore::clear() { return replaceAll(Json::object()); }

bool PreferencesStore::replaceAll(Json values)
{
    if (!isInMemory() && !save(values))
        return false;
    m_values = std::move(values);
    return true;
}

bool PreferencesStore::save(const Json& values) const
{
    // QSaveFile does not create folders. A failure here is not checked, as it shows when the file
    // is opened below.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(values.dump(2));
    } catch (const std::exception& e) {
        // Text that is not valid UTF-8 cannot be written as JSON.
        qCWarning(lcStorage) << "PreferencesStore: value cannot be encoded:" << e.what();
        return false;
    }
    // The tests run in this order and stop at the first failure, so commit, which puts the new
    // file in place of the old, is reached only after every byte was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcStorage) << "PreferencesStore: cannot write" << m_filePath << file.errorString();
        return false;
    }
    return true;
}

}  // namespace brix
