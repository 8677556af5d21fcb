/*
 * Shows a list of invoices with a search field above it and one of four pages below: spinner,
 * message, list or failure. The tab's setData receives the load state and rows, picks the page and
 * hands good rows to the model. The view then asks the model for each row's values by role, and
 * the delegate measures and paints the row from them. Model and delegate share one convention: a
 * non-empty day title means the row is taller and has a title band on top. Searching, opening and
 * retrying leave the tab as signals.
 */
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/bounded_text.h"
#include "core/utils/number_formatter.h"
#include "features/sales_history/presentation/sales_history_texts.h"
#include "platform/async/off_the_loop.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brix::sales_history {

namespace texts = sales_history_texts;

namespace {

// Given to the failure view together with the error itself when a load ends in an error.
constexpr TextPair kLookupLoadFailed{"Không tải được danh sách hóa đơn", "Could not load the invoices"};

// The least height of a row without its day band; sizeHint goes above it when the font needs more.
constexpr int kInvoiceLookupRowHeight = 68;
constexpr int kInvoiceLookupBadge = 36;

// The badge's glyph and colour: the theme's colour of the kind of payment, and its fill
// a light wash of it.
std::pair<Glyph, QColor> invoiceLookupBadgeStyle(InvoicePaymentIconKind kind, const AppColors& colors)
{
    // Prepaid and none leave the switch and share the banknotes below, as would a value outside
    // the enum. With no default, a compiler that checks switches can point out a kind added later.
    switch (kind) {
    case InvoicePaymentIconKind::cash:
        return {Glyph::wallet, colors.success};
    case InvoicePaymentIconKind::card:
        return {Glyph::creditCard, colors.info};
    case InvoicePaymentIconKind::voucher:
        return {Glyph::gift, colors.error};
    case InvoicePaymentIconKind::prepaid:
    case InvoicePaymentIconKind::none:
        break;
    }
    return {Glyph::banknotes, colors.textSecondary};
}

}  // namespace

// The model's rows and the tab's band both take their titles from here, so a day reads the same in
// either place.
QString InvoiceLookupListModel::dayTitle(const QLocale& locale, const QDate& day)
{
    return locale.toString(day, QLocale::LongFormat);
}

void InvoiceLookupListModel::setRows(const InvoiceHubRows& rows, const QString& walkInName, const QLocale& locale)
{
    // Compares the lists by shared storage, not by content, which costs the same for any number of
    // invoices. A separately built list with equal invoices therefore counts as new and resets the
    // view. The name and the locale are compared too, because a language change alters the texts
    // of unchanged rows.
    if (rows.newestFirst.isSharedWith(m_rows.newestFirst) && rows.loaded.isSharedWith(m_rows.loaded)
        && walkInName == m_walkInName && locale == m_locale)
        return;
    // A reset makes the view drop its current row and selection, which is why unchanged rows
    // return above. All three members change between begin and end, so the view never reads new
    // rows with the old name or locale. The old rows move into a local and outlive the reset.
    beginResetModel();
    InvoiceHubRows shown = std::exchange(m_rows, rows);
    m_walkInName = walkInName;
    m_locale = locale;
    endResetModel();
    // A large load's last copy is freed off the loop.
    async::releaseOffTheLoopIf(shown.loaded.size() >= largeInvoiceHubLoad, std::move(shown));
}

int InvoiceLookupListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InvoiceLookupListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, or a row past the end, yields an empty QVariant instead of reading outside
    // the rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const InvoiceSummary& invoice = m_rows.at(index.row());
    switch (role) {
    case TotalRole:
    // The display role gives the total too, so code that knows only Qt's standard roles still gets
    // a text for the row.
    case Qt::DisplayRole:
        return NumberFormatter::formatNumber(invoice.grandTotal);
    case CustomerRole:
        // Only an absent name becomes the walk-in name; a name that is present but empty is not
        // replaced here.
        return invoice.customerName ? boundedText(*invoice.customerName) : m_walkInName;
    case TimeRole: {
        const std::optional<QDateTime> time = salesHistoryInvoiceTime(invoice);
        // Converted to local time before formatting. An invoice without a time gives an empty
        // string, and paint then lets the total and customer use that space.
        return time ? time->toLocalTime().toString(QStringLiteral("HH:mm dd/MM/yyyy")) : QString();
    }
    case IconKindRole:
        // The enum travels as an int inside the QVariant; paint casts it back to choose the badge.
        return int(invoicePaymentIconKind(invoice));
    case InvoiceIdRole:
        return invoice.id;
    case DayHeaderRole:
        // An invalid date from startedDay means the row starts no new day. The empty string
        // returned then is what sizeHint and paint test to leave out the band.
        if (const QDate day = m_rows.startedDay(index.row()); day.isValid())
            return dayTitle(m_locale, day);
        return QString();
    case Qt::AccessibleTextRole:
        // Built from the other roles, so the spoken text follows the same fallbacks as the painted
        // one.
        return data(index, TotalRole).toString() + QStringLiteral(", ") + data(index, CustomerRole).toString()
               + QStringLiteral(", ") + data(index, TimeRole).toString();
    default:
        return {};
    }
}

namespace {

// The height of a day's title band inside the list: one line with the band's padding.
int invoiceLookupDayHeaderHeight(const QStyleOptionViewItem& option)
{
    // The 16 is 8 above and 8 below the line, so a font height of 17 gives a band of 33. Both
    // sizeHint and paint use this function; if they differed, the band would eat into the row or
    // leave a gap.
    return option.fontMetrics.height() + 16;
}

}  // namespace

QSize InvoiceLookupRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Two lines of text with room to spare in either language.
    const int lines = option.fontMetrics.height() * 2 + 24;
    // Must be the same test as in paint, or a band would be drawn without room reserved for it.
    const bool startsDay = !index.data(InvoiceLookupListModel::DayHeaderRole).toString().isEmpty();
    // With a font height of 17 the two lines need 17 * 2 + 24 = 58, so the minimum of 68 wins, and
    // a row that starts a day gets 68 + 33 = 101. At a font height of 24 the lines need 72 and
    // exceed the minimum.
    return {option.rect.width(),
            std::max(kInvoiceLookupRowHeight, lines) + (startsDay ? invoiceLookupDayHeaderHeight(option) : 0)};
}

void InvoiceLookupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The theme is read on each paint and nothing is kept in the delegate, so a changed theme
    // shows at the next repaint.
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    // The view uses one painter for many rows; the matching restore at the end keeps this row's
    // font, pen and render hint from leaking into the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect row = option.rect;
    // A new day: its title band, as the one above the list, then the row below it.
    if (const QString day = index.data(InvoiceLookupListModel::DayHeaderRole).toString(); !day.isEmpty()) {
        const QRect band(row.left(), row.top(), row.width(), invoiceLookupDayHeaderHeight(option));
        painter->fillRect(band, colors.surfaceVariant);
        painter->setFont(QtThemeStyle::font(typo.bodyMedium.withWeight(600), option.font));
        painter->setPen(colors.onSurfaceVariant);
        // The text is inset 16 on both sides, so it is elided to the band's width less 32.
        painter->drawText(band.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(painter->font()).elidedText(day, Qt::ElideRight, band.width() - 32));
        // QRect::bottom() is the last pixel inside the rectangle, hence the + 1: a band of 33 from
        // y = 0 ends at 32 and the row starts at 33. From here on `row` excludes the band, so the
        // wash, badge and texts are placed in the row proper.
        row.setTop(band.bottom() + 1);
    }
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QColor wash = colors.primary;
        // Selection wins over hover and focus: 10% of the primary colour against 5%.
        wash.setAlphaF((option.state & QStyle::State_Selected) ? 0.10 : 0.05);
        painter->fillRect(row, wash);
    }
    // The divider below every row but the last.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->setPen(QPen(colors.divider, 1));
        painter->drawLine(row.left() + 16, row.bottom(), row.right() - 16, row.bottom());
    }

    const auto [glyph, tint] =
        invoiceLookupBadgeStyle(InvoicePaymentIconKind(index.data(InvoiceLookupListModel::IconKindRole).toInt()), colors);
    // Centred on the row's height, 16 from its left edge.
    const QRectF badge(row.left() + 16, row.center().y() - kInvoiceLookupBadge / 2.0, kInvoiceLookupBadge,
                       kInvoiceLookupBadge);
    QColor fill = tint;
    fill.setAlphaF(0.16);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 11, 11);
    painter->fillPath(badgePath, fill);
    // An 18 by 18 glyph, placed 9 up and left of the badge's centre to sit in its middle.
    GlyphIcon::paint(*painter, glyph, tint, QRectF(badge.center() - QPointF(9, 9), QSizeF(18, 18)));

    // Trailing: time and chevron, right-aligned.
    const QRect chevron(row.right() - 16 - 20, row.center().y() - 10, 20, 20);
    GlyphIcon::paint(*painter, Glyph::chevronRight, colors.textSecondary, chevron);
    const QFont timeFont = QtThemeStyle::font(typo.bodySmall, option.font);
    const QString time = index.data(InvoiceLookupListModel::TimeRole).toString();
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(time);
    // As wide as the time itself and 8 left of the chevron; the full row height lets the alignment
    // flag centre it vertically.
    const QRect timeRect(chevron.left() - 8 - timeWidth, row.top(), timeWidth, row.height());
    painter->setFont(timeFont);
    painter->setPen(colors.textSecondary);
    painter->drawText(timeRect, Qt::AlignVCenter | Qt::AlignRight, time);

    const int textLeft = int(badge.right()) + 12;
    // In a row from x = 0 to 399 the badge ends at 52 and the text starts at 64. The chevron
    // starts at 363, so a time 100 wide starts at 255 and the text ends at 243. Without a time it
    // runs to 351.
    const int textRight = (time.isEmpty() ? chevron.left() : timeRect.left()) - 12;
    // In a very narrow list the right end can fall left of the start; the width is then 0 rather
    // than negative.
    const QRect textRect(textLeft, row.top() + 10, std::max(0, textRight - textLeft), row.height() - 20);
    QFont totalFont = QtThemeStyle::font(typo.titleMedium.withSize(16).withWeight(700), option.font);
    QFont customerFont = QtThemeStyle::font(typo.bodyMedium.withSize(13), option.font);
    const QFontMetrics totalMetrics(totalFont);
    const QFontMetrics customerMetrics(customerFont);
    const int block = totalMetrics.height() + 2 + customerMetrics.height();
    // Centres total and customer as one block. In a row of 68 the text area is 48 high; lines of
    // 20 and 16 with the gap of 2 make 38, so the block starts 5 below its top.
    const int top = textRect.top() + (textRect.height() - block) / 2;
    painter->setFont(totalFont);
    painter->setPen(colors.textPrimary);
    painter->drawText(QRect(textRect.left(), top, textRect.width(), totalMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      totalMetrics.elidedText(index.data(InvoiceLookupListModel::TotalRole).toString(), Qt::ElideRight,
                                              textRect.width()));
    painter->setFont(customerFont);
    painter->setPen(colors.textSecondary);
    painter->drawText(QRect(textRect.left(), top + totalMetrics.height() + 2, textRect.width(), customerMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      customerMetrics.elidedText(index.data(InvoiceLookupListModel::CustomerRole).toString(),
                                                 Qt::ElideRight, textRect.width()));
    painter->restore();
}

InvoiceLookupTab::InvoiceLookupTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceLookupTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(16, 12, 16, 12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("invoiceLookupSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(44);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    // Typing alone does nothing; Enter sends the whole text, which may be empty.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { emit searchSubmitted(m_search->text()); });

    m_divider = new QFrame(this);
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("invoiceLookupBand"));
    // Lets the background from the style sheet in applyTheme be painted on this plain widget.
    m_band->setAttribute(Qt::WA_StyledBackground);
    auto* bandRow = new QHBoxLayout(m_band);
    bandRow->setContentsMargins(16, 8, 16, 8);
    m_date = new QLabel(m_band);
    m_date->setObjectName(QStringLiteral("invoiceLookupDate"));
    m_date->setWordWrap(true);
    bandRow->addWidget(m_date);
    column->addWidget(m_band);

    // The order of the addWidget calls fixes the page numbers setData relies on: 0 spinner, 1
    // message, 2 list. The failure page comes last and is selected by pointer.
    m_stack = new QStackedWidget(this);
    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("invoiceLookupLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("invoiceLookupMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMargin(24);
    m_stack->addWidget(m_message);
    m_model = new InvoiceLookupListModel(this);
    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("invoiceLookupList"));
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate or model, so both are given a parent that
    // deletes them.
    m_list->setItemDelegate(new InvoiceLookupRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows that start a day are taller.
    m_list->setUniformItemSizes(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView#invoiceLookupList { background: transparent; border: none; }"));
    m_stack->addWidget(m_list);
    m_failure = new LoadFailureView(QStringLiteral("invoiceLookupFailure"), m_stack);
    connect(m_failure, &LoadFailureView::retryRequested, this, &InvoiceLookupTab::retryRequested);
    m_stack->addWidget(m_failure);
    column->addWidget(m_stack, 1);
    // A click, or Enter on the current row, opens the invoice.
    const auto open = [this](const QModelIndex& index) {
        // The id is read from the row at the moment of opening, so the signal carries no index
        // that a later reset could invalidate.
        if (index.isValid())
            emit invoiceOpened(index.data(InvoiceLookupListModel::InvoiceIdRole).toString());
    };
    connect(m_list, &QListView::activated, this, open);
    connect(m_list, &QListView::clicked, this, [this, open](const QModelIndex& index) {
        // Where the style activates rows on a single click, `activated` has already opened the
        // invoice, and opening it here too would emit the signal twice for that click.
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            open(index);
    });
    setTabOrder(m_search, m_list);
    // Comes last because it styles widgets created above and would otherwise reach null pointers.
    applyTheme();
}

void InvoiceLookupTab::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // addAction puts a further icon into the field on each call, so this method runs once, from
    // the constructor, and setData does not call it.
    m_search->addAction(GlyphIcon::icon(Glyph::search, colors.textSecondary, 20), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit#invoiceLookupSearch { background: %1; color: %2; border: none; "
                                           "border-radius: %3px; padding: 0 12px; min-height: 44px; }")
                                .arg(QtThemeStyle::css(colors.surfaceVariant), QtThemeStyle::css(colors.textPrimary))
                                .arg(int(theme.radius().xl)));
    m_divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.divider)));
    // The object name in the selector keeps the background on the band, so the date label inside
    // does not inherit the rule.
    m_band->setStyleSheet(
        QStringLiteral("QWidget#invoiceLookupBand { background: %1; }").arg(QtThemeStyle::css(colors.surfaceVariant)));
    applyTextStyle(m_date, theme.typo().bodyMedium.withColor(colors.onSurfaceVariant).withWeight(600));
    m_loading->setColor(colors.primary);
}

