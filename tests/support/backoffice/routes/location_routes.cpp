// The store record and the store logos.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace brix::testing {

// Reads and edits a store's record and keeps its logo pictures. Both edits find the record through
// the same permission check and write straight into it, answering a refusal as a 422 with an error
// code under the field's name. An uploaded picture goes into the "uploaded_logos" collection, and
// its path goes on the record; a later request for that path finds the picture by file name. A
// ".png" name with no upload behind it gets the logo drawn here, so fixture records can name logos
// that were never uploaded.
QByteArray fakeStoreLogoPng()
{
    // The static value is drawn on the first call and then reused, so each call returns the same
    // bytes.
    static const QByteArray png = [] {
        QImage image(96, 96, QImage::Format_ARGB32);
        image.fill(QColor(0x6F, 0x4E, 0x37));  // coffee brown
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF5, 0xE6, 0xD3));
        // The circle is centred: 24 pixels of margin, 48 of circle and 24 of margin make up the 96
        // of the image.
        painter.drawEllipse(QRectF(24, 24, 48, 48));
        // Painting has to be finished before the image is encoded below.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

namespace {

FakeReply getLocation(const RecordedRequest& request, FakeDataStore& store)
{
    const Json wanted = request.pathParams.value(QStringLiteral("locationId")).toStdString();
    const auto location = permittedLocation(signedInUser(request, store), store, wanted);
    const Json* record = location ? store.find("locations", "location_id", *location) : nullptr;
    // A store the caller may not use and a store without a record get the same 404.
    if (!record) {
        Json body = {{"success", false},
                     {"message", "Location not found"},
                     {"errors", {{"location_id", Json::array({"error_location_not_found"})}}},
                     {"data", nullptr}};
        return FakeReply::json(body, 404);
    }
    return FakeReply::ok(*record);
}

// The store fields a manager edits; each is a text or null, at most 255 characters.
const char* const kEditableLocationKeys[] = {"location_name", "address", "phone", "mobile", "email",
                                             "facebook", "zalo", "website", "thank_message", "note",
                                             "supply_message"};

// The code serves as the message and also as the single entry in the list under the refused field.
// Json::array keeps that entry a list even though it holds one code.
FakeReply locationRefusal(const char* key, const std::string& code)
{
    Json body = {{"success", false},
                 {"message", code},
                 {"errors", {{key, Json::array({code})}}},
                 {"data", nullptr}};
    return FakeReply::json(body, 422);
}

// Returns a pointer into the store data, so a change made through it is a change to the stored
// record. It is null both for a store that is not permitted and for one without a record.
Json* editableLocation(const RecordedRequest& request, FakeDataStore& store)
{
    const Json wanted = request.pathParams.value(QStringLiteral("locationId")).toStdString();
    const auto location = permittedLocation(signedInUser(request, store), store, wanted);
    return location ? store.find("locations", "location_id", *location) : nullptr;
}

FakeReply putLocationRecord(const RecordedRequest& request, FakeDataStore& store)
{
    Json* record = editableLocation(request, store);
    if (!record)
        return locationRefusal("location_id", "error_location_not_found");
    const Json& body = request.jsonBody();
    const Json name = body.value("location_name", Json());
    // The name is required in each update, even one that changes another field, and a name of
    // spaces alone counts as missing.
    if (!name.is_string() || QString::fromStdString(name.get<std::string>()).trimmed().isEmpty())
        return locationRefusal("location_name", "error_location_name_required");
    const Json email = body.value("email", Json());
    // An absent, null or empty email passes, so the address can be cleared. Otherwise an "@" is
    // all that is asked for.
    if (email.is_string() && !email.get<std::string>().empty()
        && email.get<std::string>().find('@') == std::string::npos)
        return locationRefusal("email", "error_location_email_invalid");
    // The lengths are checked in a loop of their own before anything is written, so a refusal
    // leaves the record as it was. Size is counted on the QString and not in UTF-8 bytes, so an
    // accented letter such as "ắ" counts as one and not three.
    for (const char* key : kEditableLocationKeys) {
        const Json value = body.value(key, Json());
        if (value.is_string() && QString::fromStdString(value.get<std::string>()).size() > 255)
            return locationRefusal(key, "error_location_" + std::string(key) + "_too_long");
    }
    for (const char* key : kEditableLocationKeys) {
        // A key missing from the body keeps its stored value, while a key sent as null overwrites
        // it.
        if (body.contains(key))
            (*record)[key] = body[key];
    }
    // A removed logo: both logo keys arrive as null.
    if (body.contains("logo_image_path") && body["logo_image_path"].is_null() && body.contains("logo_image_content"))
        (*record)["logo_image_path"] = nullptr;
    (*record)["upd_dttm"] = backOfficeNow();
    // The answer is a copy, which keeps "skipped_fields" out of the stored record.
    Json data = *record;
    data["skipped_fields"] = Json::array();
    return FakeReply::ok(data, QStringLiteral("Cập nhật cửa hàng thành công"));
}

// The picture is kept in memory and served under "/uploads/logos/".
FakeReply postLocationLogo(const RecordedRequest& request, FakeDataStore& store)
{
    Json* record = editableLocation(request, store);
    if (!record)
        return locationRefusal("location_id", "error_location_not_found");
    const QList<RecordedPart> images = request.files(QStringLiteral("image"));
    if (images.isEmpty() || images.first().data.isEmpty())
        return locationRefusal("image", "error_location_image_required");
    const RecordedPart& image = images.first();
    // "Logo.PNG" gives "png"; an upload without a file name or suffix is taken as "png" too.
    QString extension = QFileInfo(image.fileName.value_or(QString())).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("png");
    Json& uploads = store.collection("uploaded_logos");
    // The number is the count of uploads of all stores plus one. With two logos already kept, the
    // next one for store 12 is "location-12-3.png", so a replaced logo gets a new path.
    const QString file = QStringLiteral("location-%1-%2.%3")
                             .arg(QString::fromStdString(FakeDataStore::keyText((*record)["location_id"])))
                             .arg(uploads.size() + 1)
                             .arg(extension);
    // The picture's bytes are kept as Base64 because a JSON string has to be valid text; getLogo
    // decodes them again.
    uploads.push_back({{"file", file.toStdString()},
                       {"content_type", image.contentType.toStdString()},
                       {"data", QString::fromLatin1(image.data.toBase64()).toStdString()}});
    (*record)["logo_image_path"] = (QStringLiteral("/uploads/logos/") + file).toStdString();
    (*record)["upd_dttm"] = backOfficeNow();
    return FakeReply::ok(Json{{"logo_image_path", (*record)["logo_image_path"]}},
                         QStringLiteral("Cập nhật logo thành công"));
}

// The order of the checks matters: uploads come first, so an uploaded ".jpg" is served although
// other names without ".png" get a 404 further down.
FakeReply getLogo(const RecordedRequest& request, FakeDataStore& store)
{
    const QString file = request.pathParams.value(QStringLiteral("file"));
    for (const Json& upload : store.collection("uploaded_logos")) {
        if (FakeDataStore::keyText(upload.value("file", Json())) == file.toStdString()) {
            const QByteArray type = QByteArray::fromStdString(FakeDataStore::keyText(upload.value("content_type", Json())));
            return FakeReply::raw(QByteArray::fromBase64(QByteArray::fromStdString(upload["data"].get<std::string>())),
                                  type.isEmpty() ? QByteArray("application/octet-stream") : type);
        }
    }
    // This name gives a successful image answer without any bytes, and must be caught before the
    // drawn logo is used for ".png" names.
    if (file == QLatin1String("empty.png"))
        return FakeReply::raw(QByteArray(), "image/png");
    if (!file.endsWith(QLatin1String(".png")))
        return FakeReply::error(404, QStringLiteral("Not found"));
    return FakeReply::raw(fakeStoreLogoPng(), "image/png");
}

}  // namespace

void registerLocationRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/location/:locationId"), getLocation);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/location/:locationId"), putLocationRecord);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/location/update-image/:locationId"),
                     postLocationLogo);
    // Logos are plain files: no token needed.
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/uploads/logos/:file"), getLogo,
                     FakeBackOffice::Auth::None);
    // The delay is set along with the routes and holds for each request of this path, not for a
    // limited number of them.
    backOffice.fail(QStringLiteral("GET"), QString::fromLatin1(kSlowLogoPath), Failure::delay(kSlowLogoDelayMs),
                    FakeBackOffice::Always);
}

}  // namespace brix::testing
