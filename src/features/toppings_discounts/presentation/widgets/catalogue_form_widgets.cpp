/*
 * Provides the building blocks of the topping and discount forms: the header bar, cards, section
 * labels, the applied-products row, the editable option rows and the deletion question. Texts come
 * in through setTexts, while clicks and edits go out as signals or straight to the form
 * controller. Theme colours are written into style sheets and icons as fixed values, so the
 * restyle functions have to run again after a theme change. Object names are built from the
 * caller's prefix, and the option rows find their own fields by them.
 */
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/progress_ring.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/toppings_discounts/presentation/toppings_discounts_texts.h"
#include "platform/async/completion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = toppings_discounts_texts;

// Text colour for what stands directly on the page's fixed grey. The theme's own text colour is
// meant for its surfaces and may not read there.
QColor catalogueFormInk()
{
    return catalogueInkOn(kCataloguePageBackground, AppThemeData::current().colors());
}

// ---- Header -------------------------------------------------------------------------------

CatalogueFormHeader::CatalogueFormHeader(const QString& prefix, Leading leading, Action action, QWidget* parent)
    : QWidget(parent), m_leadingKind(leading)
{
    setObjectName(prefix + QStringLiteral("Header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(8);
    // Both kinds of button are kept in the same member, so the rest of the class treats them
    // alike; only the label and the icon depend on the kind.
    if (leading == Leading::text) {
        auto* button = new QPushButton(this);
        button->setProperty("variant", QStringLiteral("text"));
        m_leading = button;
    } else {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        button->setFixedSize(40, 40);
        m_leading = button;
    }
    m_leading->setObjectName(prefix + QStringLiteral("Back"));
    m_leading->setCursor(Qt::PointingHandCursor);
    m_title = new QLabel(this);
    m_title->setObjectName(prefix + QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_action = new QPushButton(this);
    m_action->setObjectName(prefix + QStringLiteral("Save"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_outlined = action == Action::outlined;
    m_action->setProperty("variant", m_outlined ? QStringLiteral("outline") : QStringLiteral("text"));
    m_progress = new ProgressRing(16, 2, this);
    // Hidden until setBusy(true), when it appears between the title and the action.
    m_progress->hide();
    row->addWidget(m_leading);
    row->addWidget(m_title, 1);
    row->addWidget(m_progress);
    row->addWidget(m_action);
    connect(m_leading, &QAbstractButton::clicked, this, &CatalogueFormHeader::leadingClicked);
    connect(m_action, &QPushButton::clicked, this, &CatalogueFormHeader::actionClicked);
    restyle();
}

void CatalogueFormHeader::setTexts(const QString& leading, const QString& title, const QString& action)
{
    // An icon button has no room for words, so its label becomes the tooltip. The accessible name
    // is set for both kinds, since a screen reader cannot read the icon.
    if (m_leadingKind == Leading::text)
        m_leading->setText(leading);
    else
        m_leading->setToolTip(leading);
    m_leading->setAccessibleName(leading);
    m_title->setText(title);
    m_action->setText(action);
}

// While busy the action is disabled, which keeps a second click from starting the same work again.
// The leading button is disabled only when `disableLeading` is set as well; with busy true and
// `disableLeading` false the user can still leave.
void CatalogueFormHeader::setBusy(bool busy, bool disableLeading)
{
    m_progress->setVisible(busy);
    m_action->setEnabled(!busy);
    m_leading->setEnabled(!(busy && disableLeading));
}

// Says whether the header stands on a theme surface or on the page's grey. All colours depend on
// it, hence the immediate restyle.
void CatalogueFormHeader::setOnSurface(bool onSurface)
{
    m_onSurface = onSurface;
    restyle();
}

void CatalogueFormHeader::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    const QColor ink = m_onSurface ? theme.colors().textPrimary : catalogueFormInk();
    // The cast gives null for the text kind, which has no icon to redraw. The ink is painted into
    // the icon, so a new theme needs a new icon.
    if (auto* tool = qobject_cast<QToolButton*>(m_leading))
        tool->setIcon(GlyphIcon::icon(m_leadingKind == Leading::back ? Glyph::arrowBack : Glyph::close, ink, 22));
    QFont title = QtThemeStyle::font(theme.typo().titleMedium);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink)));
    m_progress->setColor(theme.colors().primary);
    // On the fixed grey the theme's accent may be too light (dark themes): the ink then.
    if (!m_onSurface) {
        // The accent is kept from a contrast of 3.0 upwards: at 3.2 the action shows the theme's
        // primary colour, at 2.4 it falls back to the ink.
        const QColor accent = contrastRatio(theme.colors().primary, kCataloguePageBackground) >= 3.0
                                  ? theme.colors().primary
                                  : ink;
        // The sheet's plain colour rule would also apply to a disabled button, so the disabled
        // state gets its own fainter colour; otherwise a busy header would look clickable.
        QColor disabled = accent;
        disabled.setAlphaF(0.45);
        const QString border = m_outlined ? QStringLiteral("border: 1px solid ") + QtThemeStyle::css(accent) + QLatin1Char(';')
                                          : QStringLiteral("border: none;");
        m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; %3 }"
                                               "QPushButton:disabled { color: %2; }")
                                    .arg(QtThemeStyle::css(accent), QtThemeStyle::css(disabled), border));
    } else {
        // An empty sheet removes colours left from an earlier restyle on the grey page, so the
        // look chosen by the "variant" property applies again.
        m_action->setStyleSheet(QString());
    }
}

