/*
 * Builds the bottom sheet for creating a topping and runs it until it closes. The body ties a
 * header and a scrolling form to one create controller: user input goes to the controller, and its
 * change signal schedules a render that writes texts and busy state back. The body also passes
 * itself to the controller, offering pickProducts as the way to open the product picker.
 * showToppingCreateBottomSheet puts sheet and body together and returns whether a topping was
 * added.
 */
#include "features/toppings_discounts/presentation/widgets/topping_create_sheet.h"

#include "common_widgets/modal_overlay.h"
#include "core/theme/app_theme_data.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_sheet.h"
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"
#include "features/toppings_discounts/presentation/widgets/topping_form_body.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

ToppingCreateSheetBody::ToppingCreateSheetBody(ProviderContainer& container, ModalOverlay* sheet)
    : CatalogueCreateSheetBody(sheet, QStringLiteral("toppingCreateSheetBody")),
      m_container(container),
      m_controller(new ToppingCreateController(container, *this, this)),
      m_consumer(container, this, [this] { render(); })
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 20, 8, 12);
    column->setSpacing(6);
    m_header = new CatalogueFormHeader(QStringLiteral("toppingCreate"), CatalogueFormHeader::Leading::close,
                                       CatalogueFormHeader::Action::text, this);
    m_header->setOnSurface(true);
    column->addWidget(m_header);
    column->addWidget(catalogueCardDivider(this));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("toppingCreateScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the form sits in the scroll area, so the header with its close and save controls stays
    // visible when the form is taller than the sheet.
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(8, 8, 8, 8);
    m_form = new ToppingFormBody(QStringLiteral("toppingCreate"), *m_controller, true, content);
    contentColumn->addWidget(m_form);
    scroll->setWidget(content);
    column->addWidget(wrapProductsTapToDismissKeyboard(scroll), 1);
    // The body places itself in the sheet's panel, so the caller has no layout to do after
    // constructing it.
    auto* panelColumn = new QVBoxLayout(sheet->panel());
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(this);
    new CatalogueSheetHeight(sheet, scroll);

    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    connect(m_header, &CatalogueFormHeader::actionClicked, this, [this] {
        dismissProductsKeyboard();
        submitForm();
    });
    // The form merely signals its description text; this connection is what stores it in the
    // controller.
    connect(m_form, &ToppingFormBody::descriptionEdited, this,
            [this](const QString& text) { m_controller->setDescription(text); });
    connect(m_controller, &ToppingCreateController::changed, this, [this] { m_consumer.scheduleRender(); });
    // The first render runs at once, after the widgets and connections are in place, so the sheet
    // never appears without its texts.
    m_consumer.renderNow();
}

void ToppingCreateSheetBody::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(texts::close), t(texts::addTopping), t(texts::save));
    m_header->setBusy(m_controller->isSaving());
    m_form->render(t);
}

// Opens the picker over this body's window. An empty optional means the picker went away without
// an answer, which differs from an empty list, where the user left with nothing ticked.
QCoro::Task<std::optional<QStringList>> ToppingCreateSheetBody::pickProducts(QStringList selectedIds)
{
    auto picking = showToppingAppliedProductPicker(this, m_container, std::move(selectedIds));
    co_return co_await picking;
}

void ToppingCreateSheetBody::submitForm()
{
    // Saving is a coroutine, so this returns before it has finished; the outcome shows up through
    // the controller's changed signal and isSaving.
    async::detach(m_controller->save(), QStringLiteral("topping creation: save"));
}

QCoro::Task<bool> showToppingCreateBottomSheet(QWidget* host, ProviderContainer& container)
{
    if (!host)
        co_return false;
    auto* sheet = new ModalOverlay(host->window(), ModalOverlay::Placement::bottomSheet, 720,
                                   QStringLiteral("toppingCreateSheet"));
    // The last argument is the object name of the form's name field, made in ToppingFormBody from
    // the prefix "toppingCreate" plus "Name". Changing that prefix means changing this string too.
    auto running = runCatalogueCreateSheet(sheet, new ToppingCreateSheetBody(container, sheet),
                                           QStringLiteral("toppingCreateName"));
    co_return co_await running;
}

}  // namespace brix
