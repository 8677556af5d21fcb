/*
 * Builds the top bar of an account page and switches its save button between text and progress
 * ring. Clicks are only passed on as backClicked and saveClicked; the owner does the work and
 * reports it through setSaving(). The button text is kept in a field because the button itself is
 * blank while saving. Two helpers for account pages, a route push and a divider line, live here
 * too.
 */
#include "features/settings/presentation/widgets/account_page_header.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "core/theme/app_theme_data.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace brix {

AccountPageHeader::AccountPageHeader(const QString& prefix, QWidget* parent) : QFrame(parent)
{
    setObjectName(prefix + QStringLiteral("Header"));
    setFixedHeight(48);
    setAttribute(Qt::WA_StyledBackground);
    const AppColors c = AppThemeData::current().colors();
    // The object name in the selector keeps this background off the child widgets, so the name
    // must be set first.
    setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(objectName(), c.surface.name()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 12, 0);
    row->setSpacing(8);
    m_back = new QToolButton(this);
    m_back->setObjectName(prefix + QStringLiteral("BackButton"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    m_back->setIcon(GlyphIcon::icon(Glyph::arrowBack, c.textPrimary, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, &AccountPageHeader::backClicked);

    m_title = new QLabel(this);
    m_title->setObjectName(prefix + QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);

    m_save = new QPushButton(this);
    m_save->setObjectName(prefix + QStringLiteral("SaveButton"));
    m_save->setProperty("variant", QStringLiteral("outline"));
    m_save->setCursor(Qt::PointingHandCursor);
    // Keeps the button from collapsing when its text gives way to the 16-pixel ring.
    m_save->setMinimumWidth(72);
    auto* saveRow = new QHBoxLayout(m_save);
    saveRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing(16, 2, m_save);
    m_ring->setObjectName(prefix + QStringLiteral("SaveProgress"));
    m_ring->setColor(c.primary);
    m_ring->hide();
    saveRow->addWidget(m_ring, 0, Qt::AlignCenter);
    connect(m_save, &QPushButton::clicked, this, &AccountPageHeader::saveClicked);

    row->addWidget(m_back);
    // The title takes the spare width, which pushes the save button to the right edge.
    row->addWidget(m_title, 1);
    row->addWidget(m_save);
}

void AccountPageHeader::setTexts(const QString& title, const QString& backTooltip, const QString& saveText)
{
    m_title->setText(title);
    m_back->setToolTip(backTooltip);
    m_saveText = saveText;
    // While the ring shows, the new text is only stored; setSaving(false) puts it on the button
    // later.
    if (!m_ring->isVisible())
        m_save->setText(saveText);
}

// The location is taken by value so that the coroutine owns its copy while suspended. A null
// router ends the task at once.
QCoro::Task<> pushAccountPage(Router* router, QString location)
{
    if (!router)
        co_return;
    auto pushing = router->push(std::move(location));
    co_await pushing;
}

QFrame* accountPageDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0; border: none;"));
    return line;
}

// Disabling the button also stops a second click from emitting saveClicked during a save.
void AccountPageHeader::setSaving(bool saving)
{
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QString() : m_saveText);
    m_ring->setVisible(saving);
}

}  // namespace brix
