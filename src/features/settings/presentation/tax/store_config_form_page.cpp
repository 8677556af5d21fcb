/*
 * Builds a themed settings form out of a switch card, optional extra rows and a Save button, and
 * reports switch, save and back clicks as signals without storing anything itself. The constructor
 * creates the widgets for both the phone and the wide layout once; pickLayout then shows one
 * header and adjusts margins, corners and button placement whenever the page is resized or shown.
 * The phone flag it sets is also what the painting code reads to choose the background. Colours
 * and fonts are applied separately, at construction and again on each theme change.
 */
#include "features/settings/presentation/tax/store_config_form_page.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/widgets/settings_page_header.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

// The card of the form: the card colour with rounded corners (square on phones).
class StoreConfigCard : public QWidget {
public:
    using QWidget::QWidget;
    void setRounded(bool rounded)
    {
        // A radius of 0 turns the rounded path into a plain rectangle, so painting needs no
        // separate phone case.
        m_radius = rounded ? 12 : 0;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Only the path is filled, so outside the rounded corners the background behind the card
        // stays visible.
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, SettingsColors::current().card);
    }

private:
    int m_radius = 12;
};

}  // namespace

// Takes over the given control: it becomes a child of the row and is destroyed with it. The
// label's object name is derived from the row's, so a row named "rate" has a label named
// "rateLabel".
StoreConfigFormRow::StoreConfigFormRow(const QString& name, QWidget* control, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_control(control)
{
    setObjectName(name);
    m_label->setObjectName(name + QStringLiteral("Label"));
    m_label->setWordWrap(true);
    // The fixed width makes the labels of stacked rows wrap at the same place, whatever their text
    // or the size of their control.
    m_label->setFixedWidth(160);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width between label and control, which keeps the control at
    // the right edge.
    row->addStretch(1);
    control->setParent(this);
    row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
    applyTheme();
    // Passing this as the context object ends the connection when the row is destroyed, so a later
    // theme change cannot call into a dead row.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
}

void StoreConfigFormRow::setLabel(const QString& label)
{
    m_label->setText(label);
}

void StoreConfigFormRow::applyTheme()
{
    // The row's own font is the base for the theme style; the medium weight is set afterwards
    // because the style would otherwise decide it.
    QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyMedium, this->font());
    font.setWeight(QFont::Medium);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(SettingsColors::current().text)));
}

void StoreConfigFormRow::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().card);
}

