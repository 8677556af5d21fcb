#pragma once

#include "sales/data/datasources/menu_analysis_rows.h"
#include "sales/data/models/catalog_picker_item.h"
#include "localization/app_localizations.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace brix {

class ProductRemoteDataSource;

enum class MenuImageImportStep { upload, review, result };

// One product under review.
struct MenuImageImportRow {
    QString id;  // keys the row's fields on the review screen
    QString productName;
    QList<MenuImagePriceRow> prices;
    QString categoryName;  // shown and edited, not sent
    QString note;          // shown and edited, not sent

    bool hasValidName() const { return !productName.trimmed().isEmpty(); }
};

struct MenuImageBuildPayloadResult {
    bool ok = false;
    QString message;  // set when not ok
    Json payload;     // set when ok

    static MenuImageBuildPayloadResult refused(QString message) { return {false, std::move(message), Json()}; }
};

struct MenuImageImportResult {
    int importedCount = 0;
    int totalCount = 0;
    QStringList errors;  // one line per failed row, in row order
};

// The screen-free half of the menu-photo import: rows from the analysis, a product
// payload per reviewed row (sizes created on the way) and the import itself.
class MenuImageImportLogic {
public:
    MenuImageImportLogic() = delete;

    static QList<MenuImageImportRow> rowsFromApiProducts(const QList<Json>& products);
    static MenuImagePriceRow createEmptyPrice() { return {}; }
    static MenuImageImportRow createEmptyRow();
    static MenuImageImportRow cloneRow(const MenuImageImportRow& row);
    static std::optional<CatalogPickerItem> defaultProductUnit(const QList<CatalogPickerItem>& units);
    // Trimmed, "," read as ".": 25,5 is 25.5 and 25,000 is 25. None when not a number.
    static std::optional<double> parsePrice(const QString& text);

    // May create sizes on the server; they are appended to `units`. A failed request
    // throws; a refusal is a result that is not ok.
    static QCoro::Task<MenuImageBuildPayloadResult> buildAddProductPayload(
        QString accountKey, qint64 accountId, ProductRemoteDataSource& products, qint64 locationId,
        QList<CatalogPickerItem>& units, MenuImageImportRow row);

    // One row after the other; a failed row is an error line and the import goes on.
    static QCoro::Task<MenuImageImportResult> importRows(QString accountKey, qint64 accountId,
                                                         ProductRemoteDataSource& products,
                                                         const AppLocalizations& l10n, qint64 locationId,
                                                         std::function<void(int)> onProgress,
                                                         QList<CatalogPickerItem>& units,
                                                         QList<MenuImageImportRow> rows);

    static QString newRowId();
};

}  // namespace brix
