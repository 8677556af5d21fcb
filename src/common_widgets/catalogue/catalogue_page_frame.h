#pragma once

#include "common_widgets/catalogue/device_class.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace brix {

// Centres a page's content on a background of its own: at most 1180 wide on the desktop,
// 960 on tablets, the whole width on phones, with side margins of 28, 20 and 0 inside that
// width; the content fills the height. Follows the window's device class on every resize.
class CataloguePageFrame : public QWidget {
    Q_OBJECT
public:
    CataloguePageFrame(QWidget* child, const QColor& background, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The content's rectangle for a frame of `width` and `height` on a device class.
    static QRect contentRect(int width, int height, DeviceClass device);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_child;
    QColor m_background;
};

// Takes the keyboard focus from the focused text field (closing an on-screen keyboard);
// nothing when no text field has it.
void dismissCatalogueKeyboard();

// Every press inside `body` (or its descendants) first runs dismissCatalogueKeyboard(); the
// press still reaches what was pressed. Returns `body`.
QWidget* wrapCatalogueTapToDismissKeyboard(QWidget* body);

}  // namespace brix
