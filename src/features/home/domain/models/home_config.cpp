/*
 * Writes the home grid and its panels as JSON and as text, reads a grid item back from JSON, and
 * supplies the built-in page. A configuration is written by writing its items and panels one by
 * one. Places and panels are separate lists that share ids, so a change to an id in one default
 * list has to be made in the other too.
 */
#include "features/home/domain/models/home_config.h"

#include "core/model/record_json.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace brix {

namespace {

// An explicit null counts as absent. Without a fallback the key is required. Fractions are cut
// towards zero: 2.9 gives 2 and -2.9 gives -2.
int homeGridNumber(const Json& json, const char* key, std::optional<int> fallback)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        if (fallback)
            return *fallback;
        throw std::invalid_argument(std::string("HomeLayoutItem: \"") + key + "\" is required");
    }
    // The bound of 1e9 keeps the cast below within a 32-bit int; casting a double that does not
    // fit is undefined behaviour.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || std::abs(it->get<double>()) > 1e9)
        throw std::invalid_argument(std::string("HomeLayoutItem: \"") + key + "\" is not a number");
    return int(std::trunc(it->get<double>()));
}

template <class T>
QString homeListText(const QList<T>& items)
{
    QStringList parts;
    for (const T& item : items)
        parts << item.toString();
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace

HomeLayoutItem HomeLayoutItem::fromJson(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument("HomeLayoutItem: not an object");
    const auto id = json.find("id");
    if (id == json.end() || !id->is_string())
        throw std::invalid_argument("HomeLayoutItem: \"id\" is not a text");
    HomeLayoutItem item;
    item.id = toQString(id->get<std::string>());
    item.x = homeGridNumber(json, "x", std::nullopt);
    item.y = homeGridNumber(json, "y", std::nullopt);
    item.w = homeGridNumber(json, "w", std::nullopt);
    item.h = homeGridNumber(json, "h", std::nullopt);
    item.minW = homeGridNumber(json, "minW", 1);
    item.minH = homeGridNumber(json, "minH", 1);
    return item;
}

// The keys are the ones fromJson reads, so a written item can be read back.
Json HomeLayoutItem::toJson() const
{
    return Json{{"id", toStd(id)}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"minW", minW}, {"minH", minH}};
}

QString HomeLayoutItem::toString() const
{
    return QStringLiteral("HomeLayoutItem(id: %1, x: %2, y: %3, w: %4, h: %5, minW: %6, minH: %7)")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(minW)
        .arg(minH);
}

// A missing title or config is written as null, so the four keys are there for every panel.
Json HomeWidget::toJson() const
{
    return Json{{"id", toStd(id)},
                {"type", toStd(type)},
                {"title", title ? Json(toStd(*title)) : Json()},
                {"config", config ? *config : Json()}};
}

QString HomeWidget::toString() const
{
    // arg() with several texts fills the places in one pass, so a "%1" inside a title or the
    // dumped config stays as it is.
    return QStringLiteral("HomeWidget(id: %1, type: %2, title: %3, config: %4)")
        .arg(id, type, title.value_or(QStringLiteral("null")),
             config ? toQString(config->dump()) : QStringLiteral("null"));
}

Json HomeConfig::toJson() const
{
    Json items = Json::array();
    for (const HomeLayoutItem& item : layout)
        items.push_back(item.toJson());
    Json panels = Json::array();
    for (const HomeWidget& widget : widgets)
        panels.push_back(widget.toJson());
    return Json{{"layout", std::move(items)}, {"widgets", std::move(panels)}};
}

QString HomeConfig::toString() const
{
    return QStringLiteral("HomeConfig(layout: %1, widgets: %2)").arg(homeListText(layout), homeListText(widgets));
}

QList<HomeWidget> HomeDefaultConfig::defaultWidgets()
{
    // The id serves as the type too. The titles hold Vietnamese letters and need fromUtf8; the ids
    // are plain ASCII.
    const auto panel = [](const char* id, const char* title) {
        return HomeWidget{QString::fromLatin1(id), QString::fromLatin1(id), QString::fromUtf8(title), std::nullopt};
    };
    return {panel("app-list", "Danh sách app"), panel("meeting-calendar", "Lịch họp"), panel("tasks", "Công việc"),
            panel("deadlines", "Việc đến hạn"), panel("approvals", "Phê duyệt")};
}

// The numbers are x, y, w, h, minW, minH in the order of the struct's fields. The first panel
// fills 12 columns in rows 0 and 1; two pairs of 6 + 6 columns follow at row 2 and, being 3 high,
// at row 2 + 3 = 5.
QList<HomeLayoutItem> HomeDefaultConfig::defaultLayout()
{
    return {{QStringLiteral("app-list"), 0, 0, 12, 2, 6, 2},
            {QStringLiteral("meeting-calendar"), 0, 2, 6, 3, 4, 3},
            {QStringLiteral("tasks"), 6, 2, 6, 3, 4, 3},
            {QStringLiteral("deadlines"), 0, 5, 6, 3, 4, 3},
            {QStringLiteral("approvals"), 6, 5, 6, 3, 4, 3}};
}

HomeConfig HomeDefaultConfig::defaultConfig()
{
    return {defaultLayout(), defaultWidgets()};
}

}  // namespace brix
