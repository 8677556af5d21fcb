/*
 * Reads, writes and removes the one stored theme id, asking the getter for the store each time.
 * Reading turns a failure into "no saved theme"; writing and removing print it and return
 * normally.
 */
#include "core/theme/controller/theme_local_data_source.h"

#include <QDebug>

#include <stdexcept>

namespace brix {

ThemeLocalDataSourceImpl::ThemeLocalDataSourceImpl(StoreGetter preferences) : m_preferences(std::move(preferences)) {}

std::optional<QString> ThemeLocalDataSourceImpl::getSavedThemeString()
{
    try {
        return m_preferences()->getString(key);
    } catch (...) {
        return std::nullopt;
    }
}

void ThemeLocalDataSourceImpl::saveThemeString(const QString& id)
{
    try {
        // A refused write comes back as false, not as an exception; throwing here sends both kinds
        // of failure through the same printed message.
        if (!m_preferences()->setString(key, id))
            throw std::runtime_error("the preferences store refused the write");
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Failed to save theme preference: ") + QString::fromUtf8(e.what());
    }
}

void ThemeLocalDataSourceImpl::clearTheme()
{
    try {
        if (!m_preferences()->remove(key))
            throw std::runtime_error("the preferences store refused the removal");
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Failed to clear theme preference: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace brix
