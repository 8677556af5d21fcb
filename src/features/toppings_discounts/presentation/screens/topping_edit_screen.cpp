/*
 * Fills the shared catalogue edit screen with what is particular to a topping: its look, its form
 * body, a sign-in note and the product picker. The constructor creates the controller and passes
 * it to the base's build(); the overrides here add the fields, restyle them and render them. The
 * controller also receives the screen itself, whose pickProducts() opens the picker and returns
 * the chosen ids.
 */
#include "features/toppings_discounts/presentation/screens/topping_edit_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"
#include "features/toppings_discounts/presentation/widgets/topping_form_body.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

namespace {

// The "toppingEdit" prefix has to agree with the names given directly to the form and the error
// text below, so that the screen's object names stay uniform.
CatalogueEditLook toppingEditLook()
{
    return {.prefix = QStringLiteral("toppingEdit"), .deleteDialog = QStringLiteral("toppingDeleteDialog"),
            .listRoute = QStringLiteral("/products/toppings"), .logName = QStringLiteral("topping editor"),
            .leading = CatalogueFormHeader::Leading::back, .action = CatalogueFormHeader::Action::text,
            .texts = {texts::back, texts::topping, texts::deleteToppingQuestion, texts::deleteToppingText},
            .contentTop = 4, .contentName = QStringLiteral("toppingEditContent")};
}

}  // namespace

// build() is called in the body and not left to the base constructor, because only here do the
// controller and this class's overrides exist.
ToppingEditScreen::ToppingEditScreen(ProviderContainer& container, Router* router, QString toppingId, QWidget* parent)
    : CatalogueEditScreen(container, router, toppingEditLook(), parent),
      m_container(container),
      m_controller(new ToppingEditController(container, *this, std::move(toppingId), this))
{
    build(m_controller, m_controller);
}

// Creates the label without text; renderFailure() fills it and decides whether it is visible.
void ToppingEditScreen::addFailureNote(QVBoxLayout* column, QWidget* page)
{
    m_errorText = new QLabel(page);
    m_errorText->setObjectName(QStringLiteral("toppingEditErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    column->addWidget(m_errorText);
}

// Enter goes through the button's click() and not straight to the controller, so it does nothing
// while the save button is disabled.
void ToppingEditScreen::addFields(QVBoxLayout* column, QWidget* content)
{
    m_form = new ToppingFormBody(QStringLiteral("toppingEdit"), *m_controller, false, content);
    column->addWidget(m_form);
    // Enter in the name saves, as the save action does.
    connect(m_form->nameField(), &QLineEdit::returnPressed, saveButton(), &QPushButton::click);
}

// Needs both the form and the error label, so addFields() and addFailureNote() must have run
// first.
void ToppingEditScreen::restyleFields()
{
    const AppThemeData theme = AppThemeData::current();
    m_form->restyle();
    m_errorText->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(catalogueFormInk())));
}

void ToppingEditScreen::renderFields(const AppLocalizations& t)
{
    m_form->render(t);
}

// Shows exactly one of two explanations: with `session` true the note asking to sign in and pick a
// store, otherwise the failure view with the kind of load error. The failure view is left
// untouched in the session case, as it is hidden then.
void ToppingEditScreen::renderFailure(const AppLocalizations& t, bool session)
{
    m_errorText->setVisible(session);
    m_errorText->setText(t(texts::signInAndPickStore));
    failureView()->setVisible(!session);
    // The controller logged the failure; each render only says its kind.
    const LoadFailureKind kind = loadFailureKind(m_controller->loadError());
    if (!session)
        failureView()->setFailure(LoadFailure{kind, loadFailureMessage(kind, t)}, t(m_controller->loadFailedTitle()));
}

// Hands the picker's optional back unchanged, so an empty optional stays distinct from a list with
// no ids in it.
QCoro::Task<std::optional<QStringList>> ToppingEditScreen::pickProducts(QStringList selectedIds)
{
    auto picking = showToppingAppliedProductPicker(this, m_container, std::move(selectedIds));
    co_return co_await picking;
}

}  // namespace brix
