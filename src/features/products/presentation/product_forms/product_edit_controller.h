#pragma once

#include "sales/data/dtos/product_dto.h"
#include "sales/data/datasources/product_size_rows.h"
#include "features/products/presentation/product_forms/product_form_controller.h"
#include "platform/state/state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix {

// The product editor's logic: the list row's values at once, then the product, its size
// rows, toppings and menus loaded again; the save that writes them back one request after
// the other, and the delete.
//
// What the save leaves alone: a topping or menu link list the back office refused is not
// sent, and the ids no switch shows are kept. Nothing is saved until the product, its sizes,
// toppings and menus loaded whole: a save from the list row alone would write back values
// that were never read, with one size of several.
// After a save that failed part-way the size rows are read again, so a size it created is
// not created twice.
class ProductEditController : public ProductFormController {
    Q_OBJECT
public:
    using EditRow = product_bodies::EditRow;

    ProductEditController(ProviderContainer& container, ProductFormHost& host, ProductDto product,
                          std::shared_ptr<FileOpenDialog> files, QObject* parent = nullptr);
    ~ProductEditController() override;

    const ProductDto& product() const { return m_product; }
    QCoro::Task<> loadExtraData();

    // Grows when the name or description are replaced from outside the fields.
    int textsRevision() const { return m_textsRevision; }

    const std::optional<EditRow>& primaryRow() const { return m_primaryRow; }
    const QList<EditRow>& extraRows() const { return m_extraRows; }
    int rowsRevision() const { return m_rowsRevision; }
    // Row -1 is the primary row, 0.. the extra rows.
    void setRowSizeName(int row, const QString& text);
    void setRowCode(int row, const QString& text);
    void setRowPrice(int row, const QString& text);
    void addPriceRow();
    void removePriceRow(int index);
    void resetPrimaryPriceRow();
    void resetExtraPriceRow(int index);

    bool loadingExtra() const { return m_loadingExtra; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    // The product's sizes, toppings and menus were read: only then can it be saved.
    bool loaded() const { return m_unitRowsLoaded; }

    bool deleting() const { return m_deleting; }
    bool busy() const { return m_saving || m_deleting; }

    const std::optional<QString>& logoUrl() const { return m_logoUrl; }
    void removeAvatar();

    QCoro::Task<> save();
    QCoro::Task<> deleteProduct();

    // The default unit id a save sends (empty when none is known).
    QString defaultUnitIdForSave() const;

private:
    void pictureChosen() override { m_avatarRemoved = false; }
    void restoreInitialValues();
    std::optional<QString> currentLogoUrl(const std::optional<QString>& address) const;
    EditRow* row(int index);
    QCoro::Task<> reloadUnitRowsAfterFailure();

    ProductDto m_product;
    int m_textsRevision = 0;
    std::optional<EditRow> m_primaryRow;
    QList<EditRow> m_extraRows;
    int m_rowsRevision = 0;
    bool m_loadingExtra = false;
    std::optional<QString> m_loadError;
    bool m_deleting = false;
    QList<Json> m_unitProducts;
    bool m_unitRowsLoaded = false;
    std::optional<ProductDto> m_loadedProduct;
    std::optional<QString> m_defaultProductUnitId;
    // The product's links as read; none when they were not.
    std::optional<QStringList> m_linkedToppingIds;
    std::optional<QStringList> m_linkedMenuIds;
    std::optional<QString> m_logoUrl;
    bool m_avatarRemoved = false;
};

}  // namespace brix
