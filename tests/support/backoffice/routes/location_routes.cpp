// The store record and the store logos.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace brix::testing {

QByteArray fakeStoreLogoPng()
{
    static const QByteArray png = [] {
        QImage image(96, 96, QImage::Format_ARGB32);
        image.fill(QColor(0x6F, 0x4E, 0x37));  // coffee brown
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF5, 0xE6, 0xD3));
        painter.drawEllipse(QRectF(24, 24, 48, 48));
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
    if (!record) {
        Json body = {{"success", false},
                     {"message", "Location not found"},
                     {"errors", {{"location_id", Json::array({"error_location_not_found"})}}},
                     {"data", nullptr}};
        return FakeReply::json(body, 404);
    }
    return FakeReply::ok(*record);
}

FakeReply getLogo(const RecordedRequest& request, FakeDataStore&)
{
    const QString file = request.pathParams.value(QStringLiteral("file"));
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
    // Logos are plain files: no token needed.
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/uploads/logos/:file"), getLogo,
                     FakeBackOffice::Auth::None);
    backOffice.fail(QStringLiteral("GET"), QString::fromLatin1(kSlowLogoPath), Failure::delay(kSlowLogoDelayMs),
                    FakeBackOffice::Always);
}

}  // namespace brix::testing