// ---- Card ---------------------------------------------------------------------------------

CatalogueFormCard::CatalogueFormCard(const QString& name, QWidget* parent) : QFrame(parent)
{
    // The name has to be set before restyle(), which builds its style selector from it.
    setObjectName(name);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 10, 14, 10);
    m_column->setSpacing(8);
    restyle();
}

void CatalogueFormCard::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    // The selector names this one frame. QLabel is a QFrame too, so a rule for plain QFrame would
    // also draw a border around each label inside the card.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                      .arg(objectName(), QtThemeStyle::css(theme.colors().surface),
                           QtThemeStyle::css(theme.colors().border))
                      .arg(int(theme.radius().lg)));
}

// The colour is read once, at creation. After a theme change the owner has to make a new divider
// or set its style again.
QFrame* catalogueCardDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(QtThemeStyle::css(AppThemeData::current().colors().divider)));
    return line;
}

// Styled through the same function that later restyles it, so a new label and a refreshed one look
// alike.
QLabel* catalogueSectionLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    restyleCatalogueSectionLabel(label);
    return label;
}

// `onSurface` must match where the label stands: the theme's secondary text colour belongs on a
// card or sheet, the adapted one on the page's grey.
void restyleCatalogueSectionLabel(QLabel* label, bool onSurface)
{
    const AppThemeData theme = AppThemeData::current();
    QFont font = QtThemeStyle::font(theme.typo().labelMedium);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setContentsMargins(4, 8, 4, 0);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(QtThemeStyle::css(onSurface ? theme.colors().textSecondary
                                                       : catalogueSecondaryInkOn(kCataloguePageBackground, theme.colors()))));
}

// ---- Applied products ---------------------------------------------------------------------

