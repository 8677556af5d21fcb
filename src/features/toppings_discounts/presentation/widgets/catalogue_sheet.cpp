/*
 * Fits the scroll area of a bottom sheet to its content by filtering events of the sheet's parent
 * and of the scrolled widget. Each resize or layout request of either one recomputes the height,
 * and the sheet is placed again only if that height changed.
 */
#include "features/toppings_discounts/presentation/widgets/catalogue_sheet.h"

#include "common_widgets/modal_overlay.h"

#include <QEvent>
#include <QScrollArea>

namespace brix {

CatalogueSheetHeight::CatalogueSheetHeight(ModalOverlay* sheet, QScrollArea* body)
    : QObject(sheet), m_sheet(sheet), m_body(body)
{
    if (sheet->parentWidget())
        sheet->parentWidget()->installEventFilter(this);
    if (body->widget())
        body->widget()->installEventFilter(this);
    update();
}

void CatalogueSheetHeight::update()
{
    if (!m_sheet || !m_body || !m_body->widget() || !m_sheet->parentWidget())
        return;
    const int wanted = m_body->widget()->sizeHint().height() + 2;
    const int room = m_sheet->parentWidget()->height() * 3 / 4;
    // The floor of 60 wins over the other limits. With a parent 800 high the room is 600, so
    // content wanting 700 gets 600 and content wanting 30 gets 60.
    const int height = std::max(60, std::min(wanted, room));
    // Skipping an unchanged height keeps the layout events caused by this call from triggering
    // endless updates.
    if (m_body->height() != height || m_body->minimumHeight() != height) {
        m_body->setFixedHeight(height);
        m_sheet->place();
    }
}

bool CatalogueSheetHeight::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        if (watched == (m_sheet ? m_sheet->parentWidget() : nullptr) || (m_body && watched == m_body->widget()))
            update();
    }
    // The events are only observed, so the watched widgets still handle them.
    return false;
}

}  // namespace brix
