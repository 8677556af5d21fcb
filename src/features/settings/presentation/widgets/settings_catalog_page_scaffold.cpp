/*
 * Builds the shell of a settings page with two alternative headers above one body, and a tappable
 * row for settings lists. Both headers are created once and share the title, the tooltip and the
 * back callback; after that pickHeader() only switches their visibility. It runs at the end of
 * construction and again after every setTexts(), resize and show, so the choice follows the title
 * and the device type. A theme change restyles the wide header here, while the bar looks after its
 * own colours.
 */
#include "features/settings/presentation/widgets/settings_catalog_page_scaffold.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/widgets/settings_page_header.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

// `back` is copied into the click handlers of both headers and called without a check, so it must
// hold a function: calling an empty std::function throws. `body` must not be null; adding it to
// the layout makes `column` its parent.
SettingsCatalogPageScaffold::SettingsCatalogPageScaffold(const QString& prefix, QWidget* body,
                                                         std::function<void()> back, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(prefix + QStringLiteral("Scaffold"));
    // `column` starts without a parent and is handed to SettingsPageFrame further down, once it is
    // filled.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new SettingsPageHeader(prefix, column);
    connect(m_bar, &SettingsPageHeader::backClicked, this, [back] { back(); });
    layout->addWidget(m_bar);

    m_wide = new QWidget(column);
    m_wide->setObjectName(prefix + QStringLiteral("WideHeader"));
    auto* row = new QHBoxLayout(m_wide);
    row->setContentsMargins(4, 8, 4, 12);
    row->setSpacing(8);
    m_wideBack = new QToolButton(m_wide);
    m_wideBack->setObjectName(prefix + QStringLiteral("WideBackButton"));
    m_wideBack->setAutoRaise(true);
    m_wideBack->setFixedSize(40, 40);
    m_wideBack->setIconSize(QSize(22, 22));
    m_wideBack->setCursor(Qt::PointingHandCursor);
    connect(m_wideBack, &QToolButton::clicked, this, [back] { back(); });
    m_wideTitle = new QLabel(m_wide);
    m_wideTitle->setObjectName(prefix + QStringLiteral("WideTitle"));
    m_wideTitle->setWordWrap(true);
    row->addWidget(m_wideBack);
    row->addWidget(m_wideTitle, 1);
    layout->addWidget(m_wide);
    // Only the body has a stretch factor, so it takes the height the visible header leaves.
    layout->addWidget(body, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SettingsPageFrame(column, [](const SettingsColors& c) { return c.page; }, this));

    auto theme = [this] {
        const SettingsColors colors = SettingsColors::current();
        m_wideBack->setIcon(GlyphIcon::icon(Glyph::arrowBack, colors.text, 22));
        QFont font = QtThemeStyle::font(AppThemeData::current().typo().headlineSmall, this->font());
        font.setWeight(QFont::Bold);
        m_wideTitle->setFont(font);
    };
    // Called once by hand because the signal only reports later changes. `this` is the context
    // object of the connection, so the lambda is dropped with the page.
    theme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, theme);
    // m_title is still empty here, so both headers stay hidden until setTexts() brings a title.
    pickHeader();
}

void SettingsCatalogPageScaffold::setTexts(const QString& title, const QString& backTooltip)
{
    // Trimming comes first, so a title made only of spaces counts as empty in pickHeader() and
    // hides both headers.
    m_title = title.trimmed();
    m_bar->setTexts(m_title, backTooltip);
    m_wideTitle->setText(m_title);
    m_wideBack->setToolTip(backTooltip);
    pickHeader();
}

void SettingsCatalogPageScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pickHeader();
}

void SettingsCatalogPageScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    pickHeader();
}

void SettingsCatalogPageScaffold::pickHeader()
{
    const bool phone = SettingsViewport::of(this) == SettingsDeviceType::mobile;
    // The two conditions exclude each other, so at most one header shows. With the title "Tables"
    // a mobile viewport gives bar true and wide false, any other device type gives the reverse,
    // and an empty title makes both false.
    m_bar->setVisible(!m_title.isEmpty() && phone);
    m_wide->setVisible(!m_title.isEmpty() && !phone);
}

SettingsLinkRow::SettingsLinkRow(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize SettingsLinkRow::sizeHint() const
{
    const QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyLarge, this->font());
    // 52 px is the least height; larger fonts grow the row. A font 20 px high gives max(52, 48) =
    // 52, one 30 px high gives 58.
    return {240, std::max(52, QFontMetrics(font).height() + 28)};
}

void SettingsLinkRow::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), isDown() ? colors.selectedCard : colors.card);
    if (hasFocus())
        p.fillRect(QRect(0, 0, 3, height()), colors.primary);
    const QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyLarge, this->font());
    p.setFont(font);
    p.setPen(colors.text);
    // The right inset of 48 px keeps wrapped text off the chevron. In a row 300 px wide the text
    // runs from 16 to 252 and the chevron from 260 to 280.
    p.drawText(rect().adjusted(16, 0, -48, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    GlyphIcon::paint(p, Glyph::chevronRight, colors.textSecondary, QRectF(width() - 40, height() / 2.0 - 10, 20, 20));
}

void SettingsLinkRow::keyPressEvent(QKeyEvent* event)
{
    // Enter and Return click on key down. Other keys, Space among them, go to the base class,
    // which presses on key down and clicks on release.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace brix
