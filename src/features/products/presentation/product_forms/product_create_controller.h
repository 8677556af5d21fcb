#pragma once

#include "sales/data/models/catalog_picker_item.h"
#include "sales/data/datasources/product_bodies.h"
#include "features/products/presentation/product_forms/product_form_controller.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// The product creation form's logic: its fields, the store's look-ups and defaults, the
// toppings and menus, the picture, and the save that creates the missing sizes, the
// product, and attaches its picture, toppings and menus.
//
// A save that created the product and then failed on a follow-up keeps the new product's
// id: saving again only redoes the steps still missing, on that product.
class ProductCreateController : public ProductFormController {
    Q_OBJECT
public:
    struct PriceRow {
        product_bodies::PriceRowText text;
        bool isPrimary = false;
    };

    ProductCreateController(ProviderContainer& container, ProductFormHost& host,
                            std::shared_ptr<FileOpenDialog> files, QObject* parent = nullptr);
    ~ProductCreateController() override;

    // The two loads after the first frame, side by side.
    void start();
    QCoro::Task<> loadMeta();
    QCoro::Task<> loadExtraData();

    // --- Form state ------------------------------------------------------------------
    // The hidden values filled with the store's defaults.
    QString vatText() const { return m_vat; }
    QString minQtyText() const { return m_minQty; }
    QString maxQtyText() const { return m_maxQty; }
    const std::optional<QString>& selectedUnitId() const { return m_selectedUnitId; }
    const std::optional<QString>& selectedCategoryId() const { return m_selectedCategoryId; }
    const std::optional<QString>& selectedTaxCategoryId() const { return m_selectedTaxCategoryId; }
    const QList<CatalogPickerItem>& units() const { return m_units; }

    const QList<PriceRow>& priceRows() const { return m_priceRows; }
    // Grows whenever rows are added, removed or refilled (the screen rebuilds them then).
    int rowsRevision() const { return m_rowsRevision; }
    void setRowSizeName(int row, const QString& text);
    void setRowCode(int row, const QString& text);
    void setRowPrice(int row, const QString& text);
    void addPriceRow();
    // The primary row cannot be removed.
    void removePriceRow(int row);

    bool loadingToppings() const { return m_loadingToppings; }
    const std::optional<QString>& toppingsError() const { return m_toppingsError; }

    bool loadingMeta() const { return m_loadingMeta; }
    const std::optional<QString>& metaError() const { return m_metaError; }
    bool canSave() const { return !m_saving && !m_loadingMeta; }
    bool canReset() const { return !m_saving; }

    // "Làm lại": the form's defaults again; the switches keep their states.
    void resetForm();
    // "Lưu" (false) or the save-and-continue arrow (true). Never fails outwards.
    QCoro::Task<> save(bool continueAfterSave);

private:
    void applyStoreDefaults();
    void initNewLayoutState();
    void finishSave();
    void forgetCreatedProduct();

    QString m_bigSalePrice = QStringLiteral("0");
    QString m_wholesalePrice = QStringLiteral("0");
    QString m_minQty = QStringLiteral("0");
    QString m_maxQty = QStringLiteral("0");
    QString m_vat = QStringLiteral("0");
    QString m_shortDescription;
    QList<CatalogPickerItem> m_units;
    QList<CatalogPickerItem> m_categories;
    QList<CatalogPickerItem> m_taxCategories;
    std::optional<QString> m_selectedUnitId;
    std::optional<QString> m_selectedCategoryId;
    std::optional<QString> m_selectedTaxCategoryId;
    bool m_continueAfterSave = false;
    bool m_loadingMeta = true;
    std::optional<QString> m_metaError;
    QList<PriceRow> m_priceRows;
    int m_rowsRevision = 0;
    bool m_loadingToppings = false;
    std::optional<QString> m_toppingsError;
    // A product this form created whose picture, toppings or menus are not all attached,
    // and what the back office holds of it: a later save sends only what differs.
    std::optional<QString> m_createdProductId;
    Json m_sentBody;
    std::optional<QByteArray> m_sentAvatar;
    std::optional<QStringList> m_sentToppingIds;
    std::optional<QStringList> m_sentMenuIds;
};

}  // namespace brix
