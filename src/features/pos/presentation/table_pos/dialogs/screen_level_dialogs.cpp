/*
 * Builds the dialog that picks a new table for an order and the yes / no alerts, each behind a
 * coroutine that its caller awaits. The transfer dialog turns areas and tables into buttons and
 * drop-downs; a pick is stored, then accepts the dialog, and the coroutine reads it back only
 * after an accepted close. The alerts share one builder whose buttons write to a value kept apart
 * from the dialog, so closing it in another way leaves no answer. Dialogs are held through
 * QPointer across the wait, because they may be destroyed with their parent before the coroutine
 * goes on.
 */
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"

#include "common_widgets/bounded_tab_bar.h"
#include "common_widgets/flow_layout.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "localization/app_localizations.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kTransferTitle = TextPair::same("Chuyển bàn");
constexpr TextPair kTransferCaption = TextPair::same("Chọn bàn mới");
constexpr TextPair kTransferNone = TextPair::same("Không có bàn khác");
// This pair has two different texts; the same() pairs around it use one text for both.
constexpr TextPair kTransferTablesFailed{"Không tải được danh sách bàn.", "Could not load the tables."};
constexpr TextPair kTransferClose = TextPair::same("Đóng");
constexpr TextPair kDeleteTitle = TextPair::same("Xóa hóa đơn");
constexpr TextPair kDeleteText = TextPair::same("Bạn có chắc chắn muốn xóa hóa đơn này? Thao tác này không thể hoàn tác.");
constexpr TextPair kDeleteNo = TextPair::same("Không");
constexpr TextPair kDeleteYes = TextPair::same("Xóa");
constexpr TextPair kCancelTitle = TextPair::same("Hủy đơn hàng");
constexpr TextPair kCancelText = TextPair::same("Bạn có chắc muốn hủy đơn hàng hiện tại? Các món chưa thanh toán sẽ bị xóa.");
constexpr TextPair kCancelNo = TextPair::same("Không");
constexpr TextPair kCancelYes = TextPair::same("Hủy đơn");

}  // namespace

