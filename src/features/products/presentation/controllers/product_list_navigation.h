#pragma once

#include "sales/data/dtos/product_dto.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// What the add-options sheet answers, in its order.
enum class ProductAddOption { create, gallery, camera };

enum class MenuPhotoSource { gallery, camera };

// One photo the image picker gave.
struct PickedMenuImage {
    QString path;  // may be empty
    QString name;
    std::optional<QString> mimeType;
    QByteArray bytes;
};

// The screens the product list opens. Each answer that is true means the catalogue
// changed, and only then does the list load again.
class ProductListNavigation {
public:
    virtual ~ProductListNavigation() = default;

    // The add-options sheet; nothing when it was dismissed.
    virtual QCoro::Task<std::optional<ProductAddOption>> chooseAddOption() = 0;
    // True when a product was added and the creation dialog closed.
    virtual QCoro::Task<bool> openProductCreation() = 0;
    // True when the product was saved or deleted.
    virtual QCoro::Task<bool> openProductEditor(ProductDto product) = 0;
    // Until a closed sheet has left the screen, before the system picker opens.
    virtual QCoro::Task<> waitForModalDismissed() = 0;
    // One photo, or nothing when the user cancelled or a failure was already reported.
    virtual QCoro::Task<std::optional<PickedMenuImage>> pickMenuImage(MenuPhotoSource source) = 0;
    // True when products were imported.
    virtual QCoro::Task<bool> openMenuImport(QList<PickedMenuImage> pictures) = 0;
};

}  // namespace brix