void InvoiceLookupTab::setData(bool loading, const std::optional<QString>& error, const InvoiceHubRows& rows,
                               const QDate& rangeStart, const AppLocalizations& l10n)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_search->setPlaceholderText(l10n(texts::searchHint));
    const QLocale locale = l10n.locale().toQLocale();
    // The range's start is the title while loading and for an empty result; the first row's day
    // replaces it below when there is one.
    m_date->setText(InvoiceLookupListModel::dayTitle(locale, rangeStart));
    // Hidden only for an error that is not being reloaded, since loading takes precedence over an
    // old error.
    m_band->setVisible(!error || loading);
    // Loading and failure both return before the model is touched, so the previous rows stay in it
    // behind the other page.
    if (loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (error) {
        // No day header above a failure: it would read as a day without sales.
        m_failure->setMessage(*error, l10n(kLookupLoadFailed));
        m_stack->setCurrentWidget(m_failure);
        return;
    }
    m_model->setRows(rows, l10n(texts::walkInCustomer), locale);
    // The band above the list is the first day's title; later days get theirs in the list.
    if (rows.size() > 0 && rows.days.first().isValid())
        m_date->setText(InvoiceLookupListModel::dayTitle(locale, rows.days.first()));
    if (rows.size() == 0) {
        m_message->setText(l10n(texts::noResults));
        applyTextStyle(m_message, theme.typo().bodyMedium.withColor(colors.textSecondary));
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
}

}  // namespace brix::sales_history
