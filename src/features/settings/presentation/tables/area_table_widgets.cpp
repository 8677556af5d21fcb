/*
 * Builds list pages, editor pages and a name dialog out of small shared widgets. A shell owns a
 * header and a body stack: the caller hands it a body state (with rows, for a list), and user
 * actions come back only as signals, so no loading or saving happens here. List rows go through
 * the model to the delegate, which paints them and caches their heights. Object names are built
 * from a prefix, and both stylesheet selectors and child lookups depend on them. Many colours are
 * read once at construction, while the header action, the row painter and the page backgrounds
 * read the current theme again.
 */
#include "features/settings/presentation/tables/area_table_widgets.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/utils/bounded_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "common_widgets/dialog_answer.h"

#include <QAction>
#include <QComboBox>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

QColor areaTableErrorColor()
{
    return AppThemeData::current().colors().error;
}

}  // namespace

// ---- Icons ------------------------------------------------------------------------------

void paintAreaTableIcon(QPainter& p, AreaTableIcon icon, const QColor& color, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are drawn on a 24 by 24 grid that is scaled to the shorter side and centred in
    // the box. For a box of 48 by 30, s is 30 / 24 = 1.25, so the icon is 30 wide and starts 15 to
    // the left of the centre.
    const qreal s = std::min(box.width(), box.height()) / 24.0;
    p.translate(box.center().x() - 12 * s, box.center().y() - 12 * s);
    p.scale(s, s);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case AreaTableIcon::add:
        p.setPen(pen);
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case AreaTableIcon::addCircle:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        // Clear mode erases the pixels under the strokes whatever the pen's colour, so the plus
        // becomes a hole in the disc. This needs a target with an alpha channel, and the disc must
        // be drawn before the mode changes.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        break;
    case AreaTableIcon::cancel:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
        break;
    case AreaTableIcon::move: {
        p.setPen(pen);
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        // Each triple is one arrow head: two strokes that meet in the middle point, which is an
        // end of one of the axes drawn above.
        for (const auto& [a, b, c] : {std::tuple{QPointF(9, 6), QPointF(12, 3), QPointF(15, 6)},
                                      std::tuple{QPointF(9, 18), QPointF(12, 21), QPointF(15, 18)},
                                      std::tuple{QPointF(6, 9), QPointF(3, 12), QPointF(6, 15)},
                                      std::tuple{QPointF(18, 9), QPointF(21, 12), QPointF(18, 15)}}) {
            p.drawLine(a, b);
            p.drawLine(b, c);
        }
        break;
    }
    }
    // Also undoes the scale and the Clear mode, which would otherwise make the caller's next
    // drawing erase.
    p.restore();
}

QPixmap areaTableIconPixmap(AreaTableIcon icon, const QColor& color, int size)
{
    // Twice the pixels with a device pixel ratio of 2 keeps the icon sharp on dense screens, while
    // painting stays in logical units. A size of 24 gives 48 by 48 pixels, and the box passed on
    // is still 24 by 24.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it must be filled first. The transparent fill also
    // gives it the alpha channel that the cut-out strokes need.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintAreaTableIcon(p, icon, color, QRectF(0, 0, size, size));
    return pixmap;
}

// ---- Header -----------------------------------------------------------------------------

