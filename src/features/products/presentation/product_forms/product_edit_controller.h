#pragma once

#include "sales/data/dtos/product_dto.h"
#include "features/products/presentation/product_forms/product_edit_rows.h"
#include "features/products/presentation/product_forms/product_form_ports.h"
#include "features/products/presentation/product_forms/product_form_support.h"
#include "platform/desktop/file_open_dialog.h"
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
// What the save leaves alone: a topping or menu list that was not read (a refused answer,
// a failed or unfinished load) is not sent, and the ids no switch shows are kept; the size
// rows are sent only once they were loaded. After a save that failed part-way the size
// rows are read again, so a size it created is not created twice.
class ProductEditController : public QObject {
    Q_OBJECT
public:
    using EditRow = product_edit::EditRow;

    ProductEditController(ProviderContainer& container, ProductFormHost& host, ProductDto product,
                          std::shared_ptr<FileOpenDialog> files, QObject* parent = nullptr);
    ~ProductEditController() override;

    const ProductDto& product() const { return m_product; }
    QCoro::Task<> loadExtraData();

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    void setName(const QString& text) { m_name = text; }
    void setDescription(const QString& text) { m_description = text; }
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

    const QList<product_forms::SwitchItem>& toppings() const { return m_toppings; }
    const QList<product_forms::SwitchItem>& menus() const { return m_menus; }
    void setToppingEnabled(int index, bool on);
    void setMenuEnabled(int index, bool on);
    bool loadingExtra() const { return m_loadingExtra; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    // The product's sizes, toppings and menus were read.
    bool loaded() const { return m_unitRowsLoaded; }

    bool saving() const { return m_saving; }
    bool deleting() const { return m_deleting; }
    bool busy() const { return m_saving || m_deleting; }

    const std::optional<QByteArray>& avatarBytes() const { return m_avatarBytes; }
    const std::optional<QString>& avatarFileName() const { return m_avatarFileName; }
    const std::optional<QString>& logoUrl() const { return m_logoUrl; }
    QCoro::Task<> pickAvatar(QWidget* parent = nullptr);
    void removeAvatar();

    QCoro::Task<> save();
    QCoro::Task<> deleteProduct();

    // The default unit id a save sends (empty when none is known).
    QString defaultUnitIdForSave() const;

signals:
    void changed();

private:
    void restoreInitialValues();
    std::optional<QString> currentLogoUrl(const std::optional<QString>& address) const;
    EditRow* row(int index);
    QCoro::Task<> reloadUnitRowsAfterFailure();

    ProviderContainer& m_container;
    ProductFormHost& m_host;
    ProductDto m_product;
    std::shared_ptr<FileOpenDialog> m_files;

    QString m_name;
    QString m_description;
    int m_textsRevision = 0;
    std::optional<EditRow> m_primaryRow;
    QList<EditRow> m_extraRows;
    int m_rowsRevision = 0;
    QList<product_forms::SwitchItem> m_toppings;
    QList<product_forms::SwitchItem> m_menus;
    bool m_loadingExtra = false;
    std::optional<QString> m_loadError;
    bool m_saving = false;
    bool m_deleting = false;
    QList<Json> m_unitProducts;
    bool m_unitRowsLoaded = false;
    std::optional<ProductDto> m_loadedProduct;
    std::optional<QString> m_defaultProductUnitId;
    // The product's links as read; none when they were not.
    std::optional<QStringList> m_linkedToppingIds;
    std::optional<QStringList> m_linkedMenuIds;
    std::optional<QByteArray> m_avatarBytes;
    std::optional<QString> m_avatarFileName;
    std::optional<QString> m_logoUrl;
    bool m_avatarRemoved = false;
};

}  // namespace brix
