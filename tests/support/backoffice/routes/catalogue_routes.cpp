// The catalogue of the fake back office: products with their sizes, toppings, favourite
// menus and images, the topping groups, the catalogue look-ups (sizes, product categories, tax categories),
// the catalogue writes and the menu-photo analysis.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <variant>

namespace brix::testing {

namespace {

// Handed to searchRecords for products. The barcodes of the size rows are not among them;
// searchProductByCode looks at those.
const std::vector<std::string> kProductTextKeys{"product_name", "product_code", "sku", "barcode"};

// The store of the request (query "locationId", else the body's), or the answer refusing it.
std::variant<std::string, FakeReply> requestLocation(const RecordedRequest& request,
                                                     const FakeDataStore& store,
                                                     const Json& bodyValue = Json())
{
    // A store in the query wins over one in the body. No store at all is a 400, a named store the
    // user may not use is a 404.
    Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        raw = bodyValue;
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const auto location = permittedLocation(signedInUser(request, store), store, raw);
    if (!location)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    return *location;
}

// Runs `answer` when the request's store is permitted.
template <typename Answer>
FakeReply withLocation(const RecordedRequest& request, FakeDataStore& store, Answer answer,
                       const Json& bodyValue = Json())
{
    // The variant holds either the store's id or the finished refusal, so `answer` runs only with
    // a settled store. Routes that pass no `bodyValue` take the store from the query alone,
    // because the default is null and reads as empty.
    auto location = requestLocation(request, store, bodyValue);
    if (auto* refusal = std::get_if<FakeReply>(&location))
        return *refusal;
    return answer(std::get<std::string>(location));
}

std::string productIdOf(const RecordedRequest& request)
{
    // Always a text, also for numeric ids; FakeDataStore's lookups compare text forms, so "12"
    // finds a product stored under 12.
    return request.pathParams.value(QStringLiteral("id")).toStdString();
}

FakeReply productNotFound()
{
    return FakeReply::error(404, QStringLiteral("Product not found"));
}

// Favourite items of type "2" are products.
bool itemIsProduct(const Json& item, const std::string& productId)
{
    // The type is checked along with the id, because an item of another type may carry the same id
    // without being this product.
    return FakeDataStore::keyText(item.value("item_type", Json())) == "2"
           && FakeDataStore::keyText(item.value("item_id", Json())) == productId;
}

bool favouriteHoldsProduct(const Json& favourite, const std::string& productId)
{
    const Json items = favourite.value("items", Json::array());
    return std::any_of(items.begin(), items.end(),
                       [&](const Json& item) { return itemIsProduct(item, productId); });
}

// A product row carries its topping groups; they follow the topping records' links.
void refreshEmbeddedToppings(FakeDataStore& store, Json& product)
{
    // The product must already carry its id, since the links are matched by it. The list is built
    // anew from the topping records, so a link that is gone there disappears here too.
    const std::string productId = FakeDataStore::keyText(product.value("product_id", Json()));
    Json toppings = Json::array();
    for (const Json& topping : store.collection("toppings")) {
        for (const Json& linked : topping.value("product_ids", Json::array())) {
            if (FakeDataStore::keyText(linked) == productId) {
                toppings.push_back(Json{{"topping_id", topping.value("topping_id", Json())},
                                        {"topping_name", topping.value("topping_name", Json())},
                                        {"options", topping.value("options", Json::array())}});
                // One entry per group is enough, even when the group lists the product twice.
                break;
            }
        }
    }
    product["toppings"] = std::move(toppings);
}

// Products: search, look-ups, one product -------------------------------------------------

FakeReply searchProducts(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string&) {
        // The store only decides whether the request is answered; the search itself runs over the
        // whole product list.
        const SearchResult found =
            searchRecords(store.collection("products"), body.value("params", Json::object()), kProductTextKeys);
        return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
    }, body.value("locationId", Json()));
}

// The store comes in the query, or in the body as the selling screen sends it.
FakeReply searchProductByCode(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const Json params = request.jsonBody().value("params", Json::object());
        const std::string code = FakeDataStore::keyText(params.value("barcode", Json()));
        // A product without a barcode reads as the empty text, so an empty code would hit the
        // first such product.
        if (code.empty())
            return FakeReply::error(400, QStringLiteral("barcode is required"));
        Json rows = Json::array();
        for (const Json& product : store.collection("products")) {
            bool hit = false;
            // The product's own codes are tried first, then the barcodes of its size rows. Text
            // forms are compared, so a code stored as a number is found too.
            for (const char* key : {"barcode", "product_code", "sku"})
                hit = hit || FakeDataStore::keyText(product.value(key, Json())) == code;
            for (const Json& size : product.value("product_unit_products", Json::array()))
                hit = hit || FakeDataStore::keyText(size.value("barcode", Json())) == code;
            if (hit) {
                // The answer is the whole product, also when one of its sizes was hit. The search
                // ends at the first hit, so there is at most one row; an unknown code gives an
                // empty list and not a 404.
                rows.push_back(product);
                break;
            }
        }
        return FakeReply::ok(rows);
    }, request.jsonBody().value("locationId", Json()));
}

