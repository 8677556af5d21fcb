/*
 * Turns a creation sheet into one awaited yes or no. The body reports a finished form through
 * onFinished, the overlay reports its closing or destruction, and all of these complete the same
 * answer.
 */
#include "features/toppings_discounts/presentation/widgets/catalogue_create_sheet.h"

#include "common_widgets/modal_overlay.h"
#include "common_widgets/snack_bar.h"
#include "platform/async/completion.h"

#include <QLineEdit>

namespace brix {

CatalogueCreateSheetBody::CatalogueCreateSheetBody(ModalOverlay* sheet, const QString& objectName)
    : QWidget(sheet->panel()), m_sheet(sheet)
{
    setObjectName(objectName);
}

// The message goes to the sheet's parent, so it can outlast the sheet. Once the sheet is destroyed
// the guarded pointer is null and the text is dropped.
void CatalogueCreateSheetBody::showMessage(const QString& text)
{
    if (m_sheet && m_sheet->parentWidget())
        SnackBar::show(m_sheet->parentWidget(), text);
}

void CatalogueCreateSheetBody::closeForm(bool changed)
{
    if (onFinished)
        onFinished(changed);
}

// The callbacks are set before open() so that no early close is missed. `focusName` must name a
// QLineEdit inside the body.
QCoro::Task<bool> runCatalogueCreateSheet(ModalOverlay* sheet, CatalogueCreateSheetBody* body, QString focusName)
{
    async::Completion<bool> answer;
    QPointer<ModalOverlay> overlay(sheet);
    body->onFinished = [answer, overlay](bool added) {
        // The answer is given before the sheet is closed, because onClosed answers false and must
        // not come ahead of a true.
        answer.complete(added);
        if (overlay)
            overlay->finish(!added);
    };
    sheet->onClosed = [answer](bool) { answer.complete(false); };
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(false); });
    sheet->onAccept = [body] { body->submitForm(); };
    sheet->open();
    body->findChild<QLineEdit*>(focusName)->setFocus();
    const bool added = co_await answer;
    co_return added;
}

}  // namespace brix