// Fills the dialog once from the lists it is given; later changes to them are not followed. Areas
// and tables are matched by index, so both lists must keep the same order.
TablePosTransferTableDialog::TablePosTransferTableDialog(const QList<PosArea>& areas,
                                                         const QList<std::optional<QList<PosTable>>>& tables,
                                                         const QString& currentTableId, QWidget* parent,
                                                         const QString& failure, const QString& cutNote)
    : SellingDialogFrame(parent)
{
    // The name has to be set before styleSellingDialog(), which builds its style selector from it.
    setObjectName(QStringLiteral("tablePosTransferTableDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QString title = AppLocalizations::of().text(kTransferTitle);
    setWindowTitle(title);
    setModal(true);
    const QSize host = sellingDialogHostSize(parent);
    // Keeps 32 pixels of the host's width free, within 300 to 480: a host 1366 wide gives min(480,
    // 1334) = 480, one 400 wide gives 368, and one 320 wide gives max(300, 288) = 300.
    setCardWidth(std::min(480, std::max(300, host.width() - 32)));
    // A host 800 high allows 704. One 300 high still gives 320 here, and the frame then cuts the
    // card to the height of the window it covers.
    setCardMaximumHeight(std::max(320, int(host.height() * 0.88)));
    styleSellingDialog(this, 16);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(10);
    auto* titleLabel = new QLabel(title, this);
    applyTextStyle(titleLabel, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    root->addWidget(titleLabel);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("transferTableBody"));
    // The selector names the body, so the background does not cascade to the labels and buttons
    // inside it.
    body->setStyleSheet(QStringLiteral("#transferTableBody { background: %1; }").arg(QtThemeStyle::css(c.surface)));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = new QLabel(AppLocalizations::of().text(kTransferCaption), body);
    applyTextStyle(caption, theme.captionStyle());
    column->addWidget(caption);
    if (!failure.isEmpty()) {
        // Tables that could not be loaded are not "no other table".
        auto* failed = new QLabel(failure, body);
        failed->setObjectName(QStringLiteral("transferTableFailure"));
        failed->setWordWrap(true);
        applyTextStyle(failed, theme.bodyStyle().withColor(c.error));
        column->addWidget(failed);
    }
    if (!cutNote.isEmpty()) {
        // A floor cut at its bounds is never a silently short list.
        auto* cut = new QLabel(cutNote, body);
        cut->setObjectName(QStringLiteral("transferTableCutNote"));
        cut->setWordWrap(true);
        applyTextStyle(cut, theme.captionStyle());
        column->addWidget(cut);
    }
    const QString chipStyle = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                             "border-radius: 14px; padding: 6px 14px; }"
                                             "QPushButton:focus { border: 2px solid %4; }")
                                  .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary),
                                       QtThemeStyle::css(c.borderVariant), QtThemeStyle::css(c.primary));
    // Shared by all areas in their order. With five areas of 30 other tables each, the first four
    // take 24 buttons each and use up the 96, and the fifth is left with its drop-down alone.
    qsizetype chipsLeft = kChipBudget;
    for (int i = 0; i < areas.size(); ++i) {
        const PosArea area = areas.at(i);
        auto* name = new QLabel(BoundedTabBar::shownText(area.areaName), body);
        name->setObjectName(QStringLiteral("transferTableArea_") + area.areaId);
        name->setWordWrap(true);
        applyTextStyle(name, theme.typo().titleSmall.withWeight(600).withColor(c.textPrimary));
        column->addSpacing(4);
        column->addWidget(name);
        QList<PosTable> others;
        // The size check comes first, because the list of tables may be shorter than that of the
        // areas. An area without an entry keeps an empty list and is told apart below.
        if (i < tables.size() && tables.at(i)) {
            for (const PosTable& table : *tables.at(i)) {
                if (table.tableId != currentTableId)
                    others.append(table);
            }
        }
        if (others.isEmpty()) {
            // An empty list has two causes that need different texts: the area's tables were not
            // read, or they were read and hold nothing besides the order's current table.
            const bool unread = i >= tables.size() || !tables.at(i);
            auto* none = new QLabel(AppLocalizations::of().text(unread ? kTransferTablesFailed : kTransferNone), body);
            none->setObjectName(QStringLiteral("transferTableNone_") + area.areaId);
            applyTextStyle(none, theme.captionStyle());
            column->addWidget(none);
            continue;
        }
        // A button per table only for the first ones: a floor of thousands of tables keeps a
        // dialog of a few widgets, and the drop-down reaches the rest.
        const qsizetype chipCount = std::min<qsizetype>({others.size(), kChipsPerArea, chipsLeft});
        // chipCount is at most chipsLeft, so the budget ends at 0 and cannot turn negative.
        chipsLeft -= chipCount;
        auto* chips = new QWidget(body);
        auto* flow = new FlowLayout(8, 8, chips);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const PosTable& table : others.first(chipCount)) {
            auto* chip = new QPushButton(BoundedTabBar::shownText(table.tableName), chips);
            chip->setObjectName(QStringLiteral("transferTable_") + table.tableId);
            chip->setStyleSheet(chipStyle);
            chip->setAutoDefault(false);
            chip->setCursor(Qt::PointingHandCursor);
            // Area and table are captured by value, because the loop variables are gone when the
            // click comes. The choice is stored before accept(), so it is already there when the
            // dialog reports its close.
            connect(chip, &QPushButton::clicked, this, [this, area, table] {
                m_choice = TablePosTransferChoice{area, table};
                accept();
            });
            flow->addWidget(chip);
        }
        // With the budget used up there is no button to show; the hidden row then takes no space
        // in the column.
        chips->setVisible(chipCount > 0);
        column->addWidget(chips);
        // While the budget lasts, 24 other tables all get a button and need no drop-down. With 25
        // it appears and lists all 25, including those that have a button.
        if (chipCount < others.size()) {
            QStringList names;
            names.reserve(others.size());
            for (const PosTable& table : others)
                names.append(BoundedTabBar::shownText(table.tableName));
            auto* more = new QComboBox(body);
            more->setObjectName(QStringLiteral("transferTableMore_") + area.areaId);
            // The combo box does not own a model by itself; as its child the model is deleted with
            // it.
            more->setModel(new QStringListModel(names, more));
            more->setPlaceholderText(AppLocalizations::of().text(kTransferCaption));
            // Setting a model selects its first row, so the selection is cleared afterwards.
            // Otherwise the placeholder would not show and a table would look chosen already.
            more->setCurrentIndex(-1);
            more->setMaxVisibleItems(12);
            // activated reports a pick by the user, not the setCurrentIndex() above. The names
            // were built from others in the same order, so the row is also the index into the
            // captured copy.
            connect(more, &QComboBox::activated, this, [this, area, others](int index) {
                if (index < 0 || index >= others.size())
                    return;
                m_choice = TablePosTransferChoice{area, others.at(index)};
                accept();
            });
            column->addWidget(more);
        }
    }
    column->addStretch(1);
    // The body goes in once its layout is complete; its height is then measured for the scroll
    // area's minimum.
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    fitSellingDialogScroll(scroll, body, maximumHeight() - 120);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* close = new QPushButton(AppLocalizations::of().text(kTransferClose), this);
    close->setObjectName(QStringLiteral("transferTableClose"));
    close->setProperty("variant", QStringLiteral("text"));
    close->setAutoDefault(false);
    // Rejecting leaves m_choice empty.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    root->addLayout(buttons);
}