FakeReply getProduct(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const Json* product = store.find("products", "product_id", productIdOf(request));
        return product ? FakeReply::ok(*product) : productNotFound();
    });
}

// The size rows of a product, each with the catalogue size of the same name as "unit".
FakeReply getProductUnits(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const Json* product = store.find("products", "product_id", productIdOf(request));
        if (!product)
            return productNotFound();
        Json rows = Json::array();
        // Each size is taken as a copy, so "unit" appears in the answer but not in the stored
        // product.
        for (Json size : product->value("product_unit_products", Json::array())) {
            // Sizes and catalogue units are tied by name, not by id: the size ids made here, such
            // as "U12-1", belong to the product alone. A name the catalogue lacks gives a null
            // "unit".
            const Json* unit = store.find("units", "unit_name", size.value("unit_name", Json()));
            size["unit"] = unit ? Json{{"product_unit_id", unit->value("product_unit_id", Json())},
                                       {"unit_name", unit->value("unit_name", Json())}}
                                : Json();
            rows.push_back(std::move(size));
        }
        return FakeReply::ok(rows);
    });
}

FakeReply getProductToppings(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const std::string productId = productIdOf(request);
        // Checked apart from the links, so an unknown product is a 404 while a product without
        // toppings gets an empty list.
        if (!store.find("products", "product_id", productId))
            return productNotFound();
        Json rows = Json::array();
        // Read from the links of the topping records and not from the product's embedded
        // "toppings", which is only a copy of them.
        for (const Json& topping : store.collection("toppings")) {
            for (const Json& linked : topping.value("product_ids", Json::array())) {
                if (FakeDataStore::keyText(linked) == productId) {
                    rows.push_back(Json{{"topping_id", topping.value("topping_id", Json())},
                                        {"topping_name", topping.value("topping_name", Json())},
                                        {"product_id", productId}});
                    break;
                }
            }
        }
        return FakeReply::ok(rows);
    });
}

FakeReply getProductFavourites(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string& location) {
        const std::string productId = productIdOf(request);
        if (!store.find("products", "product_id", productId))
            return productNotFound();
        Json rows = Json::array();
        // A list the product forms wrote is answered as they sent it.
        if (const Json* written = store.find("product_favourite_lists", "product_id", productId)) {
            // These rows carry ids only, without name or position. A written list wins even when
            // it is empty, so a product whose favourites were cleared gets no rows.
            for (const Json& id : written->value("favourite_ids", Json::array()))
                rows.push_back(Json{{"favourite_id", id}});
            return FakeReply::ok(rows);
        }
        // Without a written list the answer is worked out from this store's favourite menus that
        // hold the product.
        for (const Json& favourite : store.collection("favourites")) {
            if (FakeDataStore::keyText(favourite.value("location_id", Json())) == location
                && favouriteHoldsProduct(favourite, productId))
                rows.push_back(Json{{"favourite_id", favourite.value("favourite_id", Json())},
                                    {"favourite_name", favourite.value("favourite_name", Json())},
                                    {"position", favourite.value("position", Json())}});
        }
        return FakeReply::ok(rows);
    });
}

// The catalogue look-ups: one list search per collection.
FakeBackOffice::Handler catalogueSearch(std::string collection, std::vector<std::string> textKeys)
{
    // Collection and keys are captured by copy, because the handler is kept by the route and
    // outlives this call. The inner lambda runs at once and may hold references.
    return [collection, textKeys](const RecordedRequest& request, FakeDataStore& store) {
        const Json& body = request.jsonBody();
        return withLocation(request, store, [&](const std::string&) {
            const SearchResult found =
                searchRecords(store.collection(collection), body.value("params", Json::object()), textKeys);
            return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
        }, body.value("locationId", Json()));
    };
}

// Catalogue writes ----------------------------------------------------------------------

bool hasText(const Json& object, const char* key)
{
    // A number, a null and a text of blanks all count as missing. `object` must be a JSON object,
    // since value() throws on other types.
    const Json value = object.value(key, Json());
    return value.is_string() && !QString::fromStdString(value.get<std::string>()).trimmed().isEmpty();
}

// The catalogue forms name their store; a sync push without one is a plain record change.
bool namesNoStore(const RecordedRequest& request)
{
    // Only the query counts: a "locationId" in the body alone still makes the request a sync push.
    return FakeDataStore::keyText(request.query.value("locationId", Json())).empty();
}

// Ids come back as texts, as the product rows of the catalogue give them.
void idsAsText(Json& product)
{
    for (const char* key : {"default_product_category_id", "default_tax_category_id", "default_product_unit_id",
                            "manufacture_id"}) {
        // Only numbers are converted, so 4 becomes "4" while null and texts stay as they are.
        if (product.contains(key) && product[key].is_number())
            product[key] = FakeDataStore::keyText(product[key]);
    }
}

