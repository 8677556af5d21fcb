/*
 * Fills request bodies; the add methods return the form itself, so calls can be chained.
 */
#include "platform/network/http_body.h"

namespace brix {

MultipartForm& MultipartForm::addField(const QString& name, const QString& value)
{
    fields.append({name, value});
    return *this;
}

MultipartForm& MultipartForm::addFile(MultipartFile file)
{
    files.append(std::move(file));
    return *this;
}

HttpBody::HttpBody(Json json)
{
    // Skipping null leaves m_value at monostate, which isEmpty() tests for.
    if (!json.is_null())
        m_value = std::move(json);
}

HttpBody::HttpBody(MultipartForm form) : m_value(std::move(form)) {}

}  // namespace brix