AreaTableHeader::AreaTableHeader(const QString& prefix, Action action, QWidget* parent)
    : SettingsPageHeader(prefix, parent), m_action(action)
{
    QWidget* button = nullptr;
    if (action == Action::add) {
        m_add = new QToolButton(this);
        m_add->setObjectName(prefix + QStringLiteral("AddButton"));
        m_add->setAutoRaise(true);
        m_add->setFixedSize(40, 40);
        m_add->setIconSize(QSize(24, 24));
        m_add->setCursor(Qt::PointingHandCursor);
        connect(m_add, &QToolButton::clicked, this, &AreaTableHeader::actionClicked);
        button = m_add;
    } else {
        m_save = new QPushButton(this);
        m_save->setObjectName(prefix + QStringLiteral("SaveButton"));
        m_save->setProperty("variant", QStringLiteral("outline"));
        m_save->setCursor(Qt::PointingHandCursor);
        m_save->setMinimumWidth(72);
        connect(m_save, &QPushButton::clicked, this, &AreaTableHeader::actionClicked);
        button = m_save;
    }
    // The ring is a child of the button, so it moves with the button and its position is in the
    // button's coordinates.
    m_ring = new ProgressRing(16, 2, button);
    m_ring->setObjectName(prefix + (action == Action::add ? QStringLiteral("AddProgress") : QStringLiteral("SaveProgress")));
    m_ring->hide();
    // Must come after the ring is made, because applyActionTheme sets the ring's colour without a
    // null check.
    applyActionTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyActionTheme(); });
}

// Runs at construction, on a theme change and on each busy change. The plus is a pixmap in a fixed
// colour, so it has to be painted again for a new theme; while busy the icon is left empty so that
// it does not show behind the ring.
void AreaTableHeader::applyActionTheme()
{
    const SettingsColors colors = SettingsColors::current();
    if (m_add)
        m_add->setIcon(m_busy ? QIcon() : QIcon(areaTableIconPixmap(AreaTableIcon::add, colors.text, 24)));
    m_ring->setColor(colors.primary);
}

QAbstractButton* AreaTableHeader::actionButton() const
{
    // The constructor creates exactly one of the two buttons, so the result is not null. The cast
    // gives both branches of the conditional a common type.
    return m_add ? static_cast<QAbstractButton*>(m_add) : m_save;
}

void AreaTableHeader::setActionText(const QString& text)
{
    // Kept even while busy: the save button then stays blank under the ring, and setBusy(false)
    // puts the latest text back.
    m_text = text;
    if (m_add)
        m_add->setToolTip(text);
    else if (!m_busy)
        m_save->setText(text);
    // A new label can change the width the save button asks for, so the layout is run again by
    // hand. The base class handler receives the null event too and must not read it.
    resizeEvent(nullptr);
}

void AreaTableHeader::setBusy(bool busy)
{
    // Set before applyActionTheme, which reads it to choose between the plus and an empty icon.
    m_busy = busy;
    QAbstractButton* button = actionButton();
    button->setEnabled(!busy);
    if (m_save)
        m_save->setText(busy ? QString() : m_text);
    applyActionTheme();
    m_ring->setVisible(busy);
    // Emptying the label does not resize the button here, since only resizeEvent does that, so the
    // ring is centred in the width the button has now.
    m_ring->move((button->width() - m_ring->width()) / 2, (button->height() - m_ring->height()) / 2);
}

void AreaTableHeader::setBackEnabled(bool enabled)
{
    // The prefix is recovered by taking six characters off the header's own object name, so this
    // lookup depends on the names given by the base class. The name must have at least six
    // characters, and if no such child is found the call does nothing.
    if (auto* back = findChild<QToolButton*>(objectName().chopped(6) + QStringLiteral("BackButton")))
        back->setEnabled(enabled);
}

void AreaTableHeader::resizeEvent(QResizeEvent* event)
{
    // The base class lays out first, because the title geometry set at the end replaces whatever
    // it chose.
    SettingsPageHeader::resizeEvent(event);
    QAbstractButton* button = actionButton();
    if (m_save)
        m_save->resize(std::max(m_save->minimumWidth(), m_save->sizeHint().width()), 32);
    button->move(width() - button->width() - 8, (height() - 1 - button->height()) / 2);
    m_ring->move((button->width() - m_ring->width()) / 2, (button->height() - m_ring->height()) / 2);
    // The title stays centred and clear of the action on both sides.
    if (auto* title = findChild<QLabel*>(objectName().chopped(6) + QStringLiteral("Title"))) {
        // The same margin on both sides keeps the title centred in the whole bar and not just in
        // the space left over. With the 40 wide add button the side is 56, so a header 360 wide
        // leaves the title 360 - 112 = 248.
        const int side = std::max(48, button->width() + 16);
        title->setGeometry(side, 0, std::max(0, width() - 2 * side), height() - 1);
    }
}