// The size rows of a product the creation form sent: its own size first (the default), then
// "extra_product_unit_products", each with a size id of its own.
Json sizesOfCreatedProduct(Json& product, const std::string& productId)
{
    Json sizes = Json::array();
    // The number comes from the rows already in `sizes`, so it must be asked for before the row is
    // added. For product "12" the own size is "U12-1" and the first extra one "U12-2".
    const auto sizeId = [&] { return "U" + productId + "-" + std::to_string(sizes.size() + 1); };
    Json own = Json::object();
    own["product_unit_id"] = sizeId();
    own["unit_name"] = product.value("default_price_row_unit_name", Json(""));
    own["quantity"] = 1;
    own["price"] = product.value("price", Json(0));
    own["barcode"] = nullptr;
    own["default_unit"] = "1";
    own["product_id"] = productId;
    // The product repeats the id and name of its default size. Both are copied before `own` is
    // moved into the list.
    product["default_product_unit_id"] = own["product_unit_id"];
    product["unit_name"] = own["unit_name"];
    sizes.push_back(std::move(own));
    // Extra sizes are never the default. A missing quantity becomes 1 and a missing price 0, so
    // each row has the same members as the first.
    for (const Json& extra : product.value("extra_product_unit_products", Json::array())) {
        Json size = Json::object();
        size["product_unit_id"] = sizeId();
        size["unit_name"] = extra.value("unit_name", Json(""));
        size["quantity"] = extra.value("quantity", Json(1));
        size["price"] = extra.value("price", Json(0));
        size["barcode"] = extra.value("barcode", Json());
        size["default_unit"] = "0";
        size["product_id"] = productId;
        sizes.push_back(std::move(size));
    }
    // The member belongs to the form alone; its content now lives in the size rows and must not be
    // stored a second time.
    product.erase("extra_product_unit_products");
    return sizes;
}

FakeReply createProduct(const RecordedRequest& request, FakeDataStore& store)
{
    // The same path serves two kinds of caller: without a store in the query the request goes to
    // syncRecordChange, and none of the form rules below apply.
    if (namesNoStore(request))
        return syncRecordChange("products", "product_id", request, store);
    return withLocation(request, store, [&](const std::string&) {
        Json product = request.jsonBody();
        if (!hasText(product, "product_name"))
            return FakeReply::error(400, QStringLiteral("product_name is required"));
        // The id is fixed here and not left to insert, because the size rows carry it as well.
        // insert finds it present, keeps it and moves the last given id up to it.
        const std::string productId = std::to_string(store.nextId("products", "product_id"));
        product["product_id"] = productId;
        idsAsText(product);
        // Sizes are made only for a body that names its default size and brings no rows of its
        // own; rows that were sent are kept as they are.
        if (product.contains("default_price_row_unit_name") && !product.contains("product_unit_products"))
            product["product_unit_products"] = sizesOfCreatedProduct(product, productId);
        if (!product.contains("product_unit_products"))
            product["product_unit_products"] = Json::array();
        if (!product.contains("is_active"))
            product["is_active"] = true;
        if (!product.contains("disp_status"))
            product["disp_status"] = "1";
        product["reg_dttm"] = backOfficeNow();
        product["upd_dttm"] = backOfficeNow();
        // Must follow the setting of "product_id". A "toppings" list in the body is replaced by
        // the groups that really link to this id.
        refreshEmbeddedToppings(store, product);
        const Json& created = store.insert("products", std::move(product), "product_id");
        return FakeReply::ok(Json{{"product_id", created["product_id"]},
                                  {"product_name", created["product_name"]}},
                             QStringLiteral("Tạo sản phẩm thành công"));
    });
}

FakeReply updateProduct(const RecordedRequest& request, FakeDataStore& store)
{
    // As in createProduct, a request without a store in the query is a sync push and skips the
    // checks below.
    if (namesNoStore(request))
        return syncRecordChange("products", "product_id", request, store);
    return withLocation(request, store, [&](const std::string&) {
        Json* product = store.find("products", "product_id", productIdOf(request));
        if (!product)
            return productNotFound();
        const Json& changes = request.jsonBody();
        // A body without the name leaves it unchanged; only a name that is sent but blank is
        // refused, before the record is touched.
        if (changes.contains("product_name") && !hasText(changes, "product_name"))
            return FakeReply::error(400, QStringLiteral("product_name is required"));
        // Members are replaced whole and not merged: a sent "product_unit_products" takes the
        // place of the full list, and a null is stored as null. The id and the creation time
        // cannot be changed this way.
        for (const auto& [key, value] : changes.items()) {
            if (key != "product_id" && key != "reg_dttm")
                (*product)[key] = value;
        }
        // Runs after the copy, because the changes may bring these ids as numbers again.
        idsAsText(*product);
        // "avatar" null removes the picture.
        if (changes.contains("avatar") && changes["avatar"].is_null()) {
            (*product)["image_url"] = nullptr;
            // The upload has to go as well; productImage prefers it and would go on showing the
            // old picture.
            store.remove("product_images", "product_id", productIdOf(request));
        }
        (*product)["upd_dttm"] = backOfficeNow();
        return FakeReply::ok(*product, QStringLiteral("Cập nhật sản phẩm thành công"));
    });
}

