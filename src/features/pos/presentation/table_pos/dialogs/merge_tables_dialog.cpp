/*
 * Shows open orders as a list of tickable rows and returns the ids of the chosen ones. m_state
 * decides what is chosen; the item model only mirrors it for painting. A click or key on a row
 * goes from the delegate to toggleRow(), which updates the state, then the row's check mark, then
 * the confirm button. The coroutine at the end opens the dialog, waits for it and reads the ids
 * from its state.
 */
#include "features/pos/presentation/table_pos/dialogs/merge_tables_dialog.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "localization/app_localizations.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kMergeTitle = TextPair::same("Gộp bàn");
constexpr TextPair kMergeCancel = TextPair::same("Hủy");
// Used both for the delegate's size hint and for the list's height, which keeps a short list from
// cutting off a row.
constexpr int kMergeRowHeight = 60;
constexpr int kMergeBoxSize = 20;
// Holds the second text line of an item; the first is in the ordinary display role.
const int kMergeSubtitleRole = Qt::UserRole + 1;

// A check box, the table's name and below it the order's code and amount; a divider under
// every row but the last. A tap anywhere on the row, Space or Enter on it toggles it.
class MergeTablesRowDelegate : public QStyledItemDelegate {
public:
    explicit MergeTablesRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // Receives the row number. The delegate never changes the model itself, so the check mark
    // cannot drift away from the dialog's state.
    std::function<void(int)> onToggle;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), kMergeRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AppThemeData theme = AppThemeData::current();
        const AppColors c = theme.colors();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        // The list has selection turned off, so this 10 % tint is what shows the keyboard user
        // which row is current.
        if (option.state & QStyle::State_HasFocus) {
            QColor focus = c.primary;
            focus.setAlphaF(0.10);
            painter->fillRect(r, focus);
        }
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Centres the box in the row. For a row from y = 0 to 59 the centre is 29, so the box runs
        // from 19 to 39.
        const QRectF box(r.left() + 2, r.center().y() - kMergeBoxSize / 2.0, kMergeBoxSize, kMergeBoxSize);
        painter->setPen(QPen(ticked ? c.primary : c.textSecondary, 2));
        painter->setBrush(ticked ? c.primary : Qt::transparent);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
        if (ticked) {
            painter->setPen(QPen(c.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPolyline(QPolygonF({box.topLeft() + QPointF(5, 10.5), box.topLeft() + QPointF(8.5, 14),
                                             box.topLeft() + QPointF(15, 7)}));
        }
        // Starts the text 36 pixels from the row's left edge; the box ends at 22, which leaves a
        // gap of 14.
        const QRect text = r.adjusted(kMergeBoxSize + 16, 8, -4, -8);
        const QFont titleFont = QtThemeStyle::font(theme.typo().bodyLarge.withWeight(600), QApplication::font());
        const QFont subtitleFont = QtThemeStyle::font(theme.typo().bodySmall, QApplication::font());
        const QFontMetrics titleMetrics(titleFont);
        const QFontMetrics subtitleMetrics(subtitleFont);
        painter->setFont(titleFont);
        painter->setPen(c.textPrimary);
        painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->setFont(subtitleFont);
        painter->setPen(c.textSecondary);
        // QRect::bottom() is the last pixel inside the rectangle, hence the + 1. With text from y
        // = 8 to 51 and a 16 pixel font height, the line starts at 36 and ends exactly at 51.
        painter->drawText(QRect(text.left(), text.bottom() - subtitleMetrics.height() + 1, text.width(),
                                subtitleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          subtitleMetrics.elidedText(index.data(kMergeSubtitleRole).toString(), Qt::ElideRight,
                                                     text.width()));
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(QPen(c.border, 1));
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        painter->restore();
    }

    // Handles the events itself and does not call the base class, whose own check box handling
    // would write to the model directly. Returning true marks an event as used; other events
    // return false and stay with the view.
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (onToggle)
                onToggle(index.row());
            return true;
        }
        // Used up without a toggle, because toggling by mouse belongs to the button's release.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Select) {
                if (onToggle)
                    onToggle(index.row());
                return true;
            }
        }
        return false;
    }
};

}  // namespace