// ---- Fields, cards, body ----------------------------------------------------------------

QLineEdit* makeAreaTableSearchField(const QString& name, QWidget* parent)
{
    const SettingsColors colors = SettingsColors::current();
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setClearButtonEnabled(true);
    field->addAction(GlyphIcon::icon(Glyph::search, colors.textSecondary, 20), QLineEdit::LeadingPosition);
    field->setFixedHeight(44);
    // The selector uses the object name, so the rule reaches this field alone; renaming the field
    // later would drop its style. Giving all values to one arg call fills them in a single pass,
    // so a percent sign inside a name is not taken for a placeholder.
    field->setStyleSheet(QStringLiteral("QLineEdit#%1, QLineEdit#%1:focus, QLineEdit#%1:hover { background: %2; "
                                        "color: %3; border: none; border-radius: 0; padding: 0 12px; min-height: 44px; max-height: 44px; }")
                             .arg(name, QtThemeStyle::css(colors.band), QtThemeStyle::css(colors.text)));
    return field;
}

QLineEdit* makeAreaTableNameField(const QString& name, QWidget* parent)
{
    const SettingsColors colors = SettingsColors::current();
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedHeight(40);
    field->setStyleSheet(QStringLiteral("QLineEdit#%1, QLineEdit#%1:focus, QLineEdit#%1:hover { background: transparent; "
                                        "color: %2; border: none; padding: 0; min-height: 40px; max-height: 40px; }")
                             .arg(name, QtThemeStyle::css(colors.text)));
    return field;
}

// The content needs its object name before this call, since the card's name and its stylesheet
// selector are made from it. Adding the content to the layout makes it a child of the card, which
// then owns it.
QWidget* areaTableCard(QWidget* content, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setObjectName(content->objectName() + QStringLiteral("Card"));
    card->setAttribute(Qt::WA_StyledBackground);
    const SettingsColors colors = SettingsColors::current();
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 12px; }")
                            .arg(card->objectName(), QtThemeStyle::css(colors.card)));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(content);
    return card;
}

QPushButton* makeAreaTableDeleteButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { color: %2; font-weight: 600; border: none; "
                                         "background: transparent; }")
                              .arg(name, QtThemeStyle::css(areaTableErrorColor())));
    return button;
}