StoreConfigFormPage::StoreConfigFormPage(const QString& prefix, QWidget* parent) : QWidget(parent)
{
    setObjectName(prefix + QStringLiteral("FormPage"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new SettingsPageHeader(prefix, column);
    // Both headers forward to the same signal, so listeners need not know which of them is
    // showing.
    connect(m_bar, &SettingsPageHeader::backClicked, this, &StoreConfigFormPage::backClicked);
    layout->addWidget(m_bar);

    m_wide = new QWidget(column);
    m_wide->setObjectName(prefix + QStringLiteral("WideHeader"));
    auto* wideRow = new QHBoxLayout(m_wide);
    wideRow->setContentsMargins(20, 20, 20, 8);
    wideRow->setSpacing(8);
    m_wideBack = new QToolButton(m_wide);
    m_wideBack->setObjectName(prefix + QStringLiteral("WideBackButton"));
    m_wideBack->setAutoRaise(true);
    m_wideBack->setFixedSize(40, 40);
    m_wideBack->setIconSize(QSize(22, 22));
    m_wideBack->setCursor(Qt::PointingHandCursor);
    connect(m_wideBack, &QToolButton::clicked, this, &StoreConfigFormPage::backClicked);
    m_wideTitle = new QLabel(m_wide);
    m_wideTitle->setObjectName(prefix + QStringLiteral("WideTitle"));
    m_wideTitle->setWordWrap(true);
    wideRow->addWidget(m_wideBack);
    wideRow->addWidget(m_wideTitle, 1);
    layout->addWidget(m_wide);

    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    // The body follows the width of the viewport, which is why the horizontal scroll bar can stay
    // off and long descriptions wrap instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setSpacing(0);

    auto* card = new StoreConfigCard(m_body);
    m_card = card;
    m_card->setObjectName(prefix + QStringLiteral("Card"));
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    // Rows touch each other without a gap; their inner padding comes from their own margins, and
    // addRow puts a divider between them.
    m_rows->setSpacing(0);
    auto* switchRow = new QWidget(m_card);
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(16, 14, 16, 14);
    switchLayout->setSpacing(12);
    m_description = new QLabel(switchRow);
    m_description->setObjectName(prefix + QStringLiteral("Description"));
    m_description->setWordWrap(true);
    m_switch = new ToggleSwitch(switchRow);
    m_switch->setObjectName(prefix + QStringLiteral("Switch"));
    m_switch->setCheckable(true);
    m_switch->setFocusPolicy(Qt::StrongFocus);
    // The clicked signal comes from the user's action and not from setChecked, so setSwitchValue
    // can update the switch without a switchToggled coming back. By the time it fires the switch
    // already holds its new state.
    connect(m_switch, &ToggleSwitch::clicked, this, [this] { emit switchToggled(m_switch->isChecked()); });
    switchLayout->addWidget(m_description, 1);
    switchLayout->addWidget(m_switch, 0, Qt::AlignVCenter);
    m_rows->addWidget(switchRow);
    m_bodyLayout->addWidget(m_card);
    m_bodyLayout->addSpacing(20);

    m_buttonRow = new QWidget(m_body);
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_save = new QPushButton(m_buttonRow);
    m_save->setObjectName(prefix + QStringLiteral("SaveButton"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(44);
    // The button gets a layout of its own so that the ring sits centred where the text normally
    // is.
    auto* saveRow = new QHBoxLayout(m_save);
    saveRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(20, 2, m_save);
    m_ring->setObjectName(prefix + QStringLiteral("SaveProgress"));
    m_ring->hide();
    saveRow->addWidget(m_ring, 0, Qt::AlignCenter);
    connect(m_save, &QPushButton::clicked, this, &StoreConfigFormPage::saveClicked);
    // The item order matters: pickLayout addresses the two stretches by index, 0 before the button
    // and 2 after it.
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addStretch(0);
    m_bodyLayout->addWidget(m_buttonRow);
    m_bodyLayout->addStretch(1);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The frame is given a function rather than a colour, so the current value of m_phone is used
    // each time it asks.
    outer->addWidget(new SettingsPageFrame(
        column, [this](const SettingsColors& c) { return m_phone ? c.card : c.page; }, this));

    // Needs the children created above, since it sets colours and fonts on them directly.
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
    pickLayout();
}

void StoreConfigFormPage::setTexts(const QString& title, const QString& description, const QString& saveText,
                                   const QString& backTooltip)
{
    m_bar->setTexts(title, backTooltip);
    m_wideTitle->setText(title);
    m_wideBack->setToolTip(backTooltip);
    m_description->setText(description);
    // Kept apart from the button because setSaving blanks the button's text and needs the label
    // again afterwards. New texts arriving while the ring is visible are only remembered here, so
    // they don't appear on top of it.
    m_saveText = saveText;
    if (!m_ring->isVisible())
        m_save->setText(saveText);
}

void StoreConfigFormPage::setSwitchValue(bool on)
{
    m_switch->setChecked(on);
}

// Swaps the button's text for the ring and back. The disabled button sends no saveClicked, so a
// second click during a save has no effect.
void StoreConfigFormPage::setSaving(bool saving)
{
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QString() : m_saveText);
    m_ring->setVisible(saving);
}

// Appends the row below those already there and makes the card its owner. The switch row comes
// first, so a divider always has a row above it: two calls give switch, divider, row, divider,
// row.
void StoreConfigFormPage::addRow(StoreConfigFormRow* row)
{
    m_rows->addWidget(new SettingsDivider(m_card));
    row->setParent(m_card);
    m_rows->addWidget(row);
}

void StoreConfigFormPage::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    m_wideBack->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.text, 22));
    QFont title = QtThemeStyle::font(typo.headlineSmall, font());
    title.setWeight(QFont::Bold);
    m_wideTitle->setFont(title);
    // The application's style sheet would otherwise give the title the body size.
    const int titlePixels = title.pixelSize() > 0 ? title.pixelSize() : QFontInfo(title).pixelSize();
    m_wideTitle->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                                   .arg(QtThemeStyle::css(colors.text))
                                   .arg(titlePixels));
    m_description->setFont(QtThemeStyle::font(typo.bodyMedium, font()));
    m_description->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    m_switch->setActiveColor(colors.primary);
    m_ring->setColor(colors.onPrimary);
    update();
}

void StoreConfigFormPage::pickLayout()
{
    // Set first, because the rest of this method and the background painting depend on it.
    m_phone = SettingsViewport::of(this) == SettingsDeviceType::mobile;
    m_bar->setVisible(m_phone);
    m_wide->setVisible(!m_phone);
    // Phones get margins of 0, 0, 0, 24 so the card runs edge to edge; elsewhere they are 20, 12,
    // 20, 24.
    m_bodyLayout->setContentsMargins(m_phone ? 0 : 20, m_phone ? 0 : 12, m_phone ? 0 : 20, 24);
    // The cast holds because the constructor only ever stores a StoreConfigCard in m_card; the
    // header knows it as a plain QWidget since the class is local to this file.
    static_cast<StoreConfigCard*>(m_card)->setRounded(!m_phone);
    m_save->setMinimumWidth(m_phone ? 200 : 140);
    // Centred on phones, at the right elsewhere.
    auto* buttons = static_cast<QHBoxLayout*>(m_buttonRow->layout());
    // Stretches of 1 and 1 share the spare width equally and centre the button; 1 and 0 give it
    // all to the left side and push the button right.
    buttons->setStretch(0, 1);
    buttons->setStretch(2, m_phone ? 1 : 0);
    update();
}

void StoreConfigFormPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pickLayout();
}

void StoreConfigFormPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page may have been placed in another window since the constructor chose a layout, so the
    // choice is made again here.
    pickLayout();
}

void StoreConfigFormPage::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter(this).fillRect(rect(), m_phone ? colors.card : colors.page);
}

}  // namespace brix