FakeReply deleteProduct(const RecordedRequest& request, FakeDataStore& store)
{
    if (namesNoStore(request))
        return syncRecordChange("products", "product_id", request, store);
    return withLocation(request, store, [&](const std::string&) {
        const std::string productId = productIdOf(request);
        // The count tells in one step whether the product existed. The links are cleaned only
        // after that, so an unknown id changes nothing.
        if (store.remove("products", "product_id", productId) == 0)
            return productNotFound();
        // Links are compared by text: dropping product "7" from the links 1, 7 and "7" leaves 1.
        for (Json& topping : store.collection("toppings")) {
            Json kept = Json::array();
            for (const Json& linked : topping.value("product_ids", Json::array())) {
                if (FakeDataStore::keyText(linked) != productId)
                    kept.push_back(linked);
            }
            topping["product_ids"] = std::move(kept);
        }
        // Only items of the product type go; an item of another type with the same id stays in the
        // menu.
        for (Json& favourite : store.collection("favourites")) {
            Json kept = Json::array();
            for (const Json& item : favourite.value("items", Json::array())) {
                if (!itemIsProduct(item, productId))
                    kept.push_back(item);
            }
            favourite["items"] = std::move(kept);
        }
        return FakeReply::ok(nullptr, QStringLiteral("Xóa sản phẩm thành công"));
    });
}

FakeReply createCatalogUnit(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string&) {
        if (!hasText(body, "unit_name"))
            return FakeReply::error(400, QStringLiteral("unit_name is required"));
        const QString name = QString::fromStdString(body["unit_name"].get<std::string>()).trimmed();
        // Both names go through foldText before the comparison. A name already taken is answered
        // by an envelope with its flag false, not by error() as a missing name is.
        for (const Json& unit : store.collection("units")) {
            if (foldText(QString::fromStdString(FakeDataStore::keyText(unit.value("unit_name", Json()))))
                == foldText(name))
                return FakeReply::envelope(nullptr, false, QStringLiteral("Đơn vị tính đã tồn tại"));
        }
        Json unit = Json::object();
        // Kept as an integer, where createProduct stores product ids as texts. The id is set here,
        // so insert only notes it as the last one given.
        unit["product_unit_id"] = store.nextId("units", "product_unit_id");
        unit["unit_name"] = name.toStdString();
        unit["description"] = body.value("description", Json(""));
        unit["unit_type"] = body.value("unit_type", Json("1"));
        unit["time_qty"] = body.value("time_qty", Json("0"));
        unit["is_default"] = "0";
        unit["disp_status"] = "1";
        unit["reg_dttm"] = backOfficeNow();
        const Json& created = store.insert("units", std::move(unit), "product_unit_id");
        return FakeReply::ok(created, QStringLiteral("Tạo đơn vị tính thành công"));
    }, body.value("locationId", Json()));
}

// The size row of a product's unit request, without the editor's "origin" copy.
Json sizeRowOf(const Json& body)
{
    // Without "params" the result is null, and erase by key works on objects only, hence the
    // check.
    Json row = body.value("params", Json());
    if (row.is_object())
        row.erase("origin");
    return row;
}

void applyDefaultSize(Json& product, const Json& size)
{
    // Does nothing unless the size is marked "1". A default size takes the mark from the product's
    // other sizes and lends the product its id, name and price: when "U12-2" at 30000 becomes the
    // default, "U12-1" goes to "0" and the product's price to 30000.
    if (FakeDataStore::keyText(size.value("default_unit", Json())) != "1")
        return;
    // The size itself is recognised by its id and keeps its mark, so it must already have its
    // final id when this is called.
    for (Json& other : product["product_unit_products"]) {
        if (FakeDataStore::keyText(other.value("product_unit_id", Json()))
            != FakeDataStore::keyText(size.value("product_unit_id", Json())))
            other["default_unit"] = "0";
    }
    product["default_product_unit_id"] = size.value("product_unit_id", Json());
    product["unit_name"] = size.value("unit_name", Json());
    product["price"] = size.value("price", Json(0));
}

FakeReply createProductUnits(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string&) {
        Json* product = store.find("products", "product_id", productIdOf(request));
        if (!product)
            return productNotFound();
        Json row = sizeRowOf(body);
        if (!row.is_object() || !hasText(row, "unit_name"))
            return FakeReply::error(400, QStringLiteral("params.unit_name is required"));
        Json& sizes = (*product)["product_unit_products"];
        // Indexing creates a null when the product has no such member; it becomes a list before it
        // is counted and added to.
        if (!sizes.is_array())
            sizes = Json::array();
        // Replaces an id the request may have sent. With two sizes present, product "12" gets
        // "U12-3".
        row["product_unit_id"] = "U" + productIdOf(request) + "-" + std::to_string(sizes.size() + 1);
        row["product_id"] = productIdOf(request);
        // Added as a copy, since `row` is still needed for the default handling and for the
        // answer.
        sizes.push_back(row);
        applyDefaultSize(*product, row);
        return FakeReply::ok(row, QStringLiteral("Thêm size thành công"));
    }, body.value("locationId", Json()));
}