AreaTableBodyStack::AreaTableBodyStack(const QString& prefix, QWidget* content, QWidget* parent)
    : QStackedWidget(parent), m_content(content)
{
    setObjectName(prefix + QStringLiteral("Body"));
    m_progressPage = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(m_progressPage);
    auto* ring = new ProgressRing(32, 3, m_progressPage);
    ring->setObjectName(prefix + QStringLiteral("Progress"));
    ring->setColor(SettingsColors::current().primary);
    progressLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_textPage = new QWidget(this);
    auto* textLayout = new QVBoxLayout(m_textPage);
    textLayout->setContentsMargins(24, 24, 24, 24);
    m_text = new QLabel(m_textPage);
    m_text->setObjectName(prefix + QStringLiteral("StateText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    applyTextStyle(m_text, AppThemeData::current().typo().bodyMedium.withColor(SettingsColors::current().textSecondary));
    textLayout->addWidget(m_text, 0, Qt::AlignCenter);
    m_failure = new LoadFailureView(prefix + QStringLiteral("Failure"), this);
    connect(m_failure, &LoadFailureView::retryRequested, this, &AreaTableBodyStack::retryRequested);
    // A stacked widget shows the first page added to it, so the body starts on the progress ring
    // until show is called. The content becomes a child of the stack here, whatever parent it had.
    addWidget(m_progressPage);
    addWidget(m_textPage);
    addWidget(m_content);
    addWidget(m_failure);
}

// Hides QWidget::show by name, so a call on this type needs a body. The message is set before the
// page is switched, so the previous text does not appear first. A kind that is not progress,
// content or error is shown as centred text.
void AreaTableBodyStack::show(const AreaTableBody& body)
{
    using K = AreaTableBody::Kind;
    if (body.kind == K::progress) {
        setCurrentWidget(m_progressPage);
    } else if (body.kind == K::content) {
        setCurrentWidget(m_content);
    } else if (body.kind == K::error) {
        m_failure->setMessage(body.text);
        setCurrentWidget(m_failure);
    } else {
        m_text->setText(body.text);
        setCurrentWidget(m_textPage);
    }
}

QString AreaTableBodyStack::stateText() const
{
    if (currentWidget() == m_failure)
        return m_failure->message();
    // While the progress ring or the content is showing, the result is empty, even if the label
    // still holds an earlier text.
    return currentWidget() == m_textPage ? m_text->text() : QString();
}

// ---- List -------------------------------------------------------------------------------

namespace {

// One view of the three row types, so that data needs a single code path. It holds references to
// avoid copying strings on every read, so it must not outlive the list row it was made from.
struct ShownRow {
    const QString& id;
    const QString& title;
    const QString& trailing;
};

ShownRow shownRow(const AreaTableListModel::Row& row)
{
    return {row.id, row.title, row.trailing};
}

ShownRow shownRow(const PosArea& area)
{
    // Static because ShownRow keeps a reference: a temporary empty string would be gone before the
    // caller could read it.
    static const QString none;
    return {area.areaId, area.areaName, none};
}

ShownRow shownRow(const PosTableWithArea& row)
{
    return {row.table.tableId, row.table.tableName, row.areaName};
}

}  // namespace

// The list counts as unchanged only if the same row type is held. Going from an empty list of
// areas to an empty list of tables still resets the model, because the variant has to change type.
// The assignment must stay between the begin and end calls so that views drop their old indexes.
template <class T>
void AreaTableListModel::replace(QList<T> rows)
{
    // The same list again (shared or equal) keeps the view's scroll and selection.
    if (const auto* held = std::get_if<QList<T>>(&m_rows); held && *held == rows)
        return;
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void AreaTableListModel::setRows(QList<Row> rows)
{
    replace(std::move(rows));
}

void AreaTableListModel::setRows(QList<PosArea> areas)
{
    replace(std::move(areas));
}

void AreaTableListModel::setRows(QList<PosTableWithArea> tables)
{
    replace(std::move(tables));
}

int AreaTableListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has none to count.
    if (parent.isValid())
        return 0;
    return std::visit([](const auto& rows) { return int(rows.size()); }, m_rows);
}

QVariant AreaTableListModel::data(const QModelIndex& index, int role) const
{
    // Protects rows.at below, which requires a row inside the list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    return std::visit(
        [&](const auto& rows) -> QVariant {
            const ShownRow row = shownRow(rows.at(index.row()));
            switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                // Names of megabytes would be measured at every paint.
                return boundedText(row.title);
            case IdRole:
                // Returned whole, unlike the texts, because it is a key that rowOpened passes on
                // and a shortened id would no longer match.
                return row.id;
            case TrailingRole:
                return boundedText(row.trailing);
            default:
                return {};
            }
        },
        m_rows);
}

AreaTableRowDelegate::AreaTableRowDelegate(bool chevron, QObject* parent)
    : QStyledItemDelegate(parent), m_chevron(chevron)
{
    // The cached heights depend on the theme's body font, and a theme change would not be noticed
    // by the comparison with option.font in sizeHint.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_heights.clear(); });
}

