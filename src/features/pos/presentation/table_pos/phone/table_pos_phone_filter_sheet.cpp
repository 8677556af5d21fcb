/*
 * Dims the window behind it and shows a card at the bottom from which one filter option is picked,
 * then hands the pick back through a coroutine. The constructor builds the fixed head of the card
 * once; showContent() replaces the body below it, and setContent() runs it again for new content.
 * Both kinds of option body end in choose(), which stores the option and accepts the dialog, while
 * a press outside the card rejects it. showTablePosPhoneFilterSheet() awaits that answer and reads
 * the choice before it releases the dialog.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_filter_sheet.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/bounded_text.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

// The options of a long filter list, the chosen one ticked.
class PhoneFilterOptionsModel : public QAbstractListModel {
public:
    // Labels and flags are taken over into the model's own lists, so it does not depend on the
    // sheet's content later. The two icons are made once here and shared by the rows instead of
    // being made again on each data() call.
    PhoneFilterOptionsModel(const QList<TablePosPhoneFilterOption>& options, QObject* parent)
        : QAbstractListModel(parent)
    {
        const AppColors colors = AppThemeData::current().colors();
        m_checked = GlyphIcon::icon(Glyph::radioChecked, colors.primary, 22);
        m_unchecked = GlyphIcon::icon(Glyph::radioUnchecked, colors.textSecondary, 22);
        m_labels.reserve(options.size());
        for (const TablePosPhoneFilterOption& option : options) {
            m_labels.append(boundedText(option.label));
            m_selected.append(option.selected);
        }
    }
    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_labels.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_labels.size())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return m_labels.at(index.row());
        case Qt::DecorationRole:
            return m_selected.at(index.row()) ? m_checked : m_unchecked;
        default:
            return {};
        }
    }

private:
    // Runs parallel to m_selected: entry i of both lists describes row i.
    QStringList m_labels;
    QList<bool> m_selected;
    QIcon m_checked;
    QIcon m_unchecked;
};

}  // namespace

TablePosPhoneFilterSheet::TablePosPhoneFilterSheet(TablePosPhoneFilterSheetContent content, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_content(std::move(content))
{
    setObjectName(QStringLiteral("phoneFilterSheet"));
    setWindowTitle(m_content.title);
    setModal(true);
    // Without a translucent background the scrim from paintEvent() could not let the window behind
    // show through.
    setAttribute(Qt::WA_TranslucentBackground);
    QWidget* host = parent ? parent->window() : nullptr;
    // The dialog is a window of its own, so the host's origin is mapped to screen coordinates to
    // cover it exactly. Without a parent a fixed size is used.
    if (host)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), host->size()));
    else
        resize(400, 860);

    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("phoneFilterSheetCard"));
    // The sheet is set on the card, so it also reaches option buttons that showContent() adds
    // later. The rules select on the dynamic properties filterOption and filterSelected, whose
    // names must match those set there. The selected rule stands last so that its colour wins over
    // the base rule.
    m_card->setStyleSheet(QStringLiteral("QFrame#phoneFilterSheetCard { background: %1; border-top-left-radius: 18px;"
                                         " border-top-right-radius: 18px; }"
                                         "QPushButton[filterOption=\"true\"] { text-align: left; background: transparent;"
                                         " border: none; border-radius: 10px; padding: 10px 12px; color: %2; }"
                                         "QPushButton[filterOption=\"true\"]:hover { background: %3; }"
                                         "QPushButton[filterOption=\"true\"]:focus { border: 2px solid %4; }"
                                         "QPushButton[filterSelected=\"true\"] { color: %4; font-weight: 700; }")
                              .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.textPrimary),
                                   QtThemeStyle::css(colors.surfaceVariant), QtThemeStyle::css(colors.primary)));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(6);
    auto* handle = new QFrame(m_card);
    handle->setObjectName(QStringLiteral("phoneFilterSheetHandle"));
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(QtThemeStyle::css(colors.border)));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto* title = new QLabel(m_content.title, m_card);
    title->setObjectName(QStringLiteral("phoneFilterSheetTitle"));
    applyTextStyle(title, theme.typo().titleMedium.withColor(colors.textPrimary));
    column->addWidget(title);
    auto* caption = new QLabel(m_content.caption, m_card);
    caption->setObjectName(QStringLiteral("phoneFilterSheetCaption"));
    caption->setWordWrap(true);
    applyTextStyle(caption, theme.typo().bodySmall.withColor(colors.textSecondary));
    column->addWidget(caption);
    column->addSpacing(4);

    // Has to be set before showContent(), which appends the body to this column, below the head
    // built above.
    m_column = column;
    showContent();
}

void TablePosPhoneFilterSheet::setContent(TablePosPhoneFilterSheetContent content)
{
    m_content = std::move(content);
    showContent();
}

void TablePosPhoneFilterSheet::showContent()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    QVBoxLayout* column = m_column;
    if (m_body) {
        // The old body leaves the layout and is hidden at once, so it neither takes space nor
        // shows beside the new one. Its deletion is deferred because the call may come from a
        // signal of a widget inside it, such as the retry button.
        column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // The order of the branches is the priority: loading hides any message, and a message hides
    // any options. A message gets the retry button only if a retry callback is set.
    if (m_content.loading) {
        auto* ring = new ProgressRing(28, 3, m_card);
        ring->setObjectName(QStringLiteral("phoneFilterSheetProgress"));
        m_body = ring;
        column->addWidget(ring, 0, Qt::AlignCenter);
    } else if (!m_content.message.isEmpty() && m_content.retry) {
        // A failed load: its words and "Thử lại", which loads the list again.
        auto* holder = new QWidget(m_card);
        auto* lines = new QVBoxLayout(holder);
        lines->setContentsMargins(0, 0, 0, 0);
        auto* message = new QLabel(m_content.message, holder);
        message->setObjectName(QStringLiteral("phoneFilterSheetMessage"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        applyTextStyle(message, theme.bodyStyle().withColor(colors.textSecondary));
        lines->addWidget(message);
        auto* retry = new QPushButton(AppLocalizations::of()(kLoadFailureRetry), holder);
        retry->setObjectName(QStringLiteral("phoneFilterSheetRetry"));
        retry->setProperty("variant", QStringLiteral("text"));
        // A QPushButton inside a QDialog is auto-default, which ties it to the Enter key; this
        // turns that off.
        retry->setAutoDefault(false);
        // The callback is looked up in m_content at the time of the click, hence the second check.
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_content.retry)
                m_content.retry();
        });
        lines->addWidget(retry, 0, Qt::AlignHCenter);
        retry->setFocus();
        m_body = holder;
        column->addWidget(holder);
    } else if (!m_content.message.isEmpty()) {
        auto* message = new QLabel(m_content.message, m_card);
        message->setObjectName(QStringLiteral("phoneFilterSheetMessage"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        applyTextStyle(message, theme.bodyStyle().withColor(colors.textSecondary));
        m_body = message;
        column->addWidget(message);
    } else if (m_content.options.size() > kMaxOptionButtons) {
        // Above kMaxOptionButtons the options go into a list view, which paints the visible rows
        // from a model instead of holding a widget for each option. At the limit or below, the
        // last branch builds buttons.
        auto* list = new QListView(m_card);
        list->setObjectName(QStringLiteral("phoneFilterSheetList"));
        list->setFrameShape(QFrame::NoFrame);
        list->setUniformItemSizes(true);
        list->setIconSize(QSize(22, 22));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setTextElideMode(Qt::ElideRight);
        list->setStyleSheet(QStringLiteral("QListView { background: transparent; color: %1; }"
                                           "QListView::item { min-height: 44px; padding: 0 12px; border-radius: 10px; }"
                                           "QListView::item:hover { background: %2; }"
                                           "QListView::item:selected { background: %2; color: %3; }")
                                .arg(QtThemeStyle::css(colors.textPrimary), QtThemeStyle::css(colors.surfaceVariant),
                                     QtThemeStyle::css(colors.primary)));
        // A view does not own its model, so the list is made its parent and the model goes away
        // with the body.
        list->setModel(new PhoneFilterOptionsModel(m_content.options, list));
        // A tap arrives as clicked and the keyboard's choice as activated. The row can be passed
        // on as the option index because the model keeps the order of m_content.options.
        connect(list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
        connect(list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
        const auto selected = std::find_if(m_content.options.cbegin(), m_content.options.cend(),
                                           [](const TablePosPhoneFilterOption& option) { return option.selected; });
        // Keyboard movement starts at the first selected option, or at row 0 if none is selected.
        // If the third option is the selected one, this gives 2.
        const int current = selected == m_content.options.cend() ? 0 : int(selected - m_content.options.cbegin());
        list->setCurrentIndex(list->model()->index(current, 0));
        list->setFocus();
        m_body = list;
        column->addWidget(list, 1);
    } else {
        auto* scroll = new QScrollArea(m_card);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* list = new QWidget(scroll);
        list->setObjectName(QStringLiteral("phoneFilterSheetOptions"));
        list->setStyleSheet(QStringLiteral("QWidget#phoneFilterSheetOptions { background: transparent; }"));
        auto* options = new QVBoxLayout(list);
        options->setContentsMargins(0, 0, 0, 0);
        options->setSpacing(2);
        for (int i = 0; i < m_content.options.size(); ++i) {
            const TablePosPhoneFilterOption& option = m_content.options.at(i);
            auto* button = new QPushButton(option.label, list);
            button->setObjectName(QStringLiteral("phoneFilterOption_%1").arg(i));
            // Both properties are set before the button is first shown, since Qt does not restyle
            // a widget by itself when a property used in a style sheet selector changes later.
            button->setProperty("filterOption", true);
            button->setProperty("filterSelected", option.selected);
            button->setCursor(Qt::PointingHandCursor);
            button->setLayoutDirection(Qt::RightToLeft);  // the check mark at the end
            button->setIcon(GlyphIcon::icon(option.selected ? Glyph::radioChecked : Glyph::radioUnchecked,
                                            option.selected ? colors.primary : colors.textSecondary, 22));
            button->setIconSize(QSize(22, 22));
            button->setMinimumHeight(44);
            // The index is captured by value and stays in step with the options because the
            // buttons are rebuilt whenever the content is replaced.
            connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
            options->addWidget(button);
            if (option.selected)
                button->setFocus();
        }
        // Takes up the spare height, so a few buttons stay together at the top instead of
        // spreading out.
        options->addStretch(1);
        scroll->setWidget(list);
        m_body = scroll;
        column->addWidget(scroll, 1);
    }
    // The new body and option count change the wanted height, so the card is placed again.
    placeCard();
}

void TablePosPhoneFilterSheet::choose(int optionIndex)
{
    // An invalid model index has row -1; it is ignored and the dialog stays open.
    if (optionIndex < 0 || optionIndex >= m_content.options.size())
        return;
    // Stored before accept(), since the waiting coroutine reads it once the dialog has been
    // accepted.
    m_chosen = m_content.options.at(optionIndex);
    accept();
}

void TablePosPhoneFilterSheet::placeCard()
{
    const QSize area = size();
    // 46 per option is the 44 minimum height of a button plus the 2 spacing between buttons.
    const int wanted = m_card->sizeHint().height() +
                       (m_content.options.size() * 46);  // the scrolling list asks for little on its own
    // The height is at least 160 but at most 55% of the dialog, and the cap wins. In a dialog 860
    // high, a wanted 660 becomes 473 with the top edge at 387, and a wanted 100 becomes 160 with
    // the top at 700. In one only 200 high the card gets 110.
    const int height = std::min(static_cast<int>(area.height() * 0.55), std::max(160, wanted));
    m_card->setGeometry(0, area.height() - height, area.width(), height);
}

void TablePosPhoneFilterSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The card is in no layout of the dialog, so it must be placed by hand after each resize.
    placeCard();
}

void TablePosPhoneFilterSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.3f);
    // Fills the whole dialog; the card is a child widget and is painted on top of it.
    painter.fillRect(rect(), scrim);
}

void TablePosPhoneFilterSheet::mousePressEvent(QMouseEvent* event)
{
    // Presses that the card's widgets ignore propagate up to the dialog as well, so the position
    // has to be checked. Both it and the card's geometry are in dialog coordinates.
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

QCoro::Task<std::optional<TablePosPhoneFilterOption>> showTablePosPhoneFilterSheet(
    QWidget* parent, TablePosPhoneFilterSheetContent content, std::function<void(TablePosPhoneFilterSheet*)> prepare)
{
    // The parent owns the dialog and may delete it during the wait, after which the QPointer reads
    // null.
    QPointer<TablePosPhoneFilterSheet> sheet = new TablePosPhoneFilterSheet(std::move(content), parent);
    // Runs before the dialog opens, which gives the caller the pointer it needs to call
    // setContent() later.
    if (prepare)
        prepare(sheet);
    auto opening = openTablePosDialog(sheet);
    const bool accepted = co_await opening;
    // Stays empty when the dialog was rejected or destroyed while waiting.
    std::optional<TablePosPhoneFilterOption> chosen;
    if (sheet) {
        if (accepted)
            chosen = sheet->chosen();
        // Released only after the choice has been read, and deferred so that the dialog can finish
        // handling the event that closed it.
        sheet->deleteLater();
    }
    co_return chosen;
}

}  // namespace brix
