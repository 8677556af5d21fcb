#pragma once

#include "sales/data/dtos/product_dto.h"
#include "sales/data/models/catalog_picker_item.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;
struct HttpResponse;

// A menu photo ready for the analysis upload.
struct MenuImageUpload {
    QByteArray bytes;  // JPEG data
    QString filename;
};

// The client of the back office's product endpoints: searches and look-ups for the sale
// and the catalogue screens, and the catalogue writes. Every call takes the account key
// and asks the registry for that account's client, so a new session is used at once.
// Failures are AppExceptions: transport errors mapped (404 is "Product not found"),
// anything unexpected a ServerException led by the operation's name.
class ProductRemoteDataSource {
public:
    explicit ProductRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // --- Reads ---------------------------------------------------------------------------

    // The first 50 products matching the trimmed query; a blank query sends nothing.
    QCoro::Task<QList<ProductDto>> searchProducts(QString accountKey, qint64 locationId, QString query);
    // The first product with this barcode or code, or none.
    QCoro::Task<std::optional<ProductDto>> searchProductByCode(QString accountKey, qint64 locationId,
                                                               QString code);
    // The first 500 products of the catalogue, optionally filtered by text.
    QCoro::Task<QList<ProductDto>> searchProductsCatalog(QString accountKey, qint64 accountId,
                                                         qint64 locationId, QString searchText);
    // "Product not found" when "data" is no object; an answer that is no object, or carries
    // neither "success" nor "data", is the unreadable answer.
    QCoro::Task<ProductDto> getProductById(QString accountKey, qint64 locationId, QString productId);
    // The product's size rows, as the product editor loads them; a "price" that reads as no
    // number (a word) throws the unreadable answer.
    QCoro::Task<QList<Json>> getProductUnitProducts(QString accountKey, qint64 locationId,
                                                    QString productId);
    QCoro::Task<QStringList> getProductToppingIds(QString accountKey, qint64 locationId,
                                                  QString productId);
    QCoro::Task<QStringList> getProductFavouriteIds(QString accountKey, qint64 locationId,
                                                    QString productId);
    // The same reads, none for a refused or malformed answer (an editor must not take
    // that for "no links" and write it back).
    QCoro::Task<std::optional<QStringList>> readProductToppingIds(QString accountKey, qint64 locationId,
                                                                  QString productId);
    QCoro::Task<std::optional<QStringList>> readProductFavouriteIds(QString accountKey, qint64 locationId,
                                                                    QString productId);
    QCoro::Task<QList<CatalogPickerItem>> searchCatalogTaxCategories(QString accountKey,
                                                                     qint64 accountId,
                                                                     qint64 locationId);
    QCoro::Task<QList<CatalogPickerItem>> searchCatalogProductCategories(QString accountKey,
                                                                         qint64 accountId,
                                                                         qint64 locationId);
    QCoro::Task<QList<CatalogPickerItem>> searchCatalogProductUnits(QString accountKey,
                                                                    qint64 accountId,
                                                                    qint64 locationId);

    // --- Writes --------------------------------------------------------------------------
    // Done only when the back office acknowledged it (ensureWriteAcknowledged): a "success"
    // false answer fails with its message, or the operation's failure code
    // ("create_product_failed", ...) when it has none; any other answer is unreadable.

    // The new product's id, or none when the answer names none.
    QCoro::Task<std::optional<QString>> createProduct(QString accountKey, qint64 accountId,
                                                      Json product, qint64 locationId);
    QCoro::Task<void> updateProduct(QString accountKey, qint64 accountId, Json product,
                                    qint64 locationId, QString productId);
    QCoro::Task<void> deleteProduct(QString accountKey, qint64 locationId, QString productId);
    // The new catalogue size's id, or none.
    QCoro::Task<std::optional<qint64>> createCatalogProductUnit(QString accountKey, qint64 accountId,
                                                                qint64 locationId, QString unitName);
    QCoro::Task<void> createProductUnitProducts(QString accountKey, qint64 accountId,
                                                qint64 locationId, Json sizeRow, QString productId);
    QCoro::Task<void> updateProductUnitProducts(QString accountKey, qint64 accountId,
                                                qint64 locationId, Json sizeRow, QString productId);
    // Replaces the product's topping links with the non-blank ids.
    QCoro::Task<void> updateProductToppings(QString accountKey, qint64 accountId, QString accountNo,
                                            qint64 locationId, QString productId,
                                            QStringList toppingIds);
    // Replaces the product's favourite-menu links with the non-blank ids.
    QCoro::Task<void> updateProductFavourites(QString accountKey, qint64 accountId,
                                              QStringList favouriteIds, qint64 locationId,
                                              QString productId);
    QCoro::Task<void> updateProductImage(QString accountKey, std::optional<QString> fileName,
                                         QByteArray bytes, QString productId);
    // The product rows the back office read from the photos.
    QCoro::Task<QList<Json>> analyzeMenuImage(QString accountKey, qint64 accountId,
                                              QList<MenuImageUpload> photos, qint64 locationId,
                                              std::optional<QString> provider);

private:
    QCoro::Task<QList<CatalogPickerItem>> catalogPost(QString accountKey, qint64 accountId,
                                                      qint64 locationId, Json params,
                                                      const char* idKey, const char* nameKey,
                                                      QString path);
    QCoro::Task<std::optional<QStringList>> linkIds(QString accountKey, qint64 locationId, QString path,
                                                    const char* idKey, QString prefix);
    QCoro::Task<void> writeUnitRows(QString accountKey, qint64 accountId, qint64 locationId,
                                    Json sizeRow, QString productId, bool create);
    QCoro::Task<void> writeLinks(QString accountKey, qint64 locationId, QString path, Json body,
                                 const char* listKey,
                                 const char* idKey, QStringList ids, QString failureCode,
                                 QString prefix);

    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
