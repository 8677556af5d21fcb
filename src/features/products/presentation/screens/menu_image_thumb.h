#pragma once

#include "features/products/presentation/menu_image_import/menu_image_import_controller.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace brix {

class ProgressRing;

// A photo cropped to fill a square with rounded corners; a ring until its bytes are read.
class MenuImageThumb final : public QWidget {
public:
    static constexpr int kSize = 96;

    MenuImageThumb(const PickedMenuImage& image, const QString& name, QWidget* parent);

    std::function<void()> onOpen;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ProgressRing* m_ring;
    QImage m_picture;
    bool m_read = false;
};

}  // namespace brix