FakeReply updateProductUnits(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string&) {
        Json* product = store.find("products", "product_id", productIdOf(request));
        if (!product)
            return productNotFound();
        const Json row = sizeRowOf(body);
        const std::string sizeId = FakeDataStore::keyText(row.value("product_unit_id", Json()));
        for (Json& size : (*product)["product_unit_products"]) {
            if (FakeDataStore::keyText(size.value("product_unit_id", Json())) != sizeId)
                continue;
            // Members the request leaves out keep their stored values.
            for (const auto& [key, value] : row.items())
                size[key] = value;
            // Given the merged size and not the sent row: a request that only sets "default_unit"
            // to "1" still passes the stored name and price on to the product.
            applyDefaultSize(*product, size);
            return FakeReply::ok(size, QStringLiteral("Cập nhật size thành công"));
        }
        // Reached when no size row has the id from "params".
        return FakeReply::error(404, QStringLiteral("Product unit not found"));
    }, body.value("locationId", Json()));
}

// The ids of a link list ({"toppings": [{"topping_id": ...}]}), or an answer refusing it.
std::variant<std::vector<std::string>, FakeReply> linkIds(const Json& body, const char* listKey,
                                                          const char* idKey)
{
    // A missing list is refused and not read as empty, because an empty list has a meaning of its
    // own: it removes all links.
    const Json list = body.value(listKey, Json());
    if (!list.is_array())
        return FakeReply::error(400, QStringLiteral("%1 must be a list").arg(QLatin1String(listKey)));
    std::vector<std::string> ids;
    for (const Json& link : list) {
        // An entry that is no object reads as null and is refused like one without an id. Ids come
        // out as texts, so 3 and "3" are the same link.
        const std::string id = FakeDataStore::keyText(link.is_object() ? link.value(idKey, Json()) : Json());
        if (id.empty())
            return FakeReply::error(400, QStringLiteral("Each link needs a %1").arg(QLatin1String(idKey)));
        ids.push_back(id);
    }
    return ids;
}

bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

FakeReply replaceProductToppings(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string&) {
        Json* product = store.find("products", "product_id", productIdOf(request));
        if (!product)
            return productNotFound();
        auto parsed = linkIds(body, "toppings", "topping_id");
        if (auto* refusal = std::get_if<FakeReply>(&parsed))
            return *refusal;
        const auto& wanted = std::get<std::vector<std::string>>(parsed);
        // Every id is checked before the first link changes, so one unknown topping leaves the
        // whole set as it was.
        for (const std::string& id : wanted) {
            if (!store.find("toppings", "topping_id", id))
                return FakeReply::error(400, QStringLiteral("Unknown topping %1").arg(QString::fromStdString(id)));
        }
        const std::string productId = productIdOf(request);
        for (Json& topping : store.collection("toppings")) {
            // The product is taken out of each group's links and put back once where it is wanted.
            // An id repeated in the request therefore does not link the product twice.
            Json links = Json::array();
            for (const Json& linked : topping.value("product_ids", Json::array())) {
                if (FakeDataStore::keyText(linked) != productId)
                    links.push_back(linked);
            }
            if (contains(wanted, FakeDataStore::keyText(topping.value("topping_id", Json()))))
                links.push_back(productId);
            topping["product_ids"] = std::move(links);
        }
        // Reads the links just written, so it must come after the loop.
        refreshEmbeddedToppings(store, *product);
        return FakeReply::ok(nullptr, QStringLiteral("Cập nhật topping thành công"));
    }, body.value("locationId", Json()));
}

FakeReply replaceProductFavourites(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string& location) {
        const Json* product = store.find("products", "product_id", productIdOf(request));
        if (!product)
            return productNotFound();
        auto parsed = linkIds(body, "favourites", "favourite_id");
        if (auto* refusal = std::get_if<FakeReply>(&parsed))
            return *refusal;
        const auto& wanted = std::get<std::vector<std::string>>(parsed);
        const std::string productId = productIdOf(request);
        // Kept as sent (the product forms send their menu groups' ids); the favourite menus
        // among them also list the product.
        Json written = Json::array();
        for (const std::string& id : wanted)
            written.push_back(id);
        // Removing first keeps one list per product; find returns the first match, so an older
        // list left in place would hide the new one.
        store.remove("product_favourite_lists", "product_id", productId);
        store.insert("product_favourite_lists", Json{{"product_id", productId}, {"favourite_ids", written}},
                     "product_id");
        for (Json& favourite : store.collection("favourites")) {
            // Menus of other stores are left alone, even when one of them has an id from the list.
            if (FakeDataStore::keyText(favourite.value("location_id", Json())) != location)
                continue;
            const bool holds = favouriteHoldsProduct(favourite, productId);
            const bool wantedHere = contains(wanted, FakeDataStore::keyText(favourite.value("favourite_id", Json())));
            // A menu that is already right is skipped, so the product keeps its place in it.
            if (holds == wantedHere)
                continue;
            Json items = Json::array();
            for (const Json& item : favourite.value("items", Json::array())) {
                if (!itemIsProduct(item, productId))
                    items.push_back(item);
            }
            // The product goes to the end: in a menu with three items it gets position 4. The size
            // is read before the new item is added.
            if (wantedHere)
                items.push_back(Json{{"item_id", productId},
                                     {"item_name", product->value("product_name", Json())},
                                     {"item_type", "2"},
                                     {"position", qint64(items.size()) + 1}});
            favourite["items"] = std::move(items);
        }
        return FakeReply::ok(nullptr, QStringLiteral("Cập nhật danh mục yêu thích thành công"));
    }, body.value("locationId", Json()));
}

