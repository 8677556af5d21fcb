#pragma once

#include "features/products/presentation/product_forms/product_create_controller.h"
#include "features/products/presentation/product_forms/product_form_widgets.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brix {

class ProductSizeModel;

// The product creation dialog over the window. Object names: "productCreateScreen",
// "productCreateTitle", "productCreateClose", "productCreateMetaError", "productCreateName",
// "productCreateDescription", "productCreatePickImage", "productCreateImagePreview",
// "productCreateImageFileName", "productCreateAddPrice", the sizes' "productSizeTable" (its
// buttons: "priceRowRemove"), the switch lists
// "productToppingList" and "productMenuList", "productCreateReset",
// "productCreateSave" and "productCreateSaveContinue".
class ProductCreateScreen final : public ProductFormOverlay, private ProductFormHost {
    Q_OBJECT
public:
    ProductCreateScreen(QWidget* window, ProviderContainer& container, std::shared_ptr<FileOpenDialog> files);
    ~ProductCreateScreen() override;

    ProductCreateController& controller() { return *m_controller; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMessage(const QString& text) override;
    void close(bool changed) override;
    QCoro::Task<bool> confirmDelete(QString) override { co_return false; }

    void render();
    ProductSizeModel* makeSizes();

    ProductCreateController* m_controller;
    ProductFormSkeleton m_form;
    QPushButton* m_reset = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_saveContinue = nullptr;
    ProductSizeModel* m_sizes = nullptr;
    bool m_started = false;
};

// Opens the creation dialog over `host`'s window; true when "Lưu" added a product and
// closed it.
QCoro::Task<bool> showProductCreateScreen(QWidget* host, ProviderContainer& container,
                                          std::shared_ptr<FileOpenDialog> files);

}  // namespace brix
