/*
 * Shows the lines of an order as a searchable list with a subtotal footer, and turns taps and keys
 * on a row into calls to the pane's actions with the line's index in the order. New lines or
 * search text go through refresh(), which works out the visible lines, hands them to the model and
 * picks the page to show. The delegate paints a row, and the same geometry() that places its
 * buttons tells tapRow() which one was hit. The pane changes no line itself: a new quantity shows
 * after the next setLines(). Row height, painting and hit areas are computed separately and must
 * stay in step.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_orders_pane.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

enum PhoneOrderLineRole { kPhoneOrderLineRole = Qt::UserRole + 1 };

// Pixel sizes shared by geometry(), sizeHint() and paint(). The stepper is 34 + 52 + 34 = 120 px
// wide and starts 14 px from the row's left edge.
constexpr int kPhoneLinePad = 14;
constexpr int kPhoneStepperButton = 34;
constexpr int kPhoneStepperQtyWidth = 52;

QFont phoneLineFont(const TextStyle& style, int pixelSize, int weight, bool italic = false)
{
    // The theme's style gives the font its base; size, weight and slant are then replaced, so row
    // text keeps these pixel sizes whatever size the theme's style has.
    QFont font = QtThemeStyle::font(style);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

struct PhoneLineFonts {
    QFont name, detail, note, quantity;
};

PhoneLineFonts phoneLineFonts()
{
    // Read from the current theme at every call rather than kept, and used by geometry(),
    // sizeHint() and paint() alike. If one of them took its fonts elsewhere, the remove button's
    // hit area and the row height would no longer fit the painted text.
    const AppTypography typo = AppThemeData::current().typo();
    return {phoneLineFont(typo.titleSmall, 15, 700), phoneLineFont(typo.bodySmall, 13, 400),
            phoneLineFont(typo.bodySmall, 13, 400, true), phoneLineFont(typo.titleSmall, 15, 700)};
}

// The lines `text` wraps into within `width`, at most two, the second cut with "…".
QStringList phoneWrapTwoLines(const QString& text, const QFont& font, double width)
{
    QStringList lines;
    // No text gives no lines, so a row without toppings or a note reserves no height for them.
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's length is read: that is what decides where the
        // line breaks.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes all the text from its start to the end, not just what fits,
            // because the elision needs the overflow to add the "…". A text of five lines gives
            // its first line and the rest cut to one; a text that fits in one ends the loop above
            // with a single entry.
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The wrapped texts below the unit row. sizeHint() counts these lines and paint() draws them, so
// both get them from phoneLineTexts().
struct PhoneLineTexts {
    QStringList toppings;
    QStringList note;
};

PhoneLineTexts phoneLineTexts(const PosOrderItem& line, const PhoneLineFonts& fonts, double width)
{
    PhoneLineTexts texts;
    texts.toppings = phoneWrapTwoLines(tablePosPhoneToppingsText(line), fonts.detail, width);
    if (const auto note = line.trimmedNote())
        texts.note = phoneWrapTwoLines(*note, fonts.note, width);
    return texts;
}

// A list whose rows are tapped part by part, and reached by the keyboard: Enter edits the
// current line, + and - step its quantity, Delete removes it.
class TablePosPhoneOrderLinesList : public QListView {
public:
    TablePosPhoneOrderLinesList(TablePosPhoneOrdersPane* pane, QWidget* parent) : QListView(parent), m_pane(pane) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Finds the row under the released pointer and passes the position on relative to the
        // row's top left corner, which is what tapRow() expects. A release beside the rows or with
        // another button gets the list's usual handling.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index.isValid()) {
            const QRect rect = visualRect(index);
            // The tapped row becomes the current one before the action runs, so the keys carry on
            // from it. The action comes last because it may lead to new lines and a reset of the
            // model, after which the index is no longer valid.
            setCurrentIndex(index);
            m_pane->tapRow(index.row(), event->position().toPoint() - rect.topLeft());
            event->accept();
            return;
        }
        QListView::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const QModelIndex index = currentIndex();
        if (index.isValid()) {
            // A key is played as a tap on the middle of the matching part, in a rectangle of the
            // row's size placed at the origin. Keys and taps thus share the checks in tapRow(),
            // such as the lowest quantity for minus.
            const QRect rect(QPoint(0, 0), visualRect(index).size());
            const auto parts = TablePosPhoneOrderLineDelegate::geometry(rect);
            switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                // The point (1, 1) lies in the row's padding, left of the stepper and above the
                // remove button, so tapRow() takes it as a tap on the row itself and edits the
                // line.
                m_pane->tapRow(index.row(), QPoint(1, 1));
                return;
            case Qt::Key_Plus:
                m_pane->tapRow(index.row(), parts.plus.center());
                return;
            case Qt::Key_Minus:
                m_pane->tapRow(index.row(), parts.minus.center());
                return;
            case Qt::Key_Delete:
                m_pane->tapRow(index.row(), parts.remove.center());
                return;
            default:
                break;
            }
        }
        QListView::keyPressEvent(event);
    }

private:
    // Not owned: the list sits inside this pane and is destroyed with it.
    TablePosPhoneOrdersPane* m_pane;
};

void paintPhoneBin(QPainter& p, const QRectF& box, const QColor& color)
{
    // All points are fractions of the box's width, for the heights too, so the box must be square
    // to keep the bin in shape.
    const double w = box.width();
    const QPointF o = box.topLeft();
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(o.x() + w * 0.2, o.y() + w * 0.28), QPointF(o.x() + w * 0.8, o.y() + w * 0.28));
    p.drawLine(QPointF(o.x() + w * 0.4, o.y() + w * 0.18), QPointF(o.x() + w * 0.6, o.y() + w * 0.18));
    QPainterPath body;
    body.moveTo(o.x() + w * 0.27, o.y() + w * 0.28);
    body.lineTo(o.x() + w * 0.32, o.y() + w * 0.84);
    body.lineTo(o.x() + w * 0.68, o.y() + w * 0.84);
    body.lineTo(o.x() + w * 0.73, o.y() + w * 0.28);
    p.drawPath(body);
    p.drawLine(QPointF(o.x() + w * 0.44, o.y() + w * 0.42), QPointF(o.x() + w * 0.44, o.y() + w * 0.72));
    p.drawLine(QPointF(o.x() + w * 0.56, o.y() + w * 0.42), QPointF(o.x() + w * 0.56, o.y() + w * 0.72));
}

}  // namespace

// ---------------------------------------------------------------- model

int TablePosPhoneOrderLinesModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

QVariant TablePosPhoneOrderLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    // A row is a position among the visible lines, not in the order. The delegate reads the whole
    // line from the model directly; these roles serve the view's type-ahead and screen readers.
    const PosOrderItem& shown = line(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shown.productName;
    case Qt::AccessibleTextRole:
        return shown.productName + QStringLiteral(", ") + tablePosPhoneUnitQuantityLabel(shown);
    default:
        return {};
    }
}

void TablePosPhoneOrderLinesModel::setLines(const QList<PosOrderItem>& lines, const QList<int>& visible)
{
    if (visible == m_visible) {
        // Same shape: only the changed rows repaint.
        const QList<PosOrderItem> before = m_lines;
        // The new lines are in place before any signal, since views read the model while handling
        // dataChanged; the old ones stay in the copy for the comparison.
        m_lines = lines;
        for (int row = 0; row < m_visible.size(); ++row) {
            const int at = m_visible.at(row);
            if (at >= before.size() || !(before.at(at) == lines.at(at)))
                emit dataChanged(index(row), index(row));
        }
        return;
    }
    // The rows now stand for other lines, for instance after a search or a removal, so everything
    // is read anew and the list loses its current row. Both members change inside the reset, as
    // the indexes in one point into the other.
    beginResetModel();
    m_lines = lines;
    m_visible = visible;
    endResetModel();
}

// ---------------------------------------------------------------- delegate

TablePosPhoneOrderLineGeometry TablePosPhoneOrderLineDelegate::geometry(const QRect& rect)
{
    // The tappable parts, in the coordinates of the given rectangle: paint() passes the row's
    // place in the view, the tap code one at the origin. The stepper hangs from the bottom edge
    // and the remove button from the top, so toppings and note lines in between move neither out
    // of place.
    TablePosPhoneOrderLineGeometry g;
    // QRect's right() and bottom() are the last pixel inside, hence the + 1 in these sums. In a
    // row 360 px wide minus covers x 14 to 47, the quantity 48 to 99, plus 100 to 133 and the
    // remove button 314 to 345, which leaves 14 px at the right.
    const int bottom = rect.bottom() - 10;
    g.minus = QRect(rect.left() + kPhoneLinePad, bottom - kPhoneStepperButton + 1, kPhoneStepperButton, kPhoneStepperButton);
    g.quantity = QRect(g.minus.right() + 1, g.minus.top(), kPhoneStepperQtyWidth, kPhoneStepperButton);
    g.plus = QRect(g.quantity.right() + 1, g.minus.top(), kPhoneStepperButton, kPhoneStepperButton);
    const QFontMetrics name(phoneLineFonts().name);
    g.remove = QRect(rect.right() - kPhoneLinePad - 32 + 1, rect.top() + 10 + name.height(), 32, 32);
    return g;
}

QSize TablePosPhoneOrderLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TablePosPhoneOrderLinesModel*>(index.model());
    if (!model)
        return {option.rect.width(), 120};
    const PhoneLineFonts fonts = phoneLineFonts();
    // An option without a width counts as 360 px, and a narrower one than 120 as 120, so the
    // wrapping below has a usable width.
    const int width = std::max(120, option.rect.width() > 0 ? option.rect.width() : 360);
    const PhoneLineTexts texts = phoneLineTexts(model->line(index.row()), fonts, width - 2 * kPhoneLinePad);
    const QFontMetrics name(fonts.name);
    const QFontMetrics detail(fonts.detail);
    int height = 10 + name.height() + 32;  // name, then the unit row as tall as the remove button
    height += static_cast<int>(texts.toppings.size()) * detail.lineSpacing();
    height += static_cast<int>(texts.note.size()) * QFontMetrics(fonts.note).lineSpacing();
    // Gap, stepper and bottom margin. With a name 18 px high and no toppings or note the row is 10
    // + 18 + 32 + 6 + 34 + 10 = 110 px, and the stepper starts at 66, 6 px below the unit row. A
    // part added in paint() must be added here too, or it runs into the stepper.
    height += 6 + kPhoneStepperButton + 10;
    return {width, height};
}

void TablePosPhoneOrderLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TablePosPhoneOrderLinesModel*>(index.model());
    if (!model)
        return;
    const PosOrderItem& line = model->line(index.row());
    const AppColors colors = AppThemeData::current().colors();
    const PhoneLineFonts fonts = phoneLineFonts();
    QPainter& p = *painter;
    // The view uses the same painter for the other rows, so pens, fonts and hints are put back at
    // the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    p.fillRect(rect, colors.surface);
    const int left = rect.left() + kPhoneLinePad;
    const int width = rect.width() - 2 * kPhoneLinePad;
    const TablePosPhoneOrderLineGeometry g = geometry(rect);

    // Name and line total.
    const QFontMetrics nameMetrics(fonts.name);
    const QString total = NumberFormatter::formatNumber(line.lineTotal());
    // The total is measured first and drawn in full; the name gets what is left and is cut with
    // "…". At a row width of 360 the content is 332 px, so a total 60 px wide takes 64 and leaves
    // 332 - 64 - 8 = 260 px for the name.
    const int totalWidth = nameMetrics.horizontalAdvance(total) + 4;
    int y = rect.top() + 10;
    p.setFont(fonts.name);
    p.setPen(colors.textPrimary);
    p.drawText(QRect(rect.right() - kPhoneLinePad - totalWidth + 1, y, totalWidth, nameMetrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, total);
    const int nameWidth = std::max(10, width - totalWidth - 8);
    p.drawText(QRect(left, y, nameWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(line.productName, Qt::ElideRight, nameWidth));
    y += nameMetrics.height();

    // Unit and quantity, with the remove button at the right.
    p.setFont(fonts.detail);
    p.setPen(colors.textSecondary);
    // The 40 px kept free are the remove button's 32 and a gap of 8.
    p.drawText(QRect(left, y, width - 40, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(fonts.detail).elidedText(tablePosPhoneUnitQuantityLabel(line), Qt::ElideRight, width - 40));
    // The bin is drawn 22 px wide inside the 32 px button; the whole button takes the tap.
    paintPhoneBin(p, QRectF(g.remove).adjusted(5, 5, -5, -5), colors.error);
    y += 32;

    const PhoneLineTexts texts = phoneLineTexts(line, fonts, width);
    const int detailLine = QFontMetrics(fonts.detail).lineSpacing();
    for (const QString& text : texts.toppings) {
        p.drawText(QRect(left, y, width, detailLine), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += detailLine;
    }
    p.setFont(fonts.note);
    const int noteLine = QFontMetrics(fonts.note).lineSpacing();
    for (const QString& text : texts.note) {
        p.drawText(QRect(left, y, width, noteLine), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += noteLine;
    }

    // The stepper: a grey pill with minus, the quantity and plus.
    const QRect pill = g.minus.united(g.plus);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.surfaceVariant);
    p.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    // The same limit as in tapRow(): at 0.01 or less minus is grey and does nothing. Change both
    // together.
    const bool canDecrease = line.quantity > 0.01;
    const QColor minusColor = canDecrease ? colors.textPrimary : colors.textDisabled;
    p.setPen(QPen(minusColor, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF mc = QRectF(g.minus).center();
    p.drawLine(QPointF(mc.x() - 6, mc.y()), QPointF(mc.x() + 6, mc.y()));
    p.setPen(QPen(colors.textPrimary, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF pc = QRectF(g.plus).center();
    p.drawLine(QPointF(pc.x() - 6, pc.y()), QPointF(pc.x() + 6, pc.y()));
    p.drawLine(QPointF(pc.x(), pc.y() - 6), QPointF(pc.x(), pc.y() + 6));
    p.setFont(fonts.quantity);
    p.drawText(g.quantity, Qt::AlignCenter, formatTablePosQuantityField(line.quantity));

    p.setPen(QPen(colors.divider, 1));
    p.drawLine(QPoint(left, rect.bottom()), QPoint(rect.right() - kPhoneLinePad, rect.bottom()));
    // The view sets this state on the current row while the list has the keyboard focus. The 2 px
    // inset keeps the frame's full stroke inside the row.
    if (option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(2, 2, -2, -2), 10, 10);
    }
    p.restore();
}

// ---------------------------------------------------------------- pane

TablePosPhoneOrdersPane::TablePosPhoneOrdersPane(TablePosPhoneOrdersActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("phoneOrdersPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Page 0 is the empty message and page 1 the order; refresh() selects them by number, so the
    // order in which they are added matters.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    m_empty = new QLabel(QStringLiteral("Chưa có món trong đơn."), m_stack);
    m_empty->setObjectName(QStringLiteral("phoneOrdersEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_stack->addWidget(m_empty);

    auto* page = new QWidget(m_stack);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    m_header = new QWidget(page);
    m_header->setObjectName(QStringLiteral("phoneOrdersSearchHeader"));
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(12, 10, 12, 8);
    headerRow->setSpacing(8);
    m_search = new QLineEdit(m_header);
    m_search->setObjectName(QStringLiteral("phoneOrdersSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Tìm món trong đơn"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedHeight(38);
    // textEdited comes from the user's input and not from setText(), so setSearchText() does not
    // report back through searchChanged. The list is filtered before the action is told.
    connect(m_search, &QLineEdit::textEdited, this, [this] {
        refresh();
        if (m_actions.searchChanged)
            m_actions.searchChanged();
    });
    headerRow->addWidget(m_search, 1);
    m_noteButton = new QToolButton(m_header);
    m_noteButton->setObjectName(QStringLiteral("phoneOrdersNoteButton"));
    m_noteButton->setToolTip(QStringLiteral("Ghi chú đơn"));
    m_noteButton->setText(QString::fromUtf8("✎"));
    m_noteButton->setFixedSize(38, 38);
    m_noteButton->setCursor(Qt::PointingHandCursor);
    connect(m_noteButton, &QToolButton::clicked, this, [this] {
        if (m_actions.editNote)
            m_actions.editNote();
    });
    headerRow->addWidget(m_noteButton);
    pageColumn->addWidget(m_header);

    // Page 0 is the list and page 1 the message for a search without a match, again chosen by
    // number in refresh(). The search box and the footer stay outside, so the cashier can still
    // change a search that finds nothing.
    m_body = new QStackedWidget(page);
    m_list = new TablePosPhoneOrderLinesList(this, m_body);
    m_list->setObjectName(QStringLiteral("phoneOrderLines"));
    // Rows are tall and differ in height, so scrolling by whole rows would jump.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // Lays the rows out again when the list is resized.
    m_list->setResizeMode(QListView::Adjust);
    m_model = new TablePosPhoneOrderLinesModel(m_list);
    m_list->setModel(m_model);
    // Neither setModel() nor setItemDelegate() takes ownership; having the list as parent is what
    // frees the model and the delegate.
    m_list->setItemDelegate(new TablePosPhoneOrderLineDelegate(m_list));
    m_body->addWidget(m_list);
    m_noMatch = new QLabel(QStringLiteral("Không tìm thấy món phù hợp."), m_body);
    m_noMatch->setObjectName(QStringLiteral("phoneOrdersNoMatch"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_body->addWidget(m_noMatch);
    pageColumn->addWidget(m_body, 1);

    m_footer = new QWidget(page);
    m_footer->setObjectName(QStringLiteral("phoneOrdersFooter"));
    auto* footerColumn = new QVBoxLayout(m_footer);
    footerColumn->setContentsMargins(12, 10, 12, 12);
    footerColumn->setSpacing(10);
    auto* subtotalRow = new QHBoxLayout();
    m_subtotalLabel = new QLabel(QStringLiteral("Tạm tính"), m_footer);
    m_subtotalLabel->setObjectName(QStringLiteral("phoneOrdersSubtotalLabel"));
    m_subtotalValue = new QLabel(m_footer);
    m_subtotalValue->setObjectName(QStringLiteral("phoneOrdersSubtotalValue"));
    m_subtotalValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    subtotalRow->addWidget(m_subtotalLabel, 1);
    subtotalRow->addWidget(m_subtotalValue);
    footerColumn->addLayout(subtotalRow);
    m_openButton = new QPushButton(QStringLiteral("Mở thanh toán / chi tiết đơn"), m_footer);
    m_openButton->setObjectName(QStringLiteral("phoneOrdersOpenButton"));
    m_openButton->setFixedHeight(50);
    m_openButton->setCursor(Qt::PointingHandCursor);
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (m_actions.openOrder)
            m_actions.openOrder();
    });
    footerColumn->addWidget(m_openButton);
    pageColumn->addWidget(m_footer);
    m_stack->addWidget(page);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyLooks(); });
    applyLooks();
    // Comes last because it uses the model, both stacks and the subtotal label; it puts the empty
    // message up until lines arrive.
    refresh();
}

void TablePosPhoneOrdersPane::setLines(const QList<PosOrderItem>& lines, double total)
{
    // The indexes given to the actions count in this list, so the pane has to be handed the
    // changed order before the next tap, or an action could hit another line.
    m_lines = lines;
    m_total = total;
    refresh();
}

void TablePosPhoneOrdersPane::setCanEditNote(bool can)
{
    m_noteButton->setEnabled(can);
}

QString TablePosPhoneOrdersPane::searchText() const
{
    return m_search->text();
}

void TablePosPhoneOrdersPane::setSearchText(const QString& text)
{
    // Setting the text that is already there does nothing, which also leaves the cursor where it
    // is. Otherwise the list is refreshed here, because setText() does not raise textEdited.
    if (m_search->text() == text)
        return;
    m_search->setText(text);
    refresh();
}

void TablePosPhoneOrdersPane::refresh()
{
    // An order without lines hides the search box and the footer as well, so the old subtotal can
    // stay in its label unseen. The search text is kept and applies again to the next lines.
    if (m_lines.isEmpty()) {
        m_stack->setCurrentIndex(0);
        m_model->setLines({}, {});
        return;
    }
    m_stack->setCurrentIndex(1);
    const QList<int> visible = tablePosPhoneVisibleLines(m_lines, m_search->text());
    m_model->setLines(m_lines, visible);
    m_body->setCurrentIndex(visible.isEmpty() ? 1 : 0);
    // The total handed to setLines(), whatever the search hides: filtering does not lower it.
    m_subtotalValue->setText(NumberFormatter::formatNumber(m_total));
}

void TablePosPhoneOrdersPane::tapRow(int row, const QPoint& pos)
{
    // Guards against a row that is gone by the time a tap or key arrives.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int index = m_model->orderIndex(row);
    const QRect rect(QPoint(0, 0), m_list->visualRect(m_model->index(row)).size());
    const TablePosPhoneOrderLineGeometry g = TablePosPhoneOrderLineDelegate::geometry(rect);
    if (g.remove.contains(pos)) {
        if (m_actions.remove)
            m_actions.remove(index);
    } else if (g.minus.contains(pos)) {
        // At the lowest quantity the tap ends here without effect instead of falling through to
        // editing the line.
        if (m_model->line(row).quantity > 0.01 && m_actions.decrease)
            m_actions.decrease(index);
    } else if (g.plus.contains(pos)) {
        if (m_actions.increase)
            m_actions.increase(index);
    } else if (!g.quantity.contains(pos)) {
        // A tap on the number between minus and plus does nothing, so a near miss of either button
        // does not open the editor. The rest of the row edits the line.
        if (m_actions.editItem)
            m_actions.editItem(index);
    }
}

void TablePosPhoneOrdersPane::applyLooks()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    applyTextStyle(m_empty, theme.bodyStyle().withColor(colors.textSecondary));
    applyTextStyle(m_noMatch, theme.bodyStyle().withColor(colors.textSecondary));
    applyTextStyle(m_subtotalLabel, theme.typo().titleMedium.withColor(colors.textPrimary));
    applyTextStyle(m_subtotalValue, theme.typo().headlineSmall.withColor(colors.primary));
    // Starts from the font the label has after its text style was applied, and adds bold to it.
    QFont value = m_subtotalValue->font();
    value.setBold(true);
    m_subtotalValue->setFont(value);
    setStyleSheet(
        QStringLiteral("QWidget#phoneOrdersSearchHeader { background: %1; }"
                       "QWidget#phoneOrdersFooter { background: %1; border-top: 1px solid %2; }"
                       "QLineEdit#phoneOrdersSearchField { background: %3; color: %4; border: none; border-radius: 19px;"
                       " padding: 0 14px; }"
                       "QLineEdit#phoneOrdersSearchField:focus { border: 2px solid %5; }"
                       "QToolButton#phoneOrdersNoteButton { background: %3; color: %4; border: none; border-radius: 10px;"
                       " font-size: 18px; }"
                       "QToolButton#phoneOrdersNoteButton:focus { border: 2px solid %5; }"
                       "QToolButton#phoneOrdersNoteButton:disabled { color: %6; }"
                       "QPushButton#phoneOrdersOpenButton { background: %5; color: %7; border: none; border-radius: 14px;"
                       " font-weight: 700; font-size: 15px; }"
                       "QPushButton#phoneOrdersOpenButton:focus { border: 2px solid %4; }"
                       "QListView#phoneOrderLines { background: %1; }")
            .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.divider),
                 QtThemeStyle::css(colors.surfaceVariant), QtThemeStyle::css(colors.textPrimary),
                 QtThemeStyle::css(colors.primary), QtThemeStyle::css(colors.textDisabled),
                 QtThemeStyle::css(colors.onPrimary)));
    // The rows are painted from the theme's colours and not from the style sheet, so they need a
    // repaint of their own when the theme changes.
    m_list->viewport()->update();
}

}  // namespace brix