// Works from the right edge inwards: `right` moves left past the chevron and the trailing text,
// and the title gets what remains. In a row from 0 to 359 with a chevron, it goes from 343 to 315;
// a trailing text 80 wide brings it to 223, leaving the title 223 - 16 = 207.
void AreaTableRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    p->save();
    const QRect r = option.rect;
    QColor background = colors.card;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        background = colors.selectedCard;
    p->fillRect(r, background);
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primary, 2));
        p->drawRect(r.adjusted(1, 1, -2, -2));
    }
    p->fillRect(QRect(r.left() + 16, r.bottom(), r.width() - 16, 1), colors.divider);

    int right = r.right() - 16;
    if (m_chevron) {
        GlyphIcon::paint(*p, Glyph::chevronRight, colors.textDisabled, QRectF(right - 20, r.center().y() - 10, 20, 20));
        right -= 28;
    }
    const QString trailing = index.data(AreaTableListModel::TrailingRole).toString();
    const QFont body = QtThemeStyle::font(theme.typo().bodyMedium, option.font);
    int trailingWidth = 0;
    if (!trailing.isEmpty()) {
        p->setFont(body);
        const QFontMetrics fm(body);
        // The cap of 200 is the same limit sizeHint tests with the same font, so a text that has
        // to wrap here is one that gets the taller height there. The two must change together.
        trailingWidth = std::min(200, fm.horizontalAdvance(trailing) + 2);
        const QRect box(right - trailingWidth, r.top() + 4, trailingWidth, r.height() - 8);
        // At most two lines, the second elided.
        QStringList lines;
        QString rest = trailing;
        for (int line = 0; line < 2 && !rest.isEmpty(); ++line) {
            if (line == 1 || fm.horizontalAdvance(rest) <= trailingWidth) {
                lines << fm.elidedText(rest, Qt::ElideRight, trailingWidth);
                break;
            }
            // The longest start that fits, found by halving.
            int low = 1;
            int high = int(rest.size());
            while (low < high) {
                // Rounding up is what ends the loop. With low 3 and high 4 the middle is 4, so
                // either low rises or high falls; rounding down would give 3 and repeat for ever
                // when 3 fits. As low starts at 1, at least one character is taken even if it is
                // too wide.
                const int middle = (low + high + 1) / 2;
                if (fm.horizontalAdvance(rest.left(middle)) <= trailingWidth)
                    low = middle;
                else
                    high = middle - 1;
            }
            int cut = low;
            // Prefers to break at the last space that fits. If ten characters of "Garden terrace"
            // fit, the space at 6 gives "Garden" and then "terrace". Without a space, or with one
            // only at position 0, the word itself is cut, which avoids an empty first line.
            const int space = rest.left(cut).lastIndexOf(QLatin1Char(' '));
            if (space > 0)
                cut = space;
            lines << rest.left(cut).trimmed();
            rest = rest.mid(cut).trimmed();
        }
        p->setPen(colors.textSecondary);
        p->drawText(box, Qt::AlignRight | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
        right -= trailingWidth + 12;
    }
    QFont titleFont = QtThemeStyle::font(theme.typo().bodyLarge, option.font);
    p->setFont(titleFont);
    p->setPen(colors.text);
    // In a narrow row the chevron and trailing text can use up all the space, so the width is held
    // at zero or more.
    const QRect titleBox(r.left() + 16, r.top(), std::max(0, right - r.left() - 16), r.height());
    p->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, titleBox.width()));
    p->restore();
}

QSize AreaTableRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    constexpr int kOneLine = 56;
    const QString trailing = index.data(AreaTableListModel::TrailingRole).toString();
    if (trailing.isEmpty())
        return {200, kOneLine};
    // Heights measured with another view font no longer hold, so the whole cache goes when the
    // font changes.
    if (option.font != m_measuredFont) {
        m_measuredFont = option.font;
        m_heights.clear();
    }
    auto known = m_heights.constFind(trailing);
    if (known == m_heights.cend()) {
        // Kept small when a list has many distinct names.
        if (m_heights.size() >= 1000)
            m_heights.clear();
        const QFontMetrics fm(QtThemeStyle::font(AppThemeData::current().typo().bodyMedium, option.font));
        const bool twoLines = fm.horizontalAdvance(trailing) > 200;
        // Two lines get 20 of padding but never less than the one-line height. A line spacing of
        // 20 gives 60, while 16 gives 52 and is raised to 56.
        known = m_heights.insert(trailing, twoLines ? std::max(kOneLine, 2 * fm.lineSpacing() + 20) : kOneLine);
    }
    return {200, *known};
}