// Images ----------------------------------------------------------------------------------

FakeReply updateProductImage(const RecordedRequest& request, FakeDataStore& store)
{
    // This route checks the product but asks for no store, so it does not go through withLocation.
    const std::string productId = productIdOf(request);
    if (!store.find("products", "product_id", productId))
        return productNotFound();
    const QList<RecordedPart> images = request.files(QStringLiteral("image"));
    // Only the first "image" part is used; a part without data counts as missing.
    if (images.isEmpty() || images.first().data.isEmpty())
        return FakeReply::error(400, QStringLiteral("image is required"));
    const RecordedPart& image = images.first();
    // Keeps one upload per product, which a new one replaces. The bytes are stored as base64
    // because a JSON string holds text.
    store.remove("product_images", "product_id", productId);
    store.insert("product_images",
                 Json{{"product_id", productId},
                      {"file_name", image.fileName.value_or(QString()).toStdString()},
                      {"content_type", image.contentType.toStdString()},
                      {"data_base64", image.data.toBase64().toStdString()}},
                 "product_id");
    // The path of the route that productImage answers. It depends on the id alone, so it stays the
    // same when a picture is replaced.
    const std::string address = "/api/product/" + productId + "/image";
    if (Json* product = store.find("products", "product_id", productId)) {
        (*product)["image_url"] = address;
        (*product)["avatar"] = address;
    }
    return FakeReply::ok(Json{{"product_id", productId},
                              {"image_url", address}},
                         QStringLiteral("Cập nhật ảnh thành công"));
}

// A 96 × 96 PNG tile in a colour of its own for `seed`, with a darker disc in the middle.
QByteArray plainProductTile(const QString& seed)
{
    // The remainder gives a hue from 0 to 359: a hash of 725 gives 5. The same seed gets the same
    // colour again, while two seeds may share one.
    const uint hue = qHash(seed) % 360;
    QImage tile(96, 96, QImage::Format_RGB32);
    tile.fill(QColor::fromHsv(int(hue), 90, 230));
    {
        // The block ends the painter before the tile is saved, so that all drawing has reached the
        // image.
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromHsv(int(hue), 160, 150));
        painter.drawEllipse(QPointF(48, 48), 26, 26);
    }
    QByteArray png;
    // The buffer writes into `png`, which therefore holds the encoded file once save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// A product's picture: the uploaded one, else a plain tile in a colour of its own.
FakeReply productImage(const RecordedRequest& request, FakeDataStore& store)
{
    const std::string productId = productIdOf(request);
    if (!store.find("products", "product_id", productId))
        return productNotFound();
    // Only products whose picture was uploaded have a record here; the others fall through to the
    // drawn tile.
    if (const Json* uploaded = store.find("product_images", "product_id", productId)) {
        const QByteArray type = QByteArray::fromStdString(FakeDataStore::keyText(uploaded->value("content_type", Json())));
        // An upload without a type, or with the general binary one, is served as JPEG, so that the
        // client still gets an image type.
        return FakeReply::raw(QByteArray::fromBase64(QByteArray::fromStdString(
                                  FakeDataStore::keyText(uploaded->value("data_base64", Json())))),
                              type.isEmpty() || type == "application/octet-stream" ? QByteArray("image/jpeg") : type);
    }
    return FakeReply::raw(plainProductTile(QString::fromStdString(productId)), "image/png");
}

// The pictures the products' "image_url" names: plain files, a tile per name.
FakeReply uploadedProductPicture(const RecordedRequest& request, FakeDataStore&)
{
    const QString file = request.pathParams.value(QStringLiteral("file"));
    // The name is not looked up among the products. A name ending in ".png" gets a picture, and
    // the same name gives the same tile.
    if (!file.endsWith(QLatin1String(".png")))
        return FakeReply::error(404, QStringLiteral("Not found"));
    return FakeReply::raw(plainProductTile(file), "image/png");
}

FakeReply analyzeMenuImage(const RecordedRequest& request, FakeDataStore& store)
{
    // The part's name includes the brackets, as in the form field. The checks run in a fixed
    // order: images, account, store, provider, image format.
    const QList<RecordedPart> images = request.files(QStringLiteral("images[]"));
    if (images.isEmpty())
        return FakeReply::error(400, QStringLiteral("images[] is required"));
    if (!request.formField(QStringLiteral("accountId")))
        return FakeReply::error(400, QStringLiteral("accountId is required"));
    const auto location = request.formField(QStringLiteral("locationId"));
    // The store comes from the form fields here, so withLocation, which reads the query and a JSON
    // value, is not used. A missing store and a refused one get the same answer.
    if (!location || !permittedLocation(signedInUser(request, store), store, location->toStdString()))
        return FakeReply::error(404, QStringLiteral("Location not found"));
    const auto provider = request.formField(QStringLiteral("provider"));
    // The provider may be left out; one that is given must be among the two names.
    if (provider && *provider != QLatin1String("gemini") && *provider != QLatin1String("openai"))
        return FakeReply::error(400, QStringLiteral("Unsupported provider"));
    for (const RecordedPart& image : images) {
        // A JPEG file starts with the bytes FF D8. One image of another format refuses the whole
        // request, with an envelope whose flag is false and not with error().
        if (!image.data.startsWith("\xFF\xD8"))
            return FakeReply::envelope(nullptr, false, QStringLiteral("Ảnh không đúng định dạng JPEG"));
    }
    // The content of the pictures plays no part: the answer is whatever the "menu_analysis"
    // collection holds.
    return FakeReply::ok(store.collection("menu_analysis"), QStringLiteral("Phân tích thực đơn thành công"));
}

