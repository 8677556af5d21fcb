/*
 * Builds the shared parts of the staff forms: a labelled text field, a rounded card, a scrolling
 * column and a body that shows one of three pages. Tiles can go into a card through rows(), cards
 * into staffFormColumn(), and the resulting scroll area into StaffStateStack as its content. The
 * tile and the stack restyle themselves when ActiveTheme reports a change. Object names are built
 * from the name or prefix given, and the tile's style sheet depends on the field's name.
 */
#include "features/settings/presentation/staff/staff_widgets.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brix {

// ---- Field rows -------------------------------------------------------------------------

StaffFieldTile::StaffFieldTile(const QString& name, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_field(new QLineEdit(this))
{
    // A name of "phone" gives "phoneRow", "phoneLabel" and "phoneField". applyTheme() uses the
    // last as a style sheet selector, so the names are set before it runs.
    setObjectName(name + QStringLiteral("Row"));
    m_label->setObjectName(name + QStringLiteral("Label"));
    m_label->setWordWrap(true);
    m_field->setObjectName(name + QStringLiteral("Field"));
    m_field->setFrame(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 6);
    column->setSpacing(2);
    column->addWidget(m_label);
    column->addWidget(m_field);
    // Focus events go to the line edit, not to this tile, yet the tile paints the focus line; the
    // filter tells it when to repaint.
    m_field->installEventFilter(this);
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
}

void StaffFieldTile::setLabel(const QString& text)
{
    m_label->setText(text);
}

void StaffFieldTile::setReadOnly(bool readOnly)
{
    // An unchanged state returns early and saves setting the style sheet again.
    if (m_field->isReadOnly() == readOnly)
        return;
    m_field->setReadOnly(readOnly);
    // A read-only field is skipped by Tab.
    m_field->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    // The text colour depends on the read-only state, so it has to be chosen again.
    applyTheme();
}

void StaffFieldTile::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(m_label, theme.typo().labelMedium.withColor(colors.textSecondary));
    m_field->setFont(QtThemeStyle::font(theme.typo().bodyLarge, font()));
    const QColor text = m_field->isReadOnly() ? colors.textSecondary : colors.text;
    // The id selector keeps the rule to this one field, and naming focus and hover beside the
    // plain state gives all three the same look.
    m_field->setStyleSheet(QStringLiteral("QLineEdit#%1, QLineEdit#%1:focus, QLineEdit#%1:hover { background: transparent; "
                                          "color: %2; border: none; padding: 0; min-height: 32px; "
                                          "lineedit-password-character: 8226; }")
                               .arg(m_field->objectName(), QtThemeStyle::css(text)));
    update();
}

void StaffFieldTile::paintEvent(QPaintEvent*)
{
    // A thin primary line under the field shows where typing goes.
    if (m_field->hasFocus() && !m_field->isReadOnly()) {
        QPainter p(this);
        const QRect f = m_field->geometry();
        // QRect::bottom() is the last pixel row inside the field: with top 30 and height 32 it is
        // 61, so the line fills rows 63 and 64. The column's 6 px bottom margin leaves that space
        // free.
        p.fillRect(QRect(f.left(), f.bottom() + 2, f.width(), 2), SettingsColors::current().primary);
    }
}

bool StaffFieldTile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed; passing on the base result lets the field handle it as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- Cards ------------------------------------------------------------------------------

StaffCard::StaffCard(const QString& name, QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this))
{
    setObjectName(name);
    // No side margins: rows reach the card's edges, and a StaffFieldTile brings its own 16 px.
    m_rows->setContentsMargins(0, 4, 0, 4);
    m_rows->setSpacing(0);
}

void StaffCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    // The colour is looked up at each paint, so the card keeps none.
    p.fillPath(path, SettingsColors::current().card);
}

// ---- Form column ---------------------------------------------------------------------

QWidget* staffFormColumn(const QString& name, QList<QWidget*> blocks, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget() below takes ownership; the blocks become its
    // children through the layout.
    auto* column = new QWidget;
    column->setObjectName(name + QStringLiteral("Column"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(16);
    for (QWidget* block : blocks)
        layout->addWidget(block);
    // Takes up the spare height, so a short form keeps its blocks at the top.
    layout->addStretch(1);
    scroll->setWidget(column);
    // setWidget turns filling on; the page's grey shows between the cards.
    column->setAutoFillBackground(false);
    return scroll;
}

// ---- Body -------------------------------------------------------------------------------

StaffStateStack::StaffStateStack(const QString& prefix, QWidget* content, QWidget* parent)
    : QStackedWidget(parent), m_content(content)
{
    setObjectName(prefix + QStringLiteral("Body"));
    m_progress = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(m_progress);
    auto* ring = new ProgressRing(32, 3, m_progress);
    ring->setObjectName(prefix + QStringLiteral("Progress"));
    ring->setColor(SettingsColors::current().primary);
    progressLayout->addWidget(ring, 0, Qt::AlignCenter);

    m_errorPage = new QWidget(this);
    auto* errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    errorLayout->setSpacing(8);
    m_errorTitle = new QLabel(m_errorPage);
    m_errorTitle->setObjectName(prefix + QStringLiteral("ErrorTitle"));
    m_errorTitle->setAlignment(Qt::AlignCenter);
    m_errorTitle->setWordWrap(true);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(prefix + QStringLiteral("ErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry = new QPushButton(m_errorPage);
    m_retry->setObjectName(prefix + QStringLiteral("RetryButton"));
    m_retry->setProperty("variant", QStringLiteral("primary"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &StaffStateStack::retryClicked);
    errorLayout->addStretch(1);
    errorLayout->addWidget(m_errorTitle);
    errorLayout->addWidget(m_errorText);
    errorLayout->addSpacing(8);
    errorLayout->addWidget(m_retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);

    // The first page added becomes the current one, so a new stack shows the progress ring until
    // told otherwise.
    addWidget(m_progress);
    addWidget(m_errorPage);
    addWidget(m_content);
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
}

void StaffStateStack::applyTheme()
{
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    TextStyle title = theme.typo().titleMedium.withColor(colors.text);
    applyTextStyle(m_errorTitle, title);
    // Taken after applyTextStyle() so that the heavier weight is laid over the theme's font rather
    // than replaced by it.
    QFont bold = m_errorTitle->font();
    bold.setWeight(QFont::DemiBold);
    m_errorTitle->setFont(bold);
    applyTextStyle(m_errorText, theme.typo().bodyMedium.withColor(colors.textSecondary));
    if (auto* ring = m_progress->findChild<ProgressRing*>())
        ring->setColor(colors.primary);
}

void StaffStateStack::setTexts(const QString& errorTitle, const QString& retry)
{
    m_errorTitle->setText(errorTitle);
    m_retry->setText(retry);
}

void StaffStateStack::showProgress()
{
    setCurrentWidget(m_progress);
}

void StaffStateStack::showError(const QString& text)
{
    // The failure text stays on its label after the stack moves on, until the next showError().
    m_errorText->setText(text);
    setCurrentWidget(m_errorPage);
}

void StaffStateStack::showContent()
{
    setCurrentWidget(m_content);
}

bool StaffStateStack::showsError() const
{
    return currentWidget() == m_errorPage;
}

QString StaffStateStack::errorText() const
{
    // Without the check, a failure left over from an earlier load would be returned while the
    // content is showing.
    return showsError() ? m_errorText->text() : QString();
}

}  // namespace brix
