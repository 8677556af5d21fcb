/*
 * Shows the sheet that creates a discount and reports whether one was added. Edits in the fields
 * go straight to the controller, whose change signal schedules a render that writes texts, busy
 * state and the type switch back to the widgets. Saving is started from the header through
 * submitForm and runs as a detached coroutine. The opening function awaits the outcome of the
 * sheet.
 */
#include "features/toppings_discounts/presentation/widgets/discount_create_sheet.h"

#include "common_widgets/modal_overlay.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "features/toppings_discounts/presentation/widgets/discount_type_switch.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

// The consumer's callback calls render, which uses the header, labels and switch, so the first
// render is requested only at the very end, once they all exist. The body also installs itself in
// the sheet's panel, so callers need not add it to a layout.
DiscountCreateSheetBody::DiscountCreateSheetBody(ProviderContainer& container, ModalOverlay* sheet)
    : CatalogueCreateSheetBody(sheet, QStringLiteral("discountCreateSheetBody")),
      m_controller(new DiscountCreateController(container, *this, this)),
      m_consumer(container, this, [this] { render(); })
{
    const AppThemeData theme = AppThemeData::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 20, 12, 20);
    column->setSpacing(8);
    m_header = new CatalogueFormHeader(QStringLiteral("discountCreate"), CatalogueFormHeader::Leading::text,
                                       CatalogueFormHeader::Action::text, this);
    m_header->setOnSurface(true);
    column->addWidget(m_header);
    column->addWidget(catalogueCardDivider(this));
    const auto fieldLabel = [&](const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setFont(QtThemeStyle::font(theme.typo().labelLarge));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(theme.colors().textSecondary)));
        return label;
    };
    m_nameLabel = fieldLabel(QStringLiteral("discountCreateNameLabel"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("discountCreateName"));
    m_nameLabel->setBuddy(m_name);
    m_valueLabel = fieldLabel(QStringLiteral("discountCreateValueLabel"));
    // The field starts with the controller's own text and is connected further down, so this
    // initial value is not sent back as an edit.
    m_value = new QLineEdit(m_controller->valueText(), this);
    m_value->setObjectName(QStringLiteral("discountCreateValue"));
    m_value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_valueLabel->setBuddy(m_value);
    m_type = new DiscountTypeSwitch(QStringLiteral("discountCreate"), this);
    m_type->setPercent(true);
    column->addWidget(m_nameLabel);
    column->addWidget(m_name);
    column->addSpacing(4);
    column->addWidget(m_valueLabel);
    column->addWidget(m_value);
    column->addSpacing(4);
    column->addWidget(m_type, 0, Qt::AlignLeft);
    // The wrapper around the body goes into the panel without margins, as the body's own column
    // already sets 12 at the sides and 20 above and below.
    auto* panelColumn = new QVBoxLayout(sheet->panel());
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->addWidget(wrapProductsTapToDismissKeyboard(this));

    connect(m_header, &CatalogueFormHeader::leadingClicked, this, [this] { closeForm(false); });
    // The keyboard is dismissed before the save starts, so input is finished by the time the
    // controller submits.
    connect(m_header, &CatalogueFormHeader::actionClicked, this, [this] {
        dismissProductsKeyboard();
        submitForm();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setName(text); });
    connect(m_value, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setValueText(text); });
    connect(m_type, &DiscountTypeSwitch::toggledByUser, this, [this](bool percent) { m_controller->setPercent(percent); });
    // Changes go through the consumer's scheduled render instead of calling render directly from
    // the signal.
    connect(m_controller, &DiscountCreateController::changed, this, [this] { m_consumer.scheduleRender(); });
    m_consumer.renderNow();
}

// Leaves the name and value fields alone: they are the source of their own text, and rewriting
// them while the user types would move the cursor.
void DiscountCreateSheetBody::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(texts::cancel), t(texts::addDiscount), t(texts::save));
    // The second argument also disables the cancel button while saving, so the sheet cannot be
    // closed from the header in the middle of a save.
    m_header->setBusy(m_controller->isSaving(), true);
    m_nameLabel->setText(t(texts::discountName));
    m_valueLabel->setText(t(texts::value));
    m_type->setTexts(t(texts::currencyChip), t(texts::discountType));
    // Follows the controller's state. The switch reports only user clicks, so this does not come
    // back as another setPercent on the controller.
    m_type->setPercent(m_controller->isPercent());
    m_type->toggle()->setEnabled(!m_controller->isSaving());
}

void DiscountCreateSheetBody::submitForm()
{
    // Returns at once; progress reaches the form through the controller's changed signal.
    async::detach(m_controller->submit(), QStringLiteral("discount creation: save"));
}

// Without a host there is no window to cover, so the result is false, the same as when nothing was
// added.
QCoro::Task<bool> showDiscountCreateBottomSheet(QWidget* host, ProviderContainer& container)
{
    if (!host)
        co_return false;
    // The overlay is parented to the top-level window, so it spans the whole window even when the
    // host is a small widget inside it.
    auto* sheet = new ModalOverlay(host->window(), ModalOverlay::Placement::bottomSheet, 560,
                                   QStringLiteral("discountCreateSheet"));
    // The object name passed here is that of the name field built by the body.
    auto running = runCatalogueCreateSheet(sheet, new DiscountCreateSheetBody(container, sheet),
                                           QStringLiteral("discountCreateName"));
    co_return co_await running;
}

}  // namespace brix
