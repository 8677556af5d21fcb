/*
 * Lets the user choose between a percentage and a currency amount with a toggle between two
 * labels. The toggle's checked state is the only record of the choice: checked means percent. Both
 * user clicks and setPercent end in restyle, which marks the active label.
 */
#include "features/toppings_discounts/presentation/widgets/discount_type_switch.h"

#include "common_widgets/toggle_switch.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace brix {

DiscountTypeSwitch::DiscountTypeSwitch(const QString& prefix, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_percent = new QLabel(QStringLiteral("%"), this);
    m_percent->setObjectName(prefix + QStringLiteral("PercentLabel"));
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(prefix + QStringLiteral("Type"));
    m_switch->setCheckable(true);
    m_switch->setFocusPolicy(Qt::StrongFocus);
    m_currency = new QLabel(this);
    m_currency->setObjectName(prefix + QStringLiteral("CurrencyLabel"));
    row->addWidget(m_percent);
    row->addWidget(m_switch);
    row->addWidget(m_currency);
    // Listening to clicks keeps changes made through setPercent from being reported as the user's.
    // The labels are restyled first, so receivers see them already up to date.
    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool on) {
        restyle();
        emit toggledByUser(on);
    });
    restyle();
}

void DiscountTypeSwitch::setPercent(bool percent)
{
    if (m_switch->isChecked() != percent)
        m_switch->setChecked(percent);
    // Runs even when the value is unchanged, so a repeated call also picks up the current theme.
    restyle();
}

void DiscountTypeSwitch::setTexts(const QString& currency, const QString& accessibleName)
{
    m_currency->setText(currency);
    m_switch->setAccessibleName(accessibleName);
    m_switch->setToolTip(accessibleName);
}

void DiscountTypeSwitch::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_switch->setActiveColor(colors.primary);
    const bool percent = m_switch->isChecked();
    for (QLabel* label : {m_percent, m_currency}) {
        // True for the label on the chosen side. When checked, the percent label gives true ==
        // true and is active; when unchecked, the currency label gives false == false and is
        // active.
        const bool active = (label == m_percent) == percent;
        QFont font = QtThemeStyle::font(theme.typo().bodyLarge);
        font.setWeight(active ? QFont::Bold : QFont::Normal);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(active ? colors.primary : colors.textSecondary)));
    }
}

}  // namespace brix