// ---- Page shells ------------------------------------------------------------------------

AreaTableListShell::AreaTableListShell(const QString& prefix, const QString& listName, bool chevrons, QWidget* parent)
    : QWidget(parent),
      m_header(new AreaTableHeader(prefix, AreaTableHeader::Action::add, this)),
      m_search(makeAreaTableSearchField(prefix + QStringLiteral("Search"), this)),
      m_model(new AreaTableListModel(this)), m_cutNote(new QLabel(this))
{
    m_cutNote->setObjectName(prefix + QStringLiteral("CutNote"));
    m_cutNote->setWordWrap(true);
    m_cutNote->setContentsMargins(16, 8, 16, 8);
    applyTextStyle(m_cutNote, AppThemeData::current().typo().bodySmall.withColor(SettingsColors::current().textSecondary));
    m_cutNote->hide();
    auto* list = new QListView(this);
    list->setObjectName(listName);
    list->setModel(m_model);
    list->setItemDelegate(new AreaTableRowDelegate(chevrons, list));
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    // Uniform sizes let the view measure one row and use that height for all. This fits lists with
    // chevrons only while their rows have no trailing text, as with areas, because sizeHint then
    // returns the same height for each.
    list->setUniformItemSizes(chevrons);
    // Rows of two heights are measured a batch at a time, so a long list never holds the window.
    if (!chevrons) {
        list->setLayoutMode(QListView::Batched);
        list->setBatchSize(200);
    }
    // Leaves the viewport unfilled so that the page colour painted by the shell can show where
    // there are no rows.
    list->viewport()->setAutoFillBackground(false);
    m_body = new AreaTableBodyStack(prefix, list, this);
    connect(m_body, &AreaTableBodyStack::retryRequested, this, &AreaTableListShell::retryRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_search);
    layout->addWidget(new SettingsDivider(this));
    layout->addWidget(m_cutNote);
    layout->addWidget(m_body, 1);

    // The id is read from the model at the moment of the signal, so receivers do not depend on row
    // numbers, which change with each new list. The clicked signal covers a single mouse click,
    // and activated covers the Enter key.
    auto open = [this](const QModelIndex& index) { emit rowOpened(index.data(AreaTableListModel::IdRole).toString()); };
    connect(list, &QListView::activated, this, open);
    connect(list, &QListView::clicked, this, open);
    connect(m_header, &AreaTableHeader::backClicked, this, &AreaTableListShell::backClicked);
    connect(m_header, &AreaTableHeader::actionClicked, this, &AreaTableListShell::addClicked);
    connect(m_search, &QLineEdit::textChanged, this, &AreaTableListShell::searchChanged);
    setTabOrder(m_header->actionButton(), m_search);
    setTabOrder(m_search, list);
}

void AreaTableListShell::setTexts(const QString& title, const QString& backTooltip, const QString& addTooltip,
                                  const QString& searchHint)
{
    m_header->setTexts(title, backTooltip);
    m_header->setActionText(addTooltip);
    m_search->setPlaceholderText(searchHint);
}

void AreaTableListShell::setAdding(bool adding)
{
    // Locks only the add button; unlike the editor's setBusy, it leaves the back arrow, the search
    // field and the list usable.
    m_header->setBusy(adding);
}

void AreaTableListShell::show(const AreaTableBody& body, QList<PosArea> areas)
{
    // The rows are set before the body is switched, so the list does not appear with old contents.
    // They are set for every kind of body, so an empty list passed along with a progress or error
    // state also clears the rows.
    m_model->setRows(std::move(areas));
    m_body->show(body);
}