// Topping groups ------------------------------------------------------------------------
// One record per group: "topping_id", "topping_name", "description", "options" and the
// "product_ids" it is linked to (the same links the product topping routes read).

std::string toppingIdOf(const RecordedRequest& request)
{
    return request.pathParams.value(QStringLiteral("id")).toStdString();
}

FakeReply toppingNotFound()
{
    return FakeReply::error(404, QStringLiteral("Topping not found"));
}

// The record as the topping requests show it: without its links.
Json toppingView(const Json& topping)
{
    // Works on a copy, so the stored group keeps the links that the product routes read.
    Json view = topping;
    view.erase("product_ids");
    return view;
}

// The largest n of the stored ids "<prefix><n>" of the groups (or of their options).
qint64 largestToppingNumber(const FakeDataStore& store, const char* idKey, const char* prefix)
{
    // nextId passes over ids with a prefix, so they are counted here. With "T" as prefix, the ids
    // "T3", "T12" and "TX" give 12; without a match the result is 0 and the first new id is "T1".
    qint64 largest = 0;
    const std::string lead(prefix);
    const auto consider = [&](const Json& record) {
        const std::string id = FakeDataStore::keyText(record.value(idKey, Json()));
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the id begins with the prefix.
        if (id.rfind(lead, 0) != 0)
            return;
        bool ok = false;
        const qint64 n = QString::fromStdString(id.substr(lead.size())).toLongLong(&ok);
        if (ok)
            largest = std::max(largest, n);
    };
    // Groups and their options both pass through the same test. A record without the asked id
    // member reads as the empty text and drops out.
    for (const Json& record : store.collection("toppings")) {
        consider(record);
        for (const Json& option : record.value("options", Json::array()))
            consider(option);
    }
    return largest;
}

// The options of a write, each given an id when it has none; or the answer refusing them.
std::variant<Json, FakeReply> toppingOptions(const Json& body, const FakeDataStore& store)
{
    // A body without "options" gives a group without options; another JSON type is refused.
    const Json options = body.value("options", Json::array());
    if (!options.is_array())
        return FakeReply::error(400, QStringLiteral("options must be a list"));
    Json kept = Json::array();
    // Counted on from the store once and then raised locally, because the options of this request
    // are not stored yet. After "TO7", two new options get "TO8" and "TO9".
    qint64 next = largestToppingNumber(store, "topping_option_id", "TO") + 1;
    for (Json option : options) {
        if (!option.is_object() || !hasText(option, "topping_option_name"))
            return FakeReply::error(400, QStringLiteral("topping_option_name is required"));
        // An id that was sent is kept, so editing a group does not renumber its options.
        if (FakeDataStore::keyText(option.value("topping_option_id", Json())).empty())
            option["topping_option_id"] = "TO" + std::to_string(next++);
        kept.push_back(std::move(option));
    }
    return kept;
}

FakeReply searchToppings(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    return withLocation(request, store, [&](const std::string&) {
        // The links are taken off before the search, so they show up in no answer row.
        Json views = Json::array();
        for (const Json& topping : store.collection("toppings"))
            views.push_back(toppingView(topping));
        const SearchResult found = searchRecords(views, body.value("params", Json::object()), {"topping_name"});
        // Rows and count travel together inside the data of the answer, unlike the other searches
        // here, which pass the total to the envelope.
        return FakeReply::ok(Json{{"data", found.rows}, {"count", found.total}});
    });
}

FakeReply getTopping(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const Json* topping = store.find("toppings", "topping_id", toppingIdOf(request));
        return topping ? FakeReply::ok(toppingView(*topping)) : toppingNotFound();
    });
}

FakeReply toppingLinkedProducts(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const Json* topping = store.find("toppings", "topping_id", toppingIdOf(request));
        if (!topping)
            return toppingNotFound();
        Json rows = Json::array();
        for (const Json& linked : topping->value("product_ids", Json::array())) {
            // A link whose product is not in the store is skipped, so there can be fewer rows than
            // links.
            if (const Json* product = store.find("products", "product_id", linked))
                rows.push_back(Json{{"product_id", product->value("product_id", Json())},
                                    {"product_name", product->value("product_name", Json())},
                                    {"product_code", product->value("product_code", Json())},
                                    {"price", product->value("price", Json())}});
        }
        return FakeReply::ok(rows);
    });
}

