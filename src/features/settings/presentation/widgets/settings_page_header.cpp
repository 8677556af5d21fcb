/*
 * Paints the bar of a settings page and places its back button and title by hand, as a plain row
 * layout would centre the title only in the space beside the button. A click on the arrow is
 * passed on as backClicked(), and the owner decides what going back means. Background and line
 * colours are read at each paint, while applyTheme() renews the icon and the title font and then
 * asks for a repaint. SettingsDivider is the same kind of line as a widget of its own.
 */
#include "features/settings/presentation/widgets/settings_page_header.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"

#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace brix {

SettingsPageHeader::SettingsPageHeader(const QString& prefix, QWidget* parent)
    : QWidget(parent), m_back(new QToolButton(this)), m_title(new QLabel(this))
{
    setObjectName(prefix + QStringLiteral("Header"));
    setFixedHeight(48);
    m_back->setObjectName(prefix + QStringLiteral("BackButton"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, &SettingsPageHeader::backClicked);
    m_title->setObjectName(prefix + QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Siblings stack in creation order and the title was created second, so the button is raised
    // to stay above it.
    m_back->raise();
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
}

void SettingsPageHeader::setTexts(const QString& title, const QString& backTooltip)
{
    m_title->setText(title);
    m_back->setToolTip(backTooltip);
}

QString SettingsPageHeader::title() const
{
    return m_title->text();
}

void SettingsPageHeader::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.text, 22));
    QFont font = QtThemeStyle::font(AppThemeData::current().typo().titleMedium, this->font());
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    // The bar's own background is painted from the current colours, so it needs a repaint besides
    // the new icon and font.
    update();
}

void SettingsPageHeader::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.fillRect(rect(), colors.card);
    p.fillRect(QRect(0, height() - 1, width(), 1), colors.divider);
}

void SettingsPageHeader::resizeEvent(QResizeEvent*)
{
    m_back->move(4, (height() - m_back->height()) / 2);
    // Centred over the whole width, kept clear of the back button on both sides.
    const int side = m_back->x() + m_back->width() + 4;
    // `side` is 4 + 40 + 4 = 48, so a bar 360 px wide gives a title of 264 px from 48 to 312,
    // centred on 180. Below 96 px the width would turn negative and is held at 0. One pixel less
    // in height leaves the divider line uncovered.
    m_title->setGeometry(side, 0, std::max(0, width() - 2 * side), height() - 1);
}

SettingsDivider::SettingsDivider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsDivider::paintEvent(QPaintEvent*)
{
    // The temporary painter ends with this statement, as it must before paintEvent() returns.
    QPainter(this).fillRect(rect(), SettingsColors::current().divider);
}

}  // namespace brix