void AreaTableListShell::show(const AreaTableBody& body, QList<PosTableWithArea> tables)
{
    m_model->setRows(std::move(tables));
    m_body->show(body);
}

void AreaTableListShell::setCutNote(const QString& text)
{
    m_cutNote->setText(text);
    m_cutNote->setVisible(!text.isEmpty());
}

void AreaTableListShell::paintEvent(QPaintEvent*)
{
    // The colour is read at each paint, so a repaint after a theme change picks up the new one.
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

AreaTableEditorShell::AreaTableEditorShell(const QString& prefix, QList<QWidget*> leadingCards, QWidget* parent)
    : QWidget(parent), m_header(new AreaTableHeader(prefix, AreaTableHeader::Action::save, this))
{
    auto* form = new QWidget(this);
    form->setObjectName(prefix + QStringLiteral("Form"));
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(16, 16, 16, 16);
    formLayout->setSpacing(12);
    m_name = makeAreaTableNameField(prefix + QStringLiteral("Name"), form);
    m_delete = makeAreaTableDeleteButton(prefix + QStringLiteral("Delete"), form);
    // The list is the shell's own copy. Adding the name and delete widgets to it lets the loops
    // below build the cards and the tab order for all of them alike: one leading card A gives A,
    // name, delete, and then the save button.
    leadingCards << m_name << m_delete;
    for (QWidget* content : leadingCards)
        formLayout->addWidget(areaTableCard(content, form));
    formLayout->addStretch(1);
    m_body = new AreaTableBodyStack(prefix, form, this);
    connect(m_body, &AreaTableBodyStack::retryRequested, this, &AreaTableEditorShell::retryRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body, 1);

    connect(m_header, &AreaTableHeader::backClicked, this, &AreaTableEditorShell::backClicked);
    connect(m_header, &AreaTableHeader::actionClicked, this, &AreaTableEditorShell::saveClicked);
    connect(m_name, &QLineEdit::returnPressed, this, &AreaTableEditorShell::saveClicked);
    connect(m_delete, &QPushButton::clicked, this, &AreaTableEditorShell::deleteClicked);
    for (int i = 1; i < leadingCards.size(); ++i)
        setTabOrder(leadingCards[i - 1], leadingCards[i]);
    setTabOrder(m_delete, m_header->actionButton());
}

void AreaTableEditorShell::setTexts(const QString& title, const QString& backTooltip, const QString& save,
                                    const QString& remove)
{
    m_header->setTexts(title, backTooltip);
    m_header->setActionText(save);
    m_delete->setText(remove);
}

void AreaTableEditorShell::setBusy(bool busy)
{
    m_header->setBusy(busy);
    m_header->setBackEnabled(!busy);
    // The search goes through all descendants, so it also reaches the controls inside the leading
    // cards. Unlocking enables every control of these types, so a page that wants one to stay
    // disabled must disable it again after setBusy(false).
    for (QWidget* w : m_body->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
            w->setEnabled(!busy);
}

void AreaTableEditorShell::show(const AreaTableBody& body)
{
    m_body->show(body);
}

void AreaTableEditorShell::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

// ---- Name dialog ------------------------------------------------------------------------

AreaTableNameDialog::AreaTableNameDialog(const QString& name, const Content& content, QWidget* parent)
    : QDialog(parent)
{
    const AppThemeData theme = AppThemeData::current();
    const ColorScheme scheme = theme.colorScheme();
    setObjectName(name);
    setWindowTitle(content.title);
    setModal(true);
    setMinimumWidth(320);
    setMaximumWidth(480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto* title = new QLabel(content.title, this);
    title->setObjectName(name + QStringLiteral("Title"));
    applyTextStyle(title, theme.typo().headlineSmall.withColor(scheme.onSurface));
    layout->addWidget(title);

    if (!content.areas.isEmpty()) {
        auto* label = new QLabel(content.areaLabel, this);
        label->setObjectName(name + QStringLiteral("AreaLabel"));
        applyTextStyle(label, theme.typo().labelMedium.withColor(scheme.onSurfaceVariant));
        m_areas = new QComboBox(this);
        m_areas->setObjectName(name + QStringLiteral("Area"));
        // The area id is stored as the item's data, which finish reads back, so areas with the
        // same name remain distinct.
        for (const PosArea& area : content.areas)
            m_areas->addItem(area.areaName, area.areaId);
        // An empty or unknown id leaves the first area chosen, because a combo box selects the
        // first item added to it.
        if (const int chosen = m_areas->findData(content.areaId); !content.areaId.isEmpty() && chosen >= 0)
            m_areas->setCurrentIndex(chosen);
        layout->addWidget(label);
        layout->addWidget(m_areas);
        layout->addSpacing(-4);
    }

    m_field = new QLineEdit(content.text, this);
    m_field->setObjectName(name + QStringLiteral("Field"));
    m_field->setPlaceholderText(content.hint);
    m_field->setMinimumHeight(40);
    layout->addWidget(m_field);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(content.cancel, this);
    cancel->setObjectName(name + QStringLiteral("CancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!content.remove.isEmpty()) {
        auto* remove = makeAreaTableDeleteButton(name + QStringLiteral("DeleteButton"), this);
        remove->setText(content.remove);
        buttons->addWidget(remove);
        // Deleting also closes the dialog as accepted; only the answer's remove flag tells it from
        // saving.
        connect(remove, &QPushButton::clicked, this, [this] { finish(true); });
    }
    auto* save = new QPushButton(content.save, this);
    save->setObjectName(name + QStringLiteral("SaveButton"));
    save->setProperty("variant", QStringLiteral("text"));
    save->setDefault(true);
    buttons->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { finish(false); });
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setCursor(Qt::PointingHandCursor);
    layout->addLayout(buttons);
    m_field->setFocus();
}

// The answer is stored before accept, because accept emits finished and the handler in ask copies
// the answer at that moment. An empty text is accepted as well, so callers have to check for it.
// Without an area choice the area id stays empty.
void AreaTableNameDialog::finish(bool remove)
{
    Answer answer;
    answer.text = m_field->text().trimmed();
    answer.remove = remove;
    if (m_areas)
        answer.areaId = m_areas->currentData().toString();
    m_answer = answer;
    accept();
}

// Waits for the dialog without a nested event loop. The content is taken by value and lives in the
// coroutine, while `name` is a reference and is used only before the suspension; keep it that way,
// since the caller's string may be gone afterwards.
QCoro::Task<std::optional<AreaTableNameDialog::Answer>> AreaTableNameDialog::ask(const QString& name, Content content,
                                                                                  QWidget* parent)
{
    auto* dialog = new AreaTableNameDialog(name, content, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared between the handler and the coroutine, so the answer outlives the dialog, which
    // deletes itself on closing. It stays empty unless the dialog was accepted.
    auto result = std::make_shared<std::optional<Answer>>();
    auto* answer = new DialogAnswer();
    connect(dialog, &QDialog::finished, answer, [answer, dialog, result](int code) {
        if (code == QDialog::Accepted)
            *result = dialog->m_answer;
        answer->give(code == QDialog::Accepted);
    });
    // Covers a dialog destroyed without finishing, for example along with its parent, where the
    // coroutine would otherwise wait for ever. After a normal close this may call give a second
    // time, when the result is already stored.
    connect(dialog, &QObject::destroyed, answer, [answer] { answer->give(false); });
    dialog->open();
    dialog->m_field->setFocus();
    // open returns without waiting for the user, so this wait is in place before the dialog can be
    // answered.
    auto answering = qCoro(answer, &DialogAnswer::answered);
    co_await answering;
    // Deleted later and not at once, because the coroutine may be resumed from inside this
    // object's own signal. Its deletion also removes both connections, which use it as their
    // context.
    answer->deleteLater();
    co_return *result;
}

}  // namespace brix
