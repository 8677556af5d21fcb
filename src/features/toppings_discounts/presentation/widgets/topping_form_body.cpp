/*
 * Lays out the fields of a topping form and keeps them in step with a form controller. Edits of
 * the name, the applied products and the option lines go straight to the controller, while the
 * description leaves as a signal for the owner to handle. The way back is render, which the owner
 * calls after a controller change. It refreshes texts each time but refills the fields only when
 * the controller's form revision has moved, so typing is not disturbed.
 */
#include "features/toppings_discounts/presentation/widgets/topping_form_body.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "platform/async/detach.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

// The controller is kept by reference and must outlive the form. Without a description
// m_description stays null, and render and restyle test for that.
ToppingFormBody::ToppingFormBody(const QString& prefix, ToppingFormController& controller, bool withDescription,
                                 QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_mainCard = new CatalogueFormCard(prefix + QStringLiteral("MainCard"), this);
    m_name = new QLineEdit(m_mainCard);
    m_name->setObjectName(prefix + QStringLiteral("Name"));
    m_mainCard->column()->addWidget(m_name);
    if (withDescription) {
        m_description = new QPlainTextEdit(m_mainCard);
        m_description->setObjectName(prefix + QStringLiteral("Description"));
        // Tab moves on to the next field instead of putting a tab character in the text.
        m_description->setTabChangesFocus(true);
        const int lineHeight = m_description->fontMetrics().lineSpacing();
        // Room for three lines plus 18 pixels: a line spacing of 20 gives 78. It is worked out
        // once, from the font in force at construction.
        m_description->setFixedHeight(lineHeight * 3 + 18);
        m_mainCard->column()->addWidget(m_description);
        // This signal of QPlainTextEdit carries no text, so the whole content is read back from
        // the editor.
        connect(m_description, &QPlainTextEdit::textChanged, this,
                [this] { emit descriptionEdited(m_description->toPlainText()); });
    }
    m_mainCard->column()->addWidget(catalogueCardDivider(m_mainCard));
    m_applied = new AppliedProductsRow(prefix + QStringLiteral("Applied"), m_mainCard);
    m_mainCard->column()->addWidget(m_applied);
    column->addWidget(m_mainCard);

    m_optionsLabel = catalogueSectionLabel(prefix + QStringLiteral("OptionsLabel"), this);
    column->addWidget(m_optionsLabel);

    m_optionsCard = new CatalogueFormCard(prefix + QStringLiteral("OptionsCard"), this);
    m_rows = new ToppingOptionRows(prefix, controller, m_optionsCard);
    m_optionsCard->column()->addWidget(m_rows);
    m_optionsCard->column()->addWidget(catalogueCardDivider(m_optionsCard));
    auto* addRow = new QHBoxLayout;
    m_addOption = new QPushButton(m_optionsCard);
    m_addOption->setObjectName(prefix + QStringLiteral("AddOption"));
    m_addOption->setProperty("variant", QStringLiteral("text"));
    m_addOption->setCursor(Qt::PointingHandCursor);
    m_addPrice = new QLabel(m_optionsCard);
    addRow->addWidget(m_addOption);
    addRow->addStretch(1);
    addRow->addWidget(m_addPrice);
    addRow->addSpacing(44);
    m_optionsCard->column()->addLayout(addRow);
    column->addWidget(m_optionsCard);

    // textChanged also fires for setText, so a refill in render passes the controller's own name
    // back to it.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller.setName(text); });
    connect(m_applied, &QPushButton::clicked, this, [this] {
        dismissProductsKeyboard();
        // The click handler returns at once while the picker stays open; a new selection is shown
        // by the next render.
        async::detach(m_controller.openAppliedProductsPicker(), QStringLiteral("topping form: applied products"));
    });
    connect(m_addOption, &QPushButton::clicked, this, [this] {
        dismissProductsKeyboard();
        m_controller.addLine();
    });
    // Has to follow the creation of the widgets, since it touches both cards, the rows and the
    // labels.
    restyle();
}

void ToppingFormBody::render(const AppLocalizations& t)
{
    m_name->setPlaceholderText(t(texts::toppingName));
    if (m_description)
        m_description->setPlaceholderText(t(texts::description));
    // The suffix follows the number directly, so any space between them must be part of the text.
    m_applied->setTexts(t(texts::appliedProducts),
                        QString::number(m_controller.selectedProductIds().size()) + t(texts::productsSuffix));
    // The selection cannot be changed from here while a save is running.
    m_applied->setEnabled(!m_controller.isSaving());
    m_optionsLabel->setText(t(texts::optionsSection));
    m_addOption->setText(QStringLiteral("+  ") + t(texts::addOption));
    m_addPrice->setText(t(texts::price));
    m_rows->setTexts(t(texts::optionName), t(texts::price), t(texts::removeOption));
    // Starts at -1 so that the first render fills the fields. The revision is stored before the
    // fields are touched, so a render set off by the refill does not repeat it.
    if (m_filledRevision != m_controller.formRevision()) {
        m_filledRevision = m_controller.formRevision();
        // setText moves the cursor to the end and clears the undo history, so an unchanged name is
        // left alone.
        if (m_name->text() != m_controller.name())
            m_name->setText(m_controller.name());
        m_rows->rebuild();
    }
}

void ToppingFormBody::restyle()
{
    m_mainCard->restyle();
    m_optionsCard->restyle();
    m_applied->restyle();
    restyleCatalogueSectionLabel(m_optionsLabel, m_description != nullptr);
    m_rows->restyle();
    const AppThemeData theme = AppThemeData::current();
    m_addPrice->setFont(QtThemeStyle::font(theme.typo().bodyMedium));
    // The colour is written into the style sheet as a fixed value, so a theme change shows only
    // after another restyle.
    m_addPrice->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(theme.colors().textSecondary)));
}

}  // namespace brix
