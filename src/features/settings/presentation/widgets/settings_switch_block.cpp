/*
 * Shows one on/off setting as a title, an optional subtitle and a switch. State runs two ways: the
 * owner writes it with setChecked(), and a click on the switch reports the new value through
 * toggled(). The block stores no copy of the value; the switch holds it. Fonts and colours are
 * applied at construction and again whenever the theme changes.
 */
#include "features/settings/presentation/widgets/settings_switch_block.h"

#include "common_widgets/toggle_switch.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brix {

SettingsSwitchBlock::SettingsSwitchBlock(const QString& prefix, bool withSubtitle, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_switch(new ToggleSwitch(this))
{
    setObjectName(prefix + QStringLiteral("Block"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title->setObjectName(prefix + QStringLiteral("Title"));
    m_title->setWordWrap(true);
    texts->addWidget(m_title);
    // Without a subtitle the label is never created and m_subtitle stays null, which is why
    // setTexts() and applyTheme() test it first.
    if (withSubtitle) {
        m_subtitle = new QLabel(this);
        m_subtitle->setObjectName(prefix + QStringLiteral("Subtitle"));
        m_subtitle->setWordWrap(true);
        texts->addWidget(m_subtitle);
    }
    row->addLayout(texts, 1);
    m_switch->setObjectName(prefix + QStringLiteral("Switch"));
    m_switch->setCheckable(true);
    m_switch->setFocusPolicy(Qt::StrongFocus);
    // Listens to clicked, which setChecked() does not emit, so writing a stored value into the
    // switch is not reported back as a user's change. By then the switch has already flipped, and
    // isChecked() gives the new state.
    connect(m_switch, &ToggleSwitch::clicked, this, [this] { emit toggled(m_switch->isChecked()); });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
}

// In a block built without a subtitle the second text is ignored.
void SettingsSwitchBlock::setTexts(const QString& title, const QString& subtitle)
{
    m_title->setText(title);
    if (m_subtitle)
        m_subtitle->setText(subtitle);
}

void SettingsSwitchBlock::setChecked(bool checked)
{
    m_switch->setChecked(checked);
}

// The labels and the switch keep the colours they were given, so these must be set again after a
// theme change; the card background is read at paint time and needs only the update().
void SettingsSwitchBlock::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    m_title->setFont(QtThemeStyle::font(typo.bodyLarge, font()));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
    if (m_subtitle) {
        m_subtitle->setFont(QtThemeStyle::font(typo.bodySmall, font()));
        m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    }
    m_switch->setActiveColor(colors.primary);
    update();
}

void SettingsSwitchBlock::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().card);
}

}  // namespace brix