AppliedProductsRow::AppliedProductsRow(const QString& name, QWidget* parent) : QPushButton(parent)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    m_label = new QLabel(this);
    m_count = new QLabel(this);
    m_count->setObjectName(name + QStringLiteral("Count"));
    m_chevron = new QLabel(this);
    // The labels lie on top of the button and would otherwise take the mouse for themselves; this
    // way clicks and hovering reach the button on its whole area.
    for (QLabel* label : {m_label, m_count, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setWordWrap(true);
    row->addWidget(m_label, 1);
    row->addWidget(m_count);
    row->addWidget(m_chevron);
    restyle();
}

void AppliedProductsRow::setTexts(const QString& label, const QString& count)
{
    m_label->setText(label);
    m_count->setText(count);
    // The button has no text of its own, so a screen reader gets both labels joined, such as
    // "Applied products: 3 products".
    setAccessibleName(label + QStringLiteral(": ") + count);
    // A push button takes its size from its own text, not from a layout inside it, so the height
    // for a wrapped label is set by hand: a layout 60 high gives 60, one 30 high stays at 44.
    setMinimumHeight(std::max(44, layout()->sizeHint().height()));
}

// Returns the text as shown, suffix included, and not a number.
QString AppliedProductsRow::countText() const
{
    return m_count->text();
}

void AppliedProductsRow::restyle()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    QColor hover = colors.primary;
    hover.setAlphaF(0.08);
    // Hover and keyboard focus share one tint of the primary colour at 8 percent. With the border
    // removed, that tint is what shows the focus.
    setStyleSheet(QStringLiteral("QPushButton#%1 { background: transparent; border: none; border-radius: %2px; }"
                                 "QPushButton#%1:hover, QPushButton#%1:focus { background: %3; }")
                      .arg(objectName())
                      .arg(int(theme.radius().md))
                      .arg(QtThemeStyle::css(hover)));
    m_label->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textPrimary)));
    m_count->setFont(QtThemeStyle::font(theme.typo().bodyMedium));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.textSecondary)));
    // The colour is part of the pixmap, so the chevron has to be drawn again for each theme.
    m_chevron->setPixmap(catalogueGlyphPixmap(CatalogueGlyph::chevronRight, colors.textSecondary, 18));
}

// ---- Option rows --------------------------------------------------------------------------

ToppingOptionRows::ToppingOptionRows(const QString& prefix, ToppingFormController& controller, QWidget* parent)
    : QWidget(parent), m_prefix(prefix), m_controller(controller)
{
    // The column starts empty. Rows are made only by rebuild(), and until it has run nameField()
    // and priceField() return null.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
}

// Throws away all rows and makes them anew from the controller's lines. A row's position is fixed
// in its object names and signal handlers, so after a line is added or removed the rows must be
// rebuilt; typing in a field does not need it.
void ToppingOptionRows::rebuild()
{
    // Deletion is put off to the event loop, because this may run inside the clicked signal of a
    // button in one of these rows, and deleting the sender at once would pull it away under its
    // own signal.
    for (QWidget* row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    const QList<ToppingOptionLine>& lines = m_controller.lines();
    for (int i = 0; i < lines.size(); ++i) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* name = new QLineEdit(lines.at(i).name, row);
        name->setObjectName(m_prefix + QStringLiteral("OptionName_%1").arg(i));
        name->setPlaceholderText(m_nameHint);
        auto* price = new QLineEdit(lines.at(i).price, row);
        price->setObjectName(m_prefix + QStringLiteral("OptionPrice_%1").arg(i));
        price->setPlaceholderText(m_priceHint);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Only a hint for on-screen keyboards. It does not check the input, so the controller
        // receives the price as it was typed.
        price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto* remove = new QToolButton(row);
        remove->setObjectName(m_prefix + QStringLiteral("OptionRemove_%1").arg(i));
        remove->setAutoRaise(true);
        remove->setFixedSize(36, 36);
        remove->setIconSize(QSize(18, 18));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setToolTip(m_removeTip);
        remove->setAccessibleName(m_removeTip);
        // Asked once per rebuild, so the button's state is that of the line count at this moment.
        remove->setEnabled(m_controller.canRemoveLines());
        layout->addWidget(name, 3);
        layout->addWidget(price, 2);
        layout->addWidget(remove);
        // The fields got their text in the constructor, before these connections exist, so filling
        // them does not come back to the controller as an edit.
        connect(name, &QLineEdit::textChanged, this, [this, i](const QString& text) { m_controller.setLineName(i, text); });
        connect(price, &QLineEdit::textChanged, this, [this, i](const QString& text) { m_controller.setLinePrice(i, text); });
        connect(remove, &QToolButton::clicked, this, [this, i] {
            dismissProductsKeyboard();
            m_controller.removeLine(i);
        });
        m_column->addWidget(row);
        m_rows.append(row);
    }
    restyle();
}