FakeReply createTopping(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        const Json& body = request.jsonBody();
        if (!hasText(body, "topping_name"))
            return FakeReply::error(400, QStringLiteral("topping_name is required"));
        // Checked before the record is built; a refused option means that no group is created.
        auto options = toppingOptions(body, store);
        if (auto* refusal = std::get_if<FakeReply>(&options))
            return *refusal;
        Json topping = Json::object();
        // The first group is "T1"; with "T4" as the largest stored id the new one is "T5".
        topping["topping_id"] = "T" + std::to_string(largestToppingNumber(store, "topping_id", "T") + 1);
        topping["topping_name"] = body["topping_name"];
        topping["description"] = body.value("description", Json());
        topping["disp_status"] = "1";
        topping["options"] = std::get<Json>(std::move(options));
        // A new group is linked to no product; the links come later through
        // replaceProductToppings.
        topping["product_ids"] = Json::array();
        topping["reg_dttm"] = backOfficeNow();
        topping["upd_dttm"] = backOfficeNow();
        // The id is present and is no plain number, so insert keeps it and leaves its last given
        // id alone.
        const Json& created = store.insert("toppings", std::move(topping), "topping_id");
        return FakeReply::ok(Json{{"topping_id", created["topping_id"]}, {"topping_name", created["topping_name"]}},
                             QStringLiteral("Tạo topping thành công"));
    });
}

FakeReply updateTopping(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        Json* topping = store.find("toppings", "topping_id", toppingIdOf(request));
        if (!topping)
            return toppingNotFound();
        const Json& body = request.jsonBody();
        if (!hasText(body, "topping_name"))
            return FakeReply::error(400, QStringLiteral("topping_name is required"));
        // An update replaces the group's fields: a body without "options" leaves none and one
        // without "description" sets it to null. "product_ids" is not written, so the links to
        // products stay.
        auto options = toppingOptions(body, store);
        if (auto* refusal = std::get_if<FakeReply>(&options))
            return *refusal;
        (*topping)["topping_name"] = body["topping_name"];
        (*topping)["description"] = body.value("description", Json());
        (*topping)["options"] = std::get<Json>(std::move(options));
        (*topping)["upd_dttm"] = backOfficeNow();
        return FakeReply::ok(toppingView(*topping), QStringLiteral("Cập nhật topping thành công"));
    });
}

FakeReply deleteTopping(const RecordedRequest& request, FakeDataStore& store)
{
    return withLocation(request, store, [&](const std::string&) {
        // A count of 0 means that no group had this id, which saves a separate lookup.
        if (store.remove("toppings", "topping_id", toppingIdOf(request)) == 0)
            return toppingNotFound();
        return FakeReply::ok(nullptr, QStringLiteral("Xóa topping thành công"));
    });
}

}  // namespace

void registerCatalogueRoutes(FakeBackOffice& backOffice)
{
    using Auth = FakeBackOffice::Auth;
    // Routes ask for a bearer token unless another mode is passed as the last argument.
    const auto on = [&](const char* method, const char* path, FakeBackOffice::Handler handler,
                        Auth auth = Auth::Bearer) {
        backOffice.route(QLatin1String(method), QLatin1String(path), std::move(handler), auth);
    };
    on("POST", "/api/product/search", searchProducts);
    on("POST", "/api/product/search-by-code", searchProductByCode);
    on("GET", "/api/product/:id", getProduct);
    on("GET", "/api/product/:id/units", getProductUnits);
    on("GET", "/api/product/:id/toppings", getProductToppings);
    // The two picture routes need no token, so an address from "image_url" can be loaded on its
    // own.
    on("GET", "/api/product/:id/image", productImage, Auth::None);
    on("GET", "/uploads/products/:file", uploadedProductPicture, Auth::None);
    on("GET", "/api/favourite/product/:id/favourites", getProductFavourites);
    // The three look-ups share one handler factory and differ only in the collection and the
    // member they search.
    on("POST", "/api/tax-category/search", catalogueSearch("tax_categories", {"category_name"}));
    on("POST", "/api/catalog/product-category/search",
       catalogueSearch("product_categories", {"category_name"}));
    on("POST", "/api/catalog/product-unit/search", catalogueSearch("units", {"unit_name"}));

    // These three paths also take the sync pushes; the handlers tell them apart by the missing
    // store in the query.
    on("POST", "/api/product", createProduct);
    on("PUT", "/api/product/:id", updateProduct);
    on("DELETE", "/api/product/:id", deleteProduct);
    on("POST", "/api/catalog/product-unit", createCatalogUnit);
    on("POST", "/api/product/:id/units", createProductUnits);
    on("PUT", "/api/product/:id/units", updateProductUnits);
    on("POST", "/api/product/:id/toppings", replaceProductToppings);
    on("POST", "/api/favourite/product/:id/favourites", replaceProductFavourites);
    on("POST", "/api/product/update-image/:id", updateProductImage);
    on("POST", "/api/product/analyze-menu-image", analyzeMenuImage);

    on("POST", "/api/topping/search", searchToppings);
    on("POST", "/api/topping", createTopping);
    on("GET", "/api/topping/:id", getTopping);
    on("PUT", "/api/topping/:id", updateTopping);
    on("DELETE", "/api/topping/:id", deleteTopping);
    on("GET", "/api/topping/:id/linked-products", toppingLinkedProducts);
}

}  // namespace brix::testing
