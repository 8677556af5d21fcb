/*
 * Shows unpaid orders as one flat list narrowed by a search field, in a report look or a hub look.
 * The tab keeps the full set of orders and, when the orders or the query change, hands the
 * filtered rows to the model and switches between the list page and the empty text. The delegate
 * asks the model for texts by role and lays them out with the same fonts for measuring and
 * painting, so the two height calculations must stay in step. Clicks and keys both end in one open
 * step, which checks the row before calling the owner's callback.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_lookup_list.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/reports/domain/unpaid_order_rows.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStringList>
#include <QVBoxLayout>

namespace brix {

namespace {

// Fonts are built anew for each measuring or painting call, so a theme change takes effect without
// any cache to clear.
struct UnpaidLookupFonts {
    QFont title;
    QFont subtitle;
    QFont amount;
    QFont time;
};

UnpaidLookupFonts unpaidLookupFonts(const AppThemeData& theme, UnpaidLookupStyle style)
{
    // Only the title size depends on the style: the hub's title is the amount and uses the larger
    // medium title font, the report's is the order code in body size.
    UnpaidLookupFonts fonts{QtThemeStyle::font(style == UnpaidLookupStyle::hub ? theme.typo().titleMedium : theme.typo().bodyLarge),
                            QtThemeStyle::font(theme.typo().bodyMedium), QtThemeStyle::font(theme.typo().bodyLarge),
                            QtThemeStyle::font(theme.typo().bodySmall)};
    fonts.title.setWeight(QFont::Bold);
    fonts.amount.setWeight(QFont::Bold);
    return fonts;
}

// Empty parts are dropped before joining, so no separator is left dangling: "Lan" and "B2" give
// "Lan · B2", while "Lan" and an empty table name give just "Lan".
QString unpaidJoinedNonEmpty(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

// Triggers the current row on Enter or Space.
class UnpaidLookupKeys : public QObject {
public:
    // The filter is a child of the list it watches and is deleted with it, which is why the tab
    // can create one without keeping a pointer.
    UnpaidLookupKeys(QListView* list, std::function<void(int)> trigger) : QObject(list), m_list(list), m_trigger(std::move(trigger))
    {
        list->installEventFilter(this);
    }

protected:
    // Returning true consumes the key press, so the list does not also apply its own handling of
    // Enter or Space. Other events, and these keys while no row is current, go on to the base
    // class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_list->currentIndex().isValid()) {
                m_trigger(m_list->currentIndex().row());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListView* m_list;
    std::function<void(int)> m_trigger;
};

}  // namespace

UnpaidLookupModel::UnpaidLookupModel(UnpaidLookupStyle style, QObject* parent) : QAbstractListModel(parent), m_style(style)
{
}

// Replaces the whole content inside a model reset. Views drop their current index and selection
// and measure the rows again, so indexes taken before this call must not be used after it.
void UnpaidLookupModel::setRows(QList<UnpaidOrderRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int UnpaidLookupModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent reports zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The hub leads with the money. The report leads with the order code and falls back to the order
// id when the code is empty, so id 17 without a code reads "Đơn 17".
QString UnpaidLookupModel::titleOf(const UnpaidOrderRow& row, UnpaidLookupStyle style)
{
    if (style == UnpaidLookupStyle::hub)
        return unpaidMoneyText(row.amount);
    return row.orderCode.isEmpty() ? QStringLiteral("Đơn ") + row.orderId : row.orderCode;
}

// The newline in the hub text is a contract with the delegate, which counts it when measuring and
// splits on it when painting. Code "A1" with name "Lan" and table "B2" gives two lines, "A1" and
// "Lan · B2"; with neither name nor table it stays one line, "A1".
QString UnpaidLookupModel::subtitleOf(const UnpaidOrderRow& row, UnpaidLookupStyle style)
{
    const QString line = unpaidJoinedNonEmpty({row.orderName, row.tableName});
    if (style == UnpaidLookupStyle::report)
        return line;
    return line.isEmpty() ? row.orderCode : row.orderCode + QLatin1Char('\n') + line;
}

QVariant UnpaidLookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UnpaidOrderRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return titleOf(row, m_style);
    case Qt::AccessibleTextRole:
        // Trimming removes the joining space when the subtitle is empty.
        return (titleOf(row, m_style) + QLatin1Char(' ') + subtitleOf(row, m_style)).trimmed();
    case SubtitleRole:
        return subtitleOf(row, m_style);
    case AmountRole:
        return unpaidMoneyText(row.amount);
    case TimeRole:
        // An order without a date yields an empty text, which the delegate takes as a sign to
        // reserve no room for the time.
        return row.orderDate ? unpaidOrderTimeText(*row.orderDate) : QString();
    case OpenableRole:
        return !row.orderId.isEmpty();
    default:
        return {};
    }
}

Qt::ItemFlags UnpaidLookupModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) & ~Qt::ItemIsEditable;
}

UnpaidLookupDelegate::UnpaidLookupDelegate(UnpaidLookupStyle style, QObject* parent) : QStyledItemDelegate(parent), m_style(style)
{
}

// Adds up the same text block that paint centres, so a change to fonts, gaps or line counts there
// must be made here too. With a title of 24 and two subtitle lines of 20 the block is 24 + 2 + 40
// = 66, and the row becomes 90 high.
QSize UnpaidLookupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const UnpaidLookupFonts fonts = unpaidLookupFonts(AppThemeData::current(), m_style);
    const QString subtitle = index.data(UnpaidLookupModel::SubtitleRole).toString();
    int height = QFontMetrics(fonts.title).height();
    if (!subtitle.isEmpty())
        height += 2 + QFontMetrics(fonts.subtitle).lineSpacing() * int(subtitle.count(QLatin1Char('\n')) + 1);
    // The report has a second column with the amount over the time, and the taller column decides
    // the height. Room for the time is counted even if the row has none.
    if (m_style == UnpaidLookupStyle::report)
        height = std::max(height, QFontMetrics(fonts.amount).height() + 2 + QFontMetrics(fonts.time).height());
    // The 24 extra pixels end up as 12 above and 12 below, because paint centres the block. A
    // width of 400 stands in until the view supplies a real one.
    return {option.rect.width() > 0 ? option.rect.width() : 400, std::max(56, height + 24)};
}

// Works from the outside in: the fixed items at the edges are drawn first and move left and right
// inwards, then title and subtitle take what remains between them. The painter is shared with the
// view, so its state is saved here and restored at the end.
void UnpaidLookupDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const UnpaidLookupFonts fonts = unpaidLookupFonts(theme, m_style);
    const QRect rect = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool openable = index.data(UnpaidLookupModel::OpenableRole).toBool();
    // Rows that cannot be opened get no tint under the mouse or when selected, yet the focus frame
    // below is still drawn on them so keyboard users see where they are.
    if (openable && (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))) {
        QColor hover = colors.primary;
        hover.setAlphaF(0.06);
        p->fillRect(rect, hover);
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primary, 2));
        // The pen is 2 wide and centred on its path, so pulling the frame in by 1 keeps the whole
        // stroke inside the row.
        p->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    p->setPen(colors.divider);
    p->drawLine(rect.left() + 16, rect.bottom(), rect.right() - 16, rect.bottom());

    int left = rect.left() + 16;
    int right = rect.right() - 16;
    const QString time = index.data(UnpaidLookupModel::TimeRole).toString();
    // In a row 400 wide starting at 0, left goes from 16 to 56 after the receipt icon and right
    // from 383 to 355 after the chevron. A time text then takes its own width plus a gap of 12.
    if (m_style == UnpaidLookupStyle::hub) {
        paintUnpaidGlyph(*p, UnpaidGlyph::receipt, colors.primary, QRectF(left, rect.center().y() - 12, 24, 24));
        left += 24 + 16;
        paintUnpaidGlyph(*p, UnpaidGlyph::chevronRight, colors.textSecondary, QRectF(right - 20, rect.center().y() - 10, 20, 20));
        right -= 20 + 8;
        if (!time.isEmpty()) {
            p->setFont(fonts.time);
            p->setPen(colors.textSecondary);
            const int width = QFontMetrics(fonts.time).horizontalAdvance(time) + 2;
            p->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter, time);
            right -= width + 12;
        }
    } else {
        const QString amount = index.data(UnpaidLookupModel::AmountRole).toString();
        const int amountHeight = QFontMetrics(fonts.amount).height();
        // The gap of 2 is counted with the time, so a missing time leaves the amount centred
        // alone. In a row 68 high, an amount of 24 and a time of 16 start at (68 - 24 - 18) / 2 =
        // 13.
        const int timeHeight = time.isEmpty() ? 0 : QFontMetrics(fonts.time).height() + 2;
        // Amount and time share the wider of their two widths, so the title column ends left of
        // both.
        const int width = std::max(QFontMetrics(fonts.amount).horizontalAdvance(amount), QFontMetrics(fonts.time).horizontalAdvance(time)) + 4;
        int y = rect.top() + (rect.height() - amountHeight - timeHeight) / 2;
        p->setFont(fonts.amount);
        p->setPen(colors.textPrimary);
        p->drawText(QRect(right - width, y, width, amountHeight), Qt::AlignRight | Qt::AlignVCenter, amount);
        if (!time.isEmpty()) {
            y += amountHeight + 2;
            p->setFont(fonts.time);
            p->setPen(colors.textSecondary);
            p->drawText(QRect(right - width, y, width, QFontMetrics(fonts.time).height()), Qt::AlignRight | Qt::AlignVCenter, time);
        }
        right -= width + 12;
    }

    const QString title = index.data().toString();
    const QString subtitle = index.data(UnpaidLookupModel::SubtitleRole).toString();
    const QStringList subtitleLines = subtitle.isEmpty() ? QStringList() : subtitle.split(QLatin1Char('\n'));
    const QFontMetrics titleMetrics(fonts.title);
    const QFontMetrics subtitleMetrics(fonts.subtitle);
    const int blockHeight = titleMetrics.height() + (subtitleLines.isEmpty() ? 0 : 2 + subtitleMetrics.lineSpacing() * int(subtitleLines.size()));
    int y = rect.top() + (rect.height() - blockHeight) / 2;
    // The floor of 20 keeps the width positive for eliding and drawing when a narrow row leaves no
    // room between the edge items.
    const int width = std::max(20, right - left);
    p->setFont(fonts.title);
    p->setPen(colors.textPrimary);
    p->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                titleMetrics.elidedText(title, Qt::ElideRight, width));
    y += titleMetrics.height() + 2;
    p->setFont(fonts.subtitle);
    p->setPen(colors.textSecondary);
    // Each line is elided by itself, so a long name cannot shorten the order code above it.
    for (const QString& line : subtitleLines) {
        p->drawText(QRect(left, y, width, subtitleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                    subtitleMetrics.elidedText(line, Qt::ElideRight, width));
        y += subtitleMetrics.lineSpacing();
    }
    p->restore();
}

// Builds the search row, the divider and the two stacked pages, then applies theme and filter once
// so the tab starts in a consistent state. The search field must be a valid widget: it is
// reparented into this tab and from then on is deleted with it unless the owner moves it out
// first.
UnpaidLookupTab::UnpaidLookupTab(UnpaidLookupStyle style, const QString& prefix, QLineEdit* search, QWidget* parent)
    : QWidget(parent), m_style(style), m_search(search), m_pages(new QStackedWidget(this)), m_list(new QListView),
      m_empty(new QLabel), m_divider(new QWidget(this)), m_model(new UnpaidLookupModel(style, this))
{
    setObjectName(prefix + QStringLiteral("LookupTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(16, 12, 16, 12);
    m_search->setParent(searchRow);
    // The clear button shows only over a query: it (and the icon theme behind its icon) is
    // made when the first one is typed, not when the tab is built.
    const auto clearable = [search = m_search] {
        if (!search->isClearButtonEnabled() && !search->text().isEmpty())
            search->setClearButtonEnabled(true);
    };
    // Run once by hand because the field may arrive with a query already in it, and no change
    // signal would follow for that text.
    clearable();
    // Using the tab as context ends the connection with the tab, even if the field lives on
    // elsewhere.
    connect(m_search, &QLineEdit::textChanged, this, clearable);
    m_search->setMinimumHeight(40);
    searchLayout->addWidget(m_search);
    layout->addWidget(searchRow);
    m_divider->setFixedHeight(1);
    layout->addWidget(m_divider);
    layout->addWidget(m_pages, 1);

    m_list->setObjectName(prefix + QStringLiteral("LookupList"));
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is made its parent.
    m_list->setItemDelegate(new UnpaidLookupDelegate(style, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Without mouse tracking the hover tint would not follow the pointer while no button is
    // pressed.
    m_list->setMouseTracking(true);
    // Row heights differ with the subtitle, so the view must measure rows individually.
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { open(index.row()); });
    new UnpaidLookupKeys(m_list, [this](int row) { open(row); });
    m_empty->setObjectName(prefix + QStringLiteral("LookupEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(16, 16, 16, 16);
    m_pages->addWidget(m_list);
    m_pages->addWidget(m_empty);

    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });
    // Down from the field goes to the rows.
    setTabOrder(m_search, m_list);
    applyTheme();
    refilter();
}

// The full set is kept apart from the model's filtered rows, so a shortened query can bring back
// orders that a longer one had removed.
void UnpaidLookupTab::setOrders(QList<UnpaidOrderRow> orders)
{
    m_orders = std::move(orders);
    refilter();
}

void UnpaidLookupTab::setTexts(const QString& hint, const QString& emptyText)
{
    m_search->setPlaceholderText(hint);
    m_empty->setText(emptyText);
}

// Swaps pages by the model's row count, so the empty text appears both when there are no orders
// and when the query matches none.
void UnpaidLookupTab::refilter()
{
    m_model->setRows(filterUnpaidLookupRows(m_orders, m_search->text()));
    m_pages->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget*>(m_empty) : m_list);
}

// Common end of the mouse and keyboard paths. The range check has to come first, because rowAt
// does no check of its own.
void UnpaidLookupTab::open(int row)
{
    if (row < 0 || row >= m_model->rowCount() || !m_model->data(m_model->index(row, 0), UnpaidLookupModel::OpenableRole).toBool())
        return;
    // Taken as a copy, since the callback may load new orders and so replace the rows a reference
    // would point into.
    const UnpaidOrderRow order = m_model->rowAt(row);
    if (m_onOpenRow)
        m_onOpenRow(order);
}

// May be called again after a theme change; widgets are restyled in place.
void UnpaidLookupTab::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    applyTextStyle(m_empty, theme.bodyStyle().withColor(colors.textSecondary));
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(colors.divider)));
    // The leading action is created once and afterwards only gets a new icon; adding it on each
    // call would pile up icons in the field.
    if (!m_searchIcon)
        m_searchIcon = m_search->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_searchIcon->setIcon(GlyphIcon::icon(Glyph::search, colors.textSecondary, 20));
    // The border is transparent rather than absent, so gaining focus changes its colour without
    // shifting the text by a pixel.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid transparent;"
                                           " border-radius: %3px; padding: 6px 8px; }"
                                           "QLineEdit:focus { border-color: %4; }")
                                .arg(QtThemeStyle::css(colors.surfaceVariant), QtThemeStyle::css(colors.textPrimary))
                                .arg(int(theme.radius().md))
                                .arg(QtThemeStyle::css(colors.primary)));
    m_list->setStyleSheet(QStringLiteral("QListView { background: %1; border: none; }").arg(QtThemeStyle::css(colors.surface)));
}

ReportUnpaidLookupTab::ReportUnpaidLookupTab(QLineEdit* search, QWidget* parent)
    : UnpaidLookupTab(UnpaidLookupStyle::report, QStringLiteral("unpaidReport"), search, parent)
{
    // The base constructor sets neither text, so they are supplied here once the field and the
    // label exist.
    setTexts(QStringLiteral("Tìm kiếm"), QStringLiteral("Không có đơn chưa thanh toán"));
}

}  // namespace brix
