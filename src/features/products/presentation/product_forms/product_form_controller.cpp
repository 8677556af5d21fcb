/*
 * Applies switch changes and a chosen picture to the state the product forms share, then emits
 * changed so that the screen redraws.
 */
#include "features/products/presentation/product_forms/product_form_controller.h"

#include <QPointer>

namespace brix {

ProductFormController::ProductFormController(ProviderContainer& container, ProductFormHost& host,
                                             std::shared_ptr<FileOpenDialog> files, QObject* parent)
    : QObject(parent), m_container(container), m_host(host), m_files(std::move(files))
{
}

void ProductFormController::setToppingEnabled(int index, bool on)
{
    if (product_forms::setSwitch(m_toppings, index, on))
        emit changed();
}

void ProductFormController::setMenuEnabled(int index, bool on)
{
    if (product_forms::setSwitch(m_menus, index, on))
        emit changed();
}

QCoro::Task<> ProductFormController::pickAvatar(QWidget* parent)
{
    // The form may be closed while the file dialog is open, so self is tested before any member is
    // touched.
    QPointer<ProductFormController> self(this);
    auto picking = pickProductPicture(m_files, parent);
    const std::optional<OpenedFile> file = co_await picking;
    if (!self || !file)
        co_return;
    m_avatarBytes = file->bytes;
    m_avatarFileName = file->name;
    // The hook already finds the new bytes and name stored.
    pictureChosen();
    emit changed();
}

}  // namespace brix
