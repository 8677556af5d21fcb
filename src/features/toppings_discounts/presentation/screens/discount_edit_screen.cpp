/*
 * Fills the shared edit page with what is particular to a discount: a decorative tag, a name card,
 * and a value card with a switch for the discount type. Typing goes from the fields to the
 * controller at once. Text comes back only when the controller's form revision moves on, while the
 * type switch follows the controller on each render. The base class decides when fields are added,
 * restyled and rendered.
 */
#include "features/toppings_discounts/presentation/screens/discount_edit_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "core/theme/app_theme_data.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"
#include "features/toppings_discounts/presentation/widgets/discount_type_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

namespace {

// The decorative tag on a tinted rounded panel.
QPixmap discountHeroPixmap()
{
    // The primary colour is used only with a contrast of at least 3 to 1 against the page
    // background; otherwise the tag takes the form ink and stays visible.
    const AppThemeData theme = AppThemeData::current();
    const QColor ink = contrastRatio(theme.colors().primary, kCataloguePageBackground) >= 3.0 ? theme.colors().primary
                                                                                             : catalogueFormInk();
    // 192 by 192 device pixels at a ratio of 2 make a 96 by 96 picture that stays sharp on dense
    // screens. The ratio is set before the painter starts, so the drawing below works in units of
    // 96: the 56 wide icon at 20 leaves 20 on each side.
    QPixmap pixmap(96 * 2, 96 * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = ink;
    tint.setAlphaF(0.12);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, 96, 96), theme.radius().xl * 1.5, theme.radius().xl * 1.5);
    p.fillPath(tile, tint);
    paintCatalogueCardIcon(p, CatalogueCardIcon::tag, ink, QRectF(20, 20, 56, 56));
    return pixmap;
}

// Designated initialisers must keep the order in which the struct declares its members.
// contentName is left out and stays empty, so build() gives the content widget no object name.
CatalogueEditLook discountEditLook()
{
    return {.prefix = QStringLiteral("discountEdit"), .deleteDialog = QStringLiteral("discountDeleteDialog"),
            .listRoute = QStringLiteral("/products/discounts"), .logName = QStringLiteral("discount editor"),
            .leading = CatalogueFormHeader::Leading::close, .action = CatalogueFormHeader::Action::outlined,
            .texts = {texts::close, texts::editDiscount, texts::deleteDiscountQuestion, texts::deleteDiscountText},
            .contentTop = 8};
}

}  // namespace

// The controller gets this screen as its view and as its QObject parent, which deletes it along
// with the screen. build() is called here, once the controller exists, and takes it twice: as the
// form state to watch and as the target of load, save and delete.
DiscountEditScreen::DiscountEditScreen(ProviderContainer& container, Router* router, QString discountId,
                                       QWidget* parent)
    : CatalogueEditScreen(container, router, discountEditLook(), parent),
      m_controller(new DiscountEditController(container, *this, std::move(discountId), this))
{
    build(m_controller, m_controller);
}

void DiscountEditScreen::addFields(QVBoxLayout* column, QWidget* content)
{
    m_hero = new QLabel(content);
    m_hero->setObjectName(QStringLiteral("discountEditHero"));
    m_hero->setAlignment(Qt::AlignCenter);
    column->addWidget(m_hero);
    m_nameCard = new CatalogueFormCard(QStringLiteral("discountEditNameCard"), content);
    m_name = new QLineEdit(m_nameCard);
    m_name->setObjectName(QStringLiteral("discountEditName"));
    m_nameCard->column()->addWidget(m_name);
    column->addWidget(m_nameCard);
    m_valueCard = new CatalogueFormCard(QStringLiteral("discountEditValueCard"), content);
    auto* valueRow = new QHBoxLayout;
    m_value = new QLineEdit(m_valueCard);
    m_value->setObjectName(QStringLiteral("discountEditValue"));
    m_value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_type = new DiscountTypeSwitch(QStringLiteral("discountEdit"), m_valueCard);
    valueRow->addWidget(m_value, 1);
    valueRow->addSpacing(8);
    valueRow->addWidget(m_type);
    m_valueCard->column()->addLayout(valueRow);
    column->addWidget(m_valueCard);

    // textChanged also fires when renderFields() sets the text, so a refill is echoed back to the
    // controller through the same setters.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setName(text); });
    connect(m_value, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->setValueText(text); });
    // Enter clicks the real save button instead of calling the controller, so it takes the same
    // path as the mouse and does nothing while the button is disabled.
    connect(m_name, &QLineEdit::returnPressed, saveButton(), &QPushButton::click);
    connect(m_value, &QLineEdit::returnPressed, saveButton(), &QPushButton::click);
    connect(m_type, &DiscountTypeSwitch::toggledByUser, this, [this](bool percent) { m_controller->toggleType(percent); });
}

void DiscountEditScreen::restyleFields()
{
    m_nameCard->restyle();
    m_valueCard->restyle();
    m_type->restyle();
    // The picture has its colour and corner radius painted in, so it must be drawn anew when the
    // theme changes.
    m_hero->setPixmap(discountHeroPixmap());
}

void DiscountEditScreen::renderFields(const AppLocalizations& t)
{
    m_name->setPlaceholderText(t(texts::discountName));
    m_value->setPlaceholderText(t(texts::value));
    m_type->setTexts(t(texts::currencyChip), t(texts::discountType));
    // Setting the text on each render would throw the cursor to the end while the user types. With
    // 1 filled and the controller at 2, the fields are written once; the next render finds 2 on
    // both sides and leaves them alone. The revision is stored first, so signals raised by
    // setText() already find it up to date.
    if (m_filledRevision != m_controller->formRevision()) {
        m_filledRevision = m_controller->formRevision();
        m_name->setText(m_controller->name());
        m_value->setText(m_controller->valueText());
    }
    // Stays outside the revision check, so a change of type shows up without the text fields being
    // refilled.
    m_type->setPercent(m_controller->isPercent());
}

void DiscountEditScreen::renderFailure(const AppLocalizations& t, bool session)
{
    // A missing session has a fixed text asking for sign-in and a store; a failed load shows the
    // controller's own error text.
    failureView()->setMessage(session ? t(texts::signInAndPickStore) : m_controller->errorText());
}

}  // namespace brix