TablePosMergeTablesDialog::TablePosMergeTablesDialog(QList<OpenOrderRowTexts> candidates, QString targetTableName,
                                                     QWidget* parent)
    : SellingDialogFrame(parent), m_state(std::move(candidates), std::move(targetTableName))
{
    setObjectName(QStringLiteral("tablePosMergeTablesDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QString title = AppLocalizations::of().text(kMergeTitle);
    setWindowTitle(title);
    setModal(true);
    const QSize host = sellingDialogHostSize(parent);
    // The card is 32 pixels narrower than the host, within 300 to 568: a host of 400 gives 368,
    // one of 1000 gives 568 and one of 320 gives 300.
    setCardWidth(std::min(520 + 48, std::max(300, host.width() - 32)));
    styleSellingDialog(this, 16);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    root->setSpacing(12);
    auto* titleLabel = new QLabel(title, this);
    applyTextStyle(titleLabel, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    root->addWidget(titleLabel);
    auto* intro = new QLabel(m_state.intro(), this);
    intro->setObjectName(QStringLiteral("mergeTablesIntro"));
    intro->setWordWrap(true);
    applyTextStyle(intro, theme.bodyStyle());
    root->addWidget(intro);

    m_model = new QStandardItemModel(this);
    // Items are appended in the order of m_state.rows(), so one row number addresses both.
    // toggleRow() relies on this; sorting or filtering the model alone would tick the wrong order.
    for (const OpenOrderRowTexts& row : m_state.rows()) {
        auto* item = new QStandardItem(MergeTablesDialogState::rowTitle(row));
        item->setData(MergeTablesDialogState::rowSubtitle(row), kMergeSubtitleRole);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("mergeTablesList"));
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(QtThemeStyle::css(c.surface)));
    // The list is the delegate's parent and so deletes it; setItemDelegate() does not take
    // ownership.
    auto* delegate = new MergeTablesRowDelegate(m_list);
    delegate->onToggle = [this](int row) { toggleRow(row); };
    m_list->setItemDelegate(delegate);
    // As tall as its rows, up to what the window leaves.
    const int maxList = std::max(kMergeRowHeight * 2, int(host.height() * 0.88) - 220);
    // With a host height of 800 the limit is 704 - 220 = 484: five rows need 302 and fit, ten need
    // 602 and scroll. The limit never falls below two rows, and an empty list still gets the
    // height of one.
    m_list->setFixedHeight(std::min(maxList, kMergeRowHeight * std::max<int>(1, m_model->rowCount()) + 2));
    // Together with setFocus() below, a current row lets the keyboard work on the list as soon as
    // the dialog opens.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    root->addWidget(m_list);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::of().text(kMergeCancel), this);
    cancel->setObjectName(QStringLiteral("mergeTablesCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take over
    // Enter from the confirm button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("mergeTablesConfirm"));
    m_confirm->setProperty("variant", QStringLiteral("primary"));
    m_confirm->setAutoDefault(false);
    m_confirm->setDefault(true);  // Enter merges once a row is ticked
    m_confirm->setMinimumHeight(40);
    // The state is asked again here, so accepting does not rest on the button's enabled look
    // alone.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_state.canConfirm())
            accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    root->addLayout(buttons);
    setTabOrder(m_list, cancel);
    setTabOrder(cancel, m_confirm);
    m_list->setFocus();
    // As wide as its longest text from the start, so that ticking never clips or moves it.
    m_confirm->setText(QStringLiteral("Gộp %1 bàn").arg(std::max<qsizetype>(10, m_model->rowCount())));
    // Applies the style before measuring, since the size hint depends on the styled font and
    // padding. The sample count is at least 10: three rows are measured with 10, 120 rows with
    // 120.
    m_confirm->ensurePolished();
    m_confirm->setMinimumWidth(m_confirm->sizeHint().width());
    // Has to follow the measuring, as it replaces the sample text with the real one and sets
    // whether the button is enabled.
    refreshConfirm();
}

// Ignores a row outside the list. The check mark is read back from the state after the toggle
// instead of being flipped on its own, so the two agree whatever toggle() decides.
void TablePosMergeTablesDialog::toggleRow(int row)
{
    if (row < 0 || row >= m_state.rows().size())
        return;
    const OpenOrderRowTexts& order = m_state.rows().at(row);
    m_state.toggle(order);
    m_model->item(row)->setData(m_state.isChosen(order) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    refreshConfirm();
}

void TablePosMergeTablesDialog::refreshConfirm()
{
    m_confirm->setText(m_state.confirmText());
    m_confirm->setEnabled(m_state.canConfirm());
}

QCoro::Task<std::optional<QStringList>> showTablePosMergeTablesDialog(QWidget* parent, QList<OpenOrderRowTexts> candidates,
                                                                    QString targetTableName)
{
    // parent can destroy the dialog during the wait; QPointer then becomes null and the result is
    // std::nullopt.
    QPointer<TablePosMergeTablesDialog> dialog =
        new TablePosMergeTablesDialog(std::move(candidates), std::move(targetTableName), parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<QStringList> chosen;
    if (dialog) {
        // The ids are taken only if the state can still be confirmed, so a dialog accepted in some
        // other way does not yield a choice the button would have refused.
        if (accepted && dialog->state().canConfirm())
            chosen = dialog->state().chosenOrderIds();
        dialog->deleteLater();
    }
    co_return chosen;
}

}  // namespace brix