// The texts are kept for rows built later, and the placeholders of rows already shown change at
// once.
void ToppingOptionRows::setTexts(const QString& nameHint, const QString& priceHint, const QString& removeTip)
{
    m_nameHint = nameHint;
    m_priceHint = priceHint;
    m_removeTip = removeTip;
    for (int i = 0; i < m_rows.size(); ++i) {
        nameField(i)->setPlaceholderText(nameHint);
        priceField(i)->setPlaceholderText(priceHint);
    }
}

void ToppingOptionRows::restyle()
{
    const AppColors colors = AppThemeData::current().colors();
    for (QWidget* row : std::as_const(m_rows)) {
        // The cross is red only on a button that can be used, so this has to run after the enabled
        // state is set, as it does at the end of rebuild().
        for (QToolButton* button : row->findChildren<QToolButton*>())
            button->setIcon(GlyphIcon::icon(Glyph::close, button->isEnabled() ? colors.error : colors.textDisabled, 18));
    }
}

// Null for an index outside the current rows. The search stays inside one row of m_rows, since a
// replaced row waiting for deletion is still a child of this widget and may hold a field of the
// same name.
QLineEdit* ToppingOptionRows::nameField(int index) const
{
    return index >= 0 && index < m_rows.size()
               ? m_rows.at(index)->findChild<QLineEdit*>(m_prefix + QStringLiteral("OptionName_%1").arg(index))
               : nullptr;
}

// Follows the same rule as nameField(), with null outside the current rows.
QLineEdit* ToppingOptionRows::priceField(int index) const
{
    return index >= 0 && index < m_rows.size()
               ? m_rows.at(index)->findChild<QLineEdit*>(m_prefix + QStringLiteral("OptionPrice_%1").arg(index))
               : nullptr;
}

// ---- Delete question ----------------------------------------------------------------------

QCoro::Task<bool> askCatalogueDeletion(QWidget* host, const QString& name, const QString& title, const QString& text)
{
    // Without a host there is no window to ask in, so the answer is no. The parameters passed by
    // reference are used only before the wait below, because the caller's strings may be gone when
    // the coroutine resumes.
    if (!host)
        co_return false;
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    async::Completion<bool> answer;
    // Made for the host's window and not the host itself, so the question belongs to the whole
    // window even when a small widget asks.
    auto* dialog = new ModalOverlay(host->window(), ModalOverlay::Placement::centered, 420, name);
    QWidget* panel = dialog->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    auto* heading = new QLabel(title, panel);
    heading->setObjectName(name + QStringLiteral("Title"));
    heading->setWordWrap(true);
    QFont headingFont = QtThemeStyle::font(theme.typo().titleLarge);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(theme.colors().textPrimary)));
    auto* body = new QLabel(text, panel);
    body->setObjectName(name + QStringLiteral("Text"));
    body->setWordWrap(true);
    body->setFont(QtThemeStyle::font(theme.typo().bodyMedium));
    body->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(theme.colors().textSecondary)));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(t(texts::cancel), panel);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(t(texts::remove), panel);
    confirm->setObjectName(name + QStringLiteral("Confirm"));
    confirm->setProperty("variant", QStringLiteral("danger"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addWidget(heading);
    column->addWidget(body);
    column->addLayout(buttons);
    // The handlers check this guarded pointer because the overlay may already be gone once the
    // answer has been given.
    QPointer<ModalOverlay> overlay(dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, [answer, overlay] {
        answer.complete(false);
        if (overlay)
            overlay->finish(false);
    });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [answer, overlay] {
        // The yes has to be given before finish(), because onClosed answers no. The false passed
        // to finish() is the same for both buttons; the result is carried by `answer` alone.
        answer.complete(true);
        if (overlay)
            overlay->finish(false);
    });
    dialog->onClosed = [answer](bool) { answer.complete(false); };
    // Covers an overlay destroyed without being closed, for instance together with its window.
    // Without this answer the caller would go on waiting.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.complete(false); });
    dialog->open();
    // The focus starts on Cancel, so a key pressed by accident picks the button that answers no.
    cancel->setFocus();
    const bool confirmed = co_await answer;
    co_return confirmed;
}

}  // namespace brix
