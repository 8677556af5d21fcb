/*
 * Turns the products read from a menu photo into editable rows and adds the reviewed rows to the
 * store one at a time. For each row importRows awaits buildAddProductPayload, then posts the
 * payload with createProduct, so one product is finished before the next starts. The unit list is
 * shared by reference through the whole run: a size unit created for one row is appended and found
 * by name for later ones. Refusals come back as results that are not ok, failed requests are
 * thrown and caught per row, and both end as error lines. The references passed in must outlive
 * the tasks.
 */
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"

#include "core/utils/typed_number.h"
#include "sales/data/datasources/menu_analysis_rows.h"
#include "sales/data/datasources/product_bodies.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <exception>

namespace brix {

namespace {

constexpr TextPair kCouldNotAdd{"Không thể thêm sản phẩm. Vui lòng thử lại.",
                                "Could not add the product. Please try again."};

// Blank, non-numeric or out-of-range text gives none, so a bad id is never taken for unit 0.
std::optional<qint64> parseUnitId(const QString& id)
{
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// unitId counts only when ok is true; message is filled only when it is false.
struct UnitResolution {
    QString message;
    bool ok = false;
    qint64 unitId = 0;
};

// The size's unit in the list, or a new one created on the server and appended to it.
QCoro::Task<UnitResolution> resolveProductUnitIdBySizeName(QString accountKey, qint64 accountId,
                                                           ProductRemoteDataSource& products, qint64 locationId,
                                                           QList<CatalogPickerItem>& units, QString sizeName,
                                                           qint64 defaultUnitId)
{
    // Case is ignored, and so are blanks around the listed unit's name: "L" finds a unit stored as
    // " l ". The size name is not trimmed here; the caller passes it trimmed.
    const QString wanted = sizeName.toLower();
    for (const CatalogPickerItem& unit : units) {
        if (unit.name.trimmed().toLower() != wanted)
            continue;
        // The first unit with the name decides. If its id is unreadable the size is refused rather
        // than a second unit of the same name being created.
        const std::optional<qint64> id = parseUnitId(unit.id);
        if (!id)
            co_return UnitResolution{QStringLiteral("Đơn vị không hợp lệ."), false, 0};
        // The default unit already carries the product's first price, so a further size needs a
        // unit of its own.
        if (*id == defaultUnitId)
            co_return UnitResolution{QStringLiteral("Tên size trùng đơn vị mặc định hệ thống."), false, 0};
        co_return UnitResolution{QString(), true, *id};
    }
    auto creating = products.createCatalogProductUnit(accountKey, accountId, locationId, sizeName);
    const std::optional<qint64> created = co_await creating;
    if (!created)
        co_return UnitResolution{QStringLiteral("Không tạo được đơn vị size."), false, 0};
    // Without this, later sizes and rows with the same name would create the unit again.
    units.append(CatalogPickerItem(QString::number(*created), sizeName, QStringLiteral("0")));
    co_return UnitResolution{QString(), true, *created};
}

}  // namespace

QString MenuImageImportLogic::newRowId()
{
    // Rows made within one microsecond still need their own keys.
    static qint64 last = 0;
    // The clock gives milliseconds, so two calls at 1700000000000 ms both start from
    // 1700000000000000; the second is raised to 1700000000000001.
    qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    if (now <= last)
        now = last + 1;
    last = now;
    return QStringLiteral("row-") + QString::number(now);
}

QList<MenuImageImportRow> MenuImageImportLogic::rowsFromApiProducts(const QList<Json>& products)
{
    QList<MenuImageImportRow> rows;
    rows.reserve(products.size());
    for (const Json& product : products) {
        MenuAnalysisRow read = menu_analysis_rows::rowOf(product);
        // The order follows the fields of MenuImageImportRow. Name, category and note are all
        // strings, so a swap would compile unnoticed.
        rows.append({newRowId(), std::move(read.productName), std::move(read.prices), std::move(read.categoryName),
                     std::move(read.note)});
    }
    return rows;
}

MenuImageImportRow MenuImageImportLogic::createEmptyRow()
{
    return {newRowId(), QString(), {createEmptyPrice()}, QString(), QString()};
}

MenuImageImportRow MenuImageImportLogic::cloneRow(const MenuImageImportRow& row)
{
    MenuImageImportRow copy = row;  // the price rows are values: the copy edits its own
    // With the old id, two rows would claim the same fields on the review screen.
    copy.id = newRowId();
    return copy;
}

// The first unit flagged "1" wins. With none flagged the first in the list stands in, so only an
// empty list gives none.
std::optional<CatalogPickerItem> MenuImageImportLogic::defaultProductUnit(const QList<CatalogPickerItem>& units)
{
    for (const CatalogPickerItem& unit : units) {
        if (unit.isDefault == QStringLiteral("1"))
            return unit;
    }
    if (units.isEmpty())
        return std::nullopt;
    return units.first();
}

std::optional<double> MenuImageImportLogic::parsePrice(const QString& text)
{
    // The same reader as the product forms: "25.000" is twenty-five thousand.
    return parseTypedMoney(text, /*allowNegative=*/true).value;
}

// Checks the default unit, the prices and the first size name before any request, so those
// refusals leave nothing behind on the server. The row is taken by value and stays intact across
// the awaits.
QCoro::Task<MenuImageBuildPayloadResult> MenuImageImportLogic::buildAddProductPayload(
    QString accountKey, qint64 accountId, ProductRemoteDataSource& products, qint64 locationId,
    QList<CatalogPickerItem>& units, MenuImageImportRow row)
{
    const std::optional<CatalogPickerItem> defaultUnit = defaultProductUnit(units);
    const std::optional<qint64> defaultUnitId = defaultUnit ? parseUnitId(defaultUnit->id) : std::nullopt;
    if (!defaultUnitId)
        co_return MenuImageBuildPayloadResult::refused(QStringLiteral("Chưa có đơn vị sản phẩm mặc định."));

    // Lines whose price cannot be read are dropped without a message, so "first" below means the
    // first readable one: with S unreadable, M 30000 and L 35000, M becomes the default size.
    QList<MenuImagePriceRow> valid;
    for (const MenuImagePriceRow& price : row.prices) {
        if (parsePrice(price.price))
            valid.append(price);
    }
    if (valid.isEmpty())
        co_return MenuImageBuildPayloadResult::refused(QStringLiteral("Thiếu giá bán."));

    const QString productName = row.productName.trimmed();
    product_bodies::MenuImportInput input;
    input.name = productName;
    input.defaultUnitId = *defaultUnitId;
    // One price without a size name is a plain product. One price with a name takes the other
    // branch and yields a default size with no further sizes.
    if (valid.size() == 1 && valid.first().unitName.trimmed().isEmpty()) {
        input.price = *parsePrice(valid.first().price);
    } else {
        input.defaultSizeName = valid.first().unitName.trimmed();
        if (input.defaultSizeName.isEmpty())
            co_return MenuImageBuildPayloadResult::refused(
                QStringLiteral("Cần tên size ở dòng giá đầu tiên khi có nhiều mức giá."));
        input.price = parsePrice(valid.first().price).value_or(0);
        QHash<QString, qint64> resolved;  // lower-cased size name to unit id, for this product
        for (qsizetype i = 1; i < valid.size(); ++i) {
            const QString sizeName = valid.at(i).unitName.trimmed();
            // A later price without a size name is left out of the payload, again without a
            // message.
            if (sizeName.isEmpty())
                continue;
            const QString key = sizeName.toLower();
            auto found = resolved.constFind(key);
            qint64 unitId = 0;
            if (found != resolved.constEnd()) {
                unitId = *found;
            } else {
                auto resolving = resolveProductUnitIdBySizeName(accountKey, accountId, products, locationId, units,
                                                                sizeName, *defaultUnitId);
                const UnitResolution resolution = co_await resolving;
                if (!resolution.ok)
                    co_return MenuImageBuildPayloadResult::refused(productName + QStringLiteral(": ")
                                                                   + resolution.message);
                unitId = resolution.unitId;
                resolved.insert(key, unitId);
            }
            // The look-up refuses a listed unit that is the default; this also covers the id
            // returned for a newly created one.
            if (unitId == *defaultUnitId)
                co_return MenuImageBuildPayloadResult::refused(productName + QStringLiteral(": size \"") + sizeName
                                                               + QStringLiteral("\" trùng đơn vị mặc định."));
            input.sizes.append({sizeName, unitId, parsePrice(valid.at(i).price).value_or(0)});
        }
    }

    co_return MenuImageBuildPayloadResult{true, QString(), product_bodies::menuImportProductBody(input)};
}

QCoro::Task<MenuImageImportResult> MenuImageImportLogic::importRows(QString accountKey, qint64 accountId,
                                                                    ProductRemoteDataSource& products,
                                                                    const AppLocalizations& l10n, qint64 locationId,
                                                                    std::function<void(int)> onProgress,
                                                                    QList<CatalogPickerItem>& units,
                                                                    QList<MenuImageImportRow> rows)
{
    // Each row either raises importedCount or adds one error line, so the two together equal
    // totalCount at the end.
    MenuImageImportResult result;
    result.totalCount = int(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MenuImageImportRow& row = rows.at(i);
        std::exception_ptr failure;
        try {
            auto building = buildAddProductPayload(accountKey, accountId, products, locationId, units, row);
            MenuImageBuildPayloadResult built = co_await building;
            // A refused row posts no product, but size units created before the refusal stay in
            // the list for the rows that follow.
            if (!built.ok) {
                result.errors.append(built.message.isEmpty() ? l10n(kCouldNotAdd) : built.message);
            } else {
                auto creating = products.createProduct(accountKey, accountId, std::move(built.payload), locationId);
                co_await creating;
                ++result.importedCount;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The "name: failure" form is the one displayStoredLine reads back.
            const QString name = row.productName.trimmed();
            const QString text = MenuImageImportErrorMessages::humanize(l10n, failure);
            result.errors.append(name.isEmpty() ? text : name + QStringLiteral(": ") + text);
        }
        // Failed rows count as progress too: three rows report 33, 67 and 100. With no rows the
        // loop is not entered, so nothing is reported and nothing is divided by zero.
        if (onProgress)
            onProgress(int(std::lround(double(i + 1) * 100.0 / double(rows.size()))));
    }
    co_return result;
}

}  // namespace brix
