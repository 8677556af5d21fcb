/*
 * Keeps one child widget that matches the device class and swaps it when the class changes.
 * Showing the page builds the first child; later shows and resizes go through follow(), which
 * compares the class with the last one seen. The builder and the optional sameVariant test come
 * from the caller.
 */
#include "common_widgets/catalogue/adaptive_catalogue_page.h"

#include <QVBoxLayout>

namespace brix {

AdaptiveCataloguePage::AdaptiveCataloguePage(const QString& objectName, Builder build, SameVariant sameVariant,
                                             QWidget* parent)
    : QWidget(parent), m_build(std::move(build)), m_sameVariant(std::move(sameVariant))
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

bool AdaptiveCataloguePage::desktopOrNot(DeviceClass a, DeviceClass b)
{
    return (a == DeviceClass::desktop) == (b == DeviceClass::desktop);
}

void AdaptiveCataloguePage::follow()
{
    const DeviceClass device = deviceClassOf(this);
    if (!m_current) {
        // Built when first shown, in its window: a variant built for no window would be
        // thrown away at once (and might have started loading).
        m_device = device;
        m_current = m_build(device);
        layout()->addWidget(m_current);
        return;
    }
    if (device == m_device)
        return;
    const DeviceClass before = m_device;
    // Recorded even when the variant stays, so the next change is compared with the latest class.
    m_device = device;
    if (m_sameVariant && m_sameVariant(before, device))
        return;
    QWidget* next = m_build(device);
    layout()->replaceWidget(m_current, next);
    m_current->hide();
    // Deferred, because code of the old variant may still be on the call stack.
    m_current->deleteLater();
    m_current = next;
    m_current->show();
}

void AdaptiveCataloguePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes before the first show build nothing.
    if (m_current)
        follow();
}

void AdaptiveCataloguePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

}  // namespace brix
