#pragma once

#include "features/products/presentation/product_forms/product_edit_controller.h"
#include "features/products/presentation/product_forms/product_form_widgets.h"
#include "platform/state/state.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brix {

class ProductSizeModel;

// The product editor over the whole window. Object names: "productEditScreen",
// "productEditTitle", "productEditClose", "productEditName", "productEditDescription",
// "productEditPickImage", "productEditRemoveImage", "productEditImagePreview",
// "productEditAddPrice", the sizes' "productSizeTable" (line 0 is the primary row; its
// buttons "priceRowSave", "priceRowReset" and "priceRowRemove"), the switch lists "productToppingList" and "productMenuList",
// "productEditDelete", "productEditSave", "productEditSaveMore";
// the delete confirmation "productDeleteConfirm" with "productDeleteCancel" and
// "productDeleteConfirmButton".
class ProductEditScreen final : public ProductFormOverlay, private ProductFormHost {
    Q_OBJECT
public:
    ProductEditScreen(QWidget* window, ProviderContainer& container, ProductDto product,
                      std::shared_ptr<FileOpenDialog> files);
    ~ProductEditScreen() override;

    ProductEditController& controller() { return *m_controller; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMessage(const QString& text) override;
    void close(bool changed) override;
    QCoro::Task<bool> confirmDelete(QString productName) override;

    void render();
    ProductSizeModel* makeSizes();

    ProductEditController* m_controller;
    ProductFormSkeleton m_form;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveMore = nullptr;
    ProductSizeModel* m_sizes = nullptr;
    int m_shownTexts = -1;
    bool m_started = false;
};

// Opens the editor of `product` over `host`'s window; true after a save or a delete.
QCoro::Task<bool> showProductEditScreen(QWidget* host, ProviderContainer& container, ProductDto product,
                                        std::shared_ptr<FileOpenDialog> files);

}  // namespace brix
