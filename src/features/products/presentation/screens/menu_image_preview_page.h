#pragma once

#include "features/products/presentation/menu_image_import/menu_image_import_controller.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

class QToolButton;

namespace brix {

class ProgressRing;

// The photo over the whole window, on black, to check it is sharp before the analysis:
// drag, wheel and the three buttons zoom between 1 and 5. Object names:
// "menuImagePreview", "menuImagePreviewBack", "menuImagePreviewZoomIn",
// "menuImagePreviewZoomOut", "menuImagePreviewReset".
class MenuImagePreviewPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinScale = 1.0;
    static constexpr double kMaxScale = 5.0;
    static constexpr double kStep = 1.25;

    MenuImagePreviewPage(QWidget* window, PickedMenuImage image);

    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    bool imageLoaded() const { return !m_image.isNull(); }
    void zoomIn();
    void zoomOut();
    void resetZoom();

    std::function<void()> onClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void close();
    void place();
    QRectF fittedRect() const;
    void clampOffset();
    void setScaleAround(double scale, QPointF anchor);

    PickedMenuImage m_picked;
    QImage m_image;
    ProgressRing* m_loading;
    QToolButton* m_back;
    QWidget* m_zoomColumn;
    double m_scale = 1.0;
    QPointF m_offset;
    QPointF m_dragFrom;
    bool m_closed = false;
};

}  // namespace brix
