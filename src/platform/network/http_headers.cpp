/*
 * Keeps header fields in an ordered list and finds names by a linear, case-insensitive scan. The
 * constructor and merge both add fields through set, so a name occurs at most once, however its
 * case varies.
 */
#include "platform/network/http_headers.h"

namespace brix {

HttpHeaders::HttpHeaders(std::initializer_list<Field> fields)
{
    for (const auto& field : fields)
        set(field.first, field.second);
}

void HttpHeaders::set(const QString& name, const QString& value)
{
    bool placed = false;
    for (auto it = m_fields.begin(); it != m_fields.end();) {
        if (it->first.compare(name, Qt::CaseInsensitive) != 0) {
            ++it;
        } else if (!placed) {
            // Only the value changes, so the first spelling stays: setting "accept" over "Accept"
            // leaves the name "Accept".
            it->second = value;
            placed = true;
            ++it;
        } else {
            // erase returns the iterator to the next field, so it must not be advanced again here.
            it = m_fields.erase(it);
        }
    }
    if (!placed)
        m_fields.append({name, value});
}

void HttpHeaders::remove(const QString& name)
{
    m_fields.removeIf(
        [&](const Field& field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpHeaders::contains(const QString& name) const
{
    for (const auto& field : m_fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString HttpHeaders::value(const QString& name, const QString& fallback) const
{
    for (const auto& field : m_fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return fallback;
}

void HttpHeaders::merge(const HttpHeaders& other)
{
    // Applied in order; fields that other lacks stay as they are.
    for (const auto& field : other.m_fields)
        set(field.first, field.second);
}

}  // namespace brix