// The parameters are taken by value, because the coroutine goes on after the wait, when references
// to the caller's objects could dangle.
QCoro::Task<std::optional<TablePosTransferChoice>> showTablePosTransferTableDialog(
    QWidget* parent, QList<PosArea> areas, QList<std::optional<QList<PosTable>>> tables, QString currentTableId,
    QString failure, QString cutNote)
{
    QPointer<TablePosTransferTableDialog> dialog =
        new TablePosTransferTableDialog(areas, tables, currentTableId, parent, failure, cutNote);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<TablePosTransferChoice> choice;
    // The dialog may have been deleted together with its parent during the wait; the result is
    // then empty, as after a rejected close.
    if (dialog) {
        if (accepted)
            choice = dialog->choice();
        // Deletion is left to the event loop, so a dialog that is still inside one of its own
        // signals is not destroyed under it.
        dialog->deleteLater();
    }
    co_return choice;
}

// The answer comes from the button that was clicked, not from the dialog's result code, which
// knows only accepted and rejected and so could not carry three outcomes.
QCoro::Task<std::optional<bool>> showTablePosConfirm(QWidget* parent, TablePosConfirmText text)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    QPointer<SellingDialogFrame> dialog = new SellingDialogFrame(parent);
    dialog->setObjectName(text.dialogName);
    dialog->setWindowTitle(text.title);
    dialog->setModal(true);
    // A host 1366 wide gives 400, one 360 wide gives 328, and one 300 wide gives max(280, 268) =
    // 280.
    dialog->setCardWidth(std::min(400, std::max(280, sellingDialogHostSize(parent).width() - 32)));
    styleSellingDialog(dialog, 16);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* title = new QLabel(text.title, dialog);
    title->setWordWrap(true);
    applyTextStyle(title, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    auto* message = new QLabel(text.message, dialog);
    message->setWordWrap(true);
    applyTextStyle(message, theme.bodyStyle());
    column->addWidget(title);
    column->addWidget(message);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* no = new QPushButton(text.no, dialog);
    no->setObjectName(text.buttonPrefix + QStringLiteral("No"));
    no->setProperty("variant", QStringLiteral("text"));
    no->setAutoDefault(false);
    auto* yes = new QPushButton(text.yes, dialog);
    yes->setObjectName(text.buttonPrefix + QStringLiteral("Yes"));
    yes->setAutoDefault(false);
    if (text.destructive) {
        yes->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                          "padding: 8px 18px; }"
                                          "QPushButton:focus { border: 2px solid %3; }")
                               .arg(QtThemeStyle::css(c.error), QtThemeStyle::css(c.onError),
                                    QtThemeStyle::css(c.textPrimary)));
    } else {
        yes->setProperty("variant", QStringLiteral("primary"));
    }
    // Owned by the coroutine and both click handlers together, so it can still be read when the
    // dialog is gone. It starts empty, which is the result when neither button was clicked.
    auto answer = std::make_shared<std::optional<bool>>();
    // Rejects as Esc does, but stores false first; that is what lets the caller tell the two
    // apart. The raw pointer is usable because the dialog is also the context of the connection,
    // which ends with it.
    QObject::connect(no, &QPushButton::clicked, dialog, [d = dialog.data(), answer] {
        *answer = false;
        d->reject();
    });
    QObject::connect(yes, &QPushButton::clicked, dialog, [d = dialog.data(), answer] {
        *answer = true;
        d->accept();
    });
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    // The safe answer has the focus: Enter alone never destroys anything.
    no->setFocus();
    auto opening = openTablePosDialog(dialog);
    // The result of the wait is dropped on purpose, since the stored answer says more.
    co_await opening;
    if (dialog)
        dialog->deleteLater();
    co_return *answer;
}

// Not a coroutine itself: it looks up the texts at the call and hands on the task of
// showTablePosConfirm().
QCoro::Task<std::optional<bool>> showTablePosDeleteInvoiceConfirm(QWidget* parent)
{
    const AppLocalizations& l = AppLocalizations::of();
    return showTablePosConfirm(parent, TablePosConfirmText{QStringLiteral("tablePosDeleteInvoiceConfirm"),
                                                           QStringLiteral("deleteInvoice"), l.text(kDeleteTitle),
                                                           l.text(kDeleteText), l.text(kDeleteNo), l.text(kDeleteYes),
                                                           true});
}

QCoro::Task<std::optional<bool>> showTablePosCancelOrderConfirm(QWidget* parent)
{
    const AppLocalizations& l = AppLocalizations::of();
    // The values are matched to the members of TablePosConfirmText by position. Six of the seven
    // are strings, so two swapped ones would still compile and show up only on screen or in the
    // object names.
    return showTablePosConfirm(parent, TablePosConfirmText{QStringLiteral("tablePosCancelOrderConfirm"),
                                                           QStringLiteral("cancelOrder"), l.text(kCancelTitle),
                                                           l.text(kCancelText), l.text(kCancelNo), l.text(kCancelYes),
                                                           true});
}

}  // namespace brix
