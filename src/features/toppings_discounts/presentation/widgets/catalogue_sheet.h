#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

namespace brix {

class ModalOverlay;

// Keeps the scrolling body of a bottom sheet as high as its content, at most three
// quarters of the window, as the window and the content change.
class CatalogueSheetHeight : public QObject {
public:
    CatalogueSheetHeight(ModalOverlay* sheet, QScrollArea* body);

    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ModalOverlay> m_sheet;
    QPointer<QScrollArea> m_body;
};

}  // namespace brix
