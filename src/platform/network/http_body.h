#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace brix {

struct MultipartFile {
    QString field;        // form field name
    QString fileName;     // name sent in Content-Disposition
    QByteArray content;
    QString contentType = QStringLiteral("application/octet-stream");

    bool operator==(const MultipartFile&) const = default;
};

// A multipart/form-data body: text fields then files, each in the order added.
struct MultipartForm {
    QList<QPair<QString, QString>> fields;
    QList<MultipartFile> files;

    MultipartForm& addField(const QString& name, const QString& value);
    MultipartForm& addFile(MultipartFile file);

    bool operator==(const MultipartForm&) const = default;
};

// A request body: none, a JSON value (sent as application/json) or a multipart form.
// A null JSON value counts as no body.
class HttpBody {
public:
    HttpBody() = default;
    HttpBody(Json json);  // NOLINT(google-explicit-constructor): post(path, Json{...})
    HttpBody(MultipartForm form);  // NOLINT(google-explicit-constructor)

    bool isEmpty() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isJson() const { return std::holds_alternative<Json>(m_value); }
    bool isMultipart() const { return std::holds_alternative<MultipartForm>(m_value); }
    // Only valid for the matching kind.
    const Json& json() const { return std::get<Json>(m_value); }
    const MultipartForm& multipart() const { return std::get<MultipartForm>(m_value); }

    bool operator==(const HttpBody&) const = default;

private:
    std::variant<std::monostate, Json, MultipartForm> m_value;
};

}  // namespace brix
