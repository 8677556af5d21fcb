#pragma once

#include "common_widgets/catalogue/device_class.h"

#include <QWidget>

#include <functional>

namespace brix {

// A route's page that shows the variant of the window's device class (built when the page
// is first shown) and builds it again when a resize changes the class. `sameVariant` tells classes that share one variant
// (a tablet and a phone page that adapts itself), so that such a change keeps the page.
class AdaptiveCataloguePage : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(DeviceClass)>;
    using SameVariant = std::function<bool(DeviceClass, DeviceClass)>;

    AdaptiveCataloguePage(const QString& objectName, Builder build, SameVariant sameVariant = {},
                          QWidget* parent = nullptr);

    // Nothing before the page was first shown.
    QWidget* current() const { return m_current; }
    DeviceClass deviceClass() const { return m_device; }

    // Desktop apart, tablets and phones alike.
    static bool desktopOrNot(DeviceClass a, DeviceClass b);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    Builder m_build;
    SameVariant m_sameVariant;
    QWidget* m_current = nullptr;
    DeviceClass m_device = DeviceClass::desktop;
};

}  // namespace brix
