#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

namespace brix {

// HTTP header fields in the order they were set; names compare without regard to case.
class HttpHeaders {
public:
    using Field = QPair<QString, QString>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name (first position kept) or appends one.
    void set(const QString& name, const QString& value);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    // The first value of that name; `fallback` when absent.
    QString value(const QString& name, const QString& fallback = {}) const;
    // Sets every field of `other` over these.
    void merge(const HttpHeaders& other);

    const QList<Field>& fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }
    qsizetype size() const { return m_fields.size(); }
    QList<Field>::const_iterator begin() const { return m_fields.cbegin(); }
    QList<Field>::const_iterator end() const { return m_fields.cend(); }

    bool operator==(const HttpHeaders&) const = default;

private:
    QList<Field> m_fields;
};

}  // namespace brix
