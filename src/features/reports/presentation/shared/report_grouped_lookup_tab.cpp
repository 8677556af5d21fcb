/*
 * Shows lookup rows as a searchable list grouped by day, with summary figures for some kinds.
 * render() watches the provider and hands a changed result to readRows(), which fills m_items;
 * typing then goes through refreshList() and showGroups() into the model without another request.
 * Long lists are read and searched on a worker. Both sorts of work share m_listTicket: new work
 * raises it, and a worker that returns with an older ticket drops its result. The model flattens
 * the groups into header and record lines, which the delegate paints according to the kind.
 */
#include "features/reports/presentation/shared/report_grouped_lookup_tab.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure_view.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/utils/number_formatter.h"
#include "features/reports/data/report_chart_rows.h"
#include "common_widgets/date_filter/report_style.h"
#include "features/sales_history/presentation/screens/invoice_detail_screen.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/routing/router.h"

#include <QBoxLayout>
#include <QDebug>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace brix {

namespace {

// Used for the list and for the search, so typing "--" in the payment or tax lookup finds the rows
// without a code.
QString lookupInvoiceCode(const ReportLookupRow& row)
{
    return row.invoiceCode.isEmpty() ? QStringLiteral("--") : row.invoiceCode;
}

// Customers, payments and tax get a default text when the name is empty; product and employee
// names are returned as they are.
QString lookupRowName(ReportLookupKind kind, const ReportLookupRow& row)
{
    switch (kind) {
    case ReportLookupKind::product:
        return row.productName;
    case ReportLookupKind::employee:
        return row.employeeName;
    case ReportLookupKind::customer:
        return row.customerName.isEmpty() ? QStringLiteral("Khách lẻ") : row.customerName;
    case ReportLookupKind::payment:
        return row.buyerName.isEmpty() ? QStringLiteral("--") : row.buyerName;
    case ReportLookupKind::tax:
        return row.buyerName.isEmpty() ? QStringLiteral("Khách lẻ") : row.buyerName;
    }
    return {};
}

}  // namespace

// Reads each row once into typed fields, in the same order, so that a search doesn't have to go
// back to the JSON.
QList<ReportLookupItem> readReportLookupItems(const QList<Json>& rows)
{
    QList<ReportLookupItem> items;
    items.reserve(rows.size());
    for (const Json& row : rows)
        items.append({ReportLookupRow::fromJson(row)});
    return items;
}

// Blank text gives "--", and text that isn't a date is shown unchanged. The day is the local one
// after an offset in the text has been applied, so a late UTC time can fall on the next day.
QString reportLookupDateGroupLabel(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("--");
    const QDateTime parsed = report_json::parseIsoDateTime(text);
    if (!parsed.isValid())
        return text;
    // Monday comes first because QDate::dayOfWeek() runs from 1 for Monday to 7 for Sunday; Sunday
    // is names[6].
    static const char* const names[] = {"Thứ hai", "Thứ ba", "Thứ tư", "Thứ năm", "Thứ sáu", "Thứ bảy", "Chủ nhật"};
    const QDate day = parsed.toLocalTime().date();
    return QString::fromUtf8(names[day.dayOfWeek() - 1]) + QStringLiteral(", ") + day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString reportLookupDateGroupLabel(const Json& value)
{
    return reportLookupDateGroupLabel(report_json::text(value));
}

// Converts to local time like the date label, and likewise passes unreadable text through.
QString reportLookupTimeLabel(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("--");
    const QDateTime parsed = report_json::parseIsoDateTime(text);
    return parsed.isValid() ? parsed.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : text;
}

QString reportLookupTimeLabel(const Json& value)
{
    return reportLookupTimeLabel(report_json::text(value));
}

// Groups are collected in one pass, with the rows inside a group in input order, and then the
// groups are sorted by day.
QList<ReportLookupDateGroup> groupRowsByInvoiceDate(const QList<ReportLookupItem>& rows)
{
    QList<ReportLookupDateGroup> groups;
    // A year of invoices falls into a few hundred days: each day found by its key.
    QHash<QString, qsizetype> groupOfKey;
    for (const ReportLookupItem& item : rows) {
        const ReportLookupRow& row = item.row;
        // The key is the date part as written, the first ten characters of yyyy-MM-dd text.
        // Shorter text is its own key, and rows without a date share "unknown".
        QString key = row.invoiceDate;
        if (!row.hasInvoiceDate)
            key = QStringLiteral("unknown");
        else if (key.size() >= 10)
            key = key.left(10);
        auto found = groupOfKey.constFind(key);
        if (found == groupOfKey.constEnd()) {
            // The size before the append is the index the new group is about to get. Its label
            // comes from the first row met with this key.
            found = groupOfKey.insert(key, groups.size());
            groups.append({key, reportLookupDateGroupLabel(row.invoiceDate), {}});
        }
        groups[*found].rows.append(item);
    }
    // Sorting has to come after the loop, since groupOfKey holds positions that it would make
    // wrong. Text in yyyy-MM-dd form sorts like the dates themselves, so descending order puts the
    // newest day first.
    std::stable_sort(groups.begin(), groups.end(), [](const ReportLookupDateGroup& a, const ReportLookupDateGroup& b) {
        const bool aUnknown = a.dateKey == QStringLiteral("unknown");
        const bool bUnknown = b.dateKey == QStringLiteral("unknown");
        // Without this test "unknown" would come first, because letters sort above digits. When b
        // is the unknown group the answer is true, so a goes ahead of it.
        if (aUnknown != bUnknown)
            return bUnknown;
        return a.dateKey > b.dateKey;
    });
    return groups;
}

QList<ReportLookupDateGroup> groupRowsByInvoiceDate(const QList<Json>& rows)
{
    return groupRowsByInvoiceDate(readReportLookupItems(rows));
}

// Ignores case and finds the query anywhere in the text; a blank query returns the list whole. The
// kind decides which fields are looked at.
QList<ReportLookupItem> reportLookupSearch(ReportLookupKind kind, const QList<ReportLookupItem>& rows, const QString& query)
{
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return rows;
    QList<ReportLookupItem> kept;
    for (const ReportLookupItem& item : rows) {
        const ReportLookupRow& row = item.row;
        QStringList candidates;
        // Customer and buyer names are matched as stored, so the default text that lookupRowName
        // shows for an empty name isn't found this way.
        switch (kind) {
        case ReportLookupKind::product:
        case ReportLookupKind::employee:
            candidates << lookupRowName(kind, row);
            break;
        case ReportLookupKind::customer:
            candidates << row.customerName << row.customerCode;
            break;
        case ReportLookupKind::payment:
        case ReportLookupKind::tax:
            candidates << lookupInvoiceCode(row) << row.buyerName;
            break;
        }
        for (const QString& candidate : candidates) {
            if (candidate.toLower().contains(needle)) {
                kept.append(item);
                // Stops at the first match, so a row that matches in both name and code is added
                // once.
                break;
            }
        }
    }
    return kept;
}

QList<ReportLookupItem> reportLookupSearch(ReportLookupKind kind, const QList<Json>& rows, const QString& query)
{
    return reportLookupSearch(kind, readReportLookupItems(rows), query);
}

// Payment and tax have no figures; their empty list makes showSummary() hide the strip.
QList<ReportMetric> reportLookupSummary(ReportLookupKind kind, const ReportLookupResult& result)
{
    const ReportsPalette colors = ReportsPalette::current();
    const ReportLookupTotals totals = ReportLookupTotals::fromResult(kind, result);
    switch (kind) {
    case ReportLookupKind::product:
        return {{QStringLiteral("Doanh số"), totals.productAmount, colors.revenue},
                {QStringLiteral("Số lượng bán"), totals.quantity, colors.count},
                {QStringLiteral("Giảm giá"), totals.reduction, colors.average}};
    case ReportLookupKind::employee:
    case ReportLookupKind::customer: {
        const bool staff = kind == ReportLookupKind::employee;
        const double revenue = totals.amount;
        const double count = totals.count;
        // The test on the count avoids a division by zero: 900 over 3 customers gives 300, and no
        // customers give 0.
        return {{QStringLiteral("Doanh số"), revenue, colors.revenue},
                {staff ? QStringLiteral("Số nhân viên") : QStringLiteral("Số khách hàng"), count, colors.count},
                {QStringLiteral("Doanh số trung bình"), count > 0 ? revenue / count : 0, colors.average}};
    }
    case ReportLookupKind::payment:
    case ReportLookupKind::tax:
        break;
    }
    return {};
}

// Starts the coroutine and returns without waiting for the detail screen.
void openReportInvoiceDetail(QWidget* host, ProviderContainer& container, Router* router, const QString& accountKey,
                             qint64 locationId, const QString& invoiceId)
{
    async::detach(sales_history::showInvoiceDetailScreen(host, container, router, accountKey, locationId, invoiceId),
                  QStringLiteral("report lookup: invoice"));
}

ReportLookupListModel::ReportLookupListModel(QObject* parent) : QAbstractListModel(parent) {}

// Flattens the groups: each takes one header line plus its rows, and m_starts holds the position
// of each header. Groups of 3 and 2 rows start at 0 and 4 and make 7 lines. Pointers obtained from
// recordAt() before this call must not be used after it.
void ReportLookupListModel::setGroups(QList<ReportLookupDateGroup> groups)
{
    // Taken before m_count is rebuilt: the size of the old list decides how that list is freed.
    const qsizetype listed = m_count;
    beginResetModel();
    // After the swap `groups` holds the old rows, which are let go once the reset is over and the
    // views have been told.
    std::swap(m_groups, groups);
    m_starts.clear();
    m_starts.reserve(m_groups.size());
    m_count = 0;
    for (const ReportLookupDateGroup& group : std::as_const(m_groups)) {
        m_starts.append(m_count);
        m_count += 1 + group.rows.size();
    }
    endResetModel();
    // The rows listed before: freed on a worker when many.
    async::releaseOffTheLoopIf(listed >= kReportLookupOffTheLoopRows, std::move(groups));
}

// Finds the last header at or before `index`; the second value is 0 for the header itself and
// counts from 1 for its rows. With headers at 0 and 4, index 5 gives group 1, position 1, and
// index 3 gives group 0, position 3. The index must lie within the list, which both callers check
// first: a negative one would give group -1.
std::pair<qsizetype, qsizetype> ReportLookupListModel::place(int index) const
{
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), qsizetype(index));
    const qsizetype group = qsizetype(after - m_starts.cbegin()) - 1;
    return {group, index - m_starts.at(group)};
}

// The list is flat, so a valid parent has no children.
int ReportLookupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_count);
}

QVariant ReportLookupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const auto [group, at] = place(index.row());
    if (role == HeaderRole)
        return at == 0;
    // Position 0 is the header, so record n of a group sits at n + 1 and is read with `at - 1`.
    // For records the delegate paints from recordAt(); this text serves other readers of the
    // model, such as assistive tools.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return at == 0 ? m_groups.at(group).label : lookupInvoiceCode(m_groups.at(group).rows.at(at - 1).row);
    return {};
}

// Null for a header line or an index outside the list, so callers must test the result. The
// pointer goes into m_groups and lasts until the next setGroups().
const ReportLookupRow* ReportLookupListModel::recordAt(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    const auto [group, at] = place(index);
    return at == 0 ? nullptr : &m_groups.at(group).rows.at(at - 1).row;
}

ReportLookupDelegate::ReportLookupDelegate(ReportLookupKind kind, QObject* parent)
    : QStyledItemDelegate(parent), m_kind(kind)
{
}

// Headers are lower than records. With a font height of 16 a header is 30 high and a record 44,
// since 36 is below the minimum.
QSize ReportLookupDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int line = option.fontMetrics.height();
    return {200, index.data(ReportLookupListModel::HeaderRole).toBool() ? line + 14 : std::max(44, line + 20)};
}

// Each way out after save() restores the painter first, or the font and pen of this line would
// carry over to the next one.
void ReportLookupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppColors colors = AppThemeData::current().colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const QFontMetrics metrics(option.font);
    if (index.data(ReportLookupListModel::HeaderRole).toBool()) {
        painter->fillRect(r, colors.surfaceVariant);
        QFont bold = option.font;
        bold.setWeight(QFont::DemiBold);
        painter->setFont(bold);
        painter->setPen(colors.textSecondary);
        painter->drawText(r.adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->restore();
        return;
    }
    painter->fillRect(r, colors.surface);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillRect(r, withOpacity(colors.primary, 0.06));
    painter->setPen(colors.divider);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // The cast holds as long as the view is given the list model itself; a proxy model in between
    // would break it.
    const auto* model = static_cast<const ReportLookupListModel*>(index.model());
    const ReportLookupRow* row = model->recordAt(index.row());
    if (!row) {
        painter->restore();
        return;
    }
    QRect area = r.adjusted(16, 0, -16, 0);
    // Shortens the text with the same font it is drawn in, so that the ellipsis fits the box.
    // `small` takes one point off the size but stops at 7.
    const auto text = [&](QRect box, const QString& value, Qt::Alignment align, const QColor& color, int weight = QFont::Normal,
                          bool small = false) {
        QFont f = option.font;
        f.setWeight(QFont::Weight(weight));
        if (small)
            f.setPointSizeF(std::max(7.0, f.pointSizeF() - 1));
        painter->setFont(f);
        painter->setPen(color);
        painter->drawText(box, align | Qt::AlignVCenter, QFontMetrics(f).elidedText(value, Qt::ElideRight, box.width()));
    };
    // Fixed columns from the right end; the rest is shared by the named columns.
    const auto takeRight = [&area](int width) {
        // QRect::right() is inclusive, hence the + 1. With the right edge at 383 and a width of
        // 100, the box covers 284 to 383 and the area then ends at 275, which leaves a gap of 8.
        QRect box(area.right() - width + 1, area.top(), width, area.height());
        area.setRight(area.right() - width - 8);
        return box;
    };
    // These kinds share one layout of name, count and amount; products fill it from their own pair
    // of fields.
    if (m_kind == ReportLookupKind::product || m_kind == ReportLookupKind::employee || m_kind == ReportLookupKind::customer) {
        const double count = m_kind == ReportLookupKind::product ? row->quantity : row->invoiceCount;
        const double amount = m_kind == ReportLookupKind::product ? row->productAmount : row->amount;
        // The order of the takeRight() calls sets the columns from the right edge inwards, because
        // each call narrows `area`. The name comes last and gets what is left.
        text(takeRight(100), NumberFormatter::formatNumber(amount), Qt::AlignRight, colors.textPrimary, QFont::Medium);
        text(takeRight(72), NumberFormatter::formatNumber(count), Qt::AlignHCenter, colors.textPrimary);
        text(area, lookupRowName(m_kind, *row), Qt::AlignLeft, colors.textPrimary);
        painter->restore();
        return;
    }
    // Types 1 to 3 are the ids that paymentLookupTab offers as filters. Type 4 shares the look of
    // 3, and other values keep the wallet.
    const QString& type = row->paymentType;
    Glyph glyph = Glyph::wallet;
    QColor tone = colors.textSecondary;
    if (type == QStringLiteral("1")) {
        glyph = Glyph::banknotes;
        tone = colors.success;
    } else if (type == QStringLiteral("2")) {
        glyph = Glyph::creditCard;
        tone = colors.info;
    } else if (type == QStringLiteral("3") || type == QStringLiteral("4")) {
        glyph = Glyph::gift;
        tone = colors.warning;
    }
    GlyphIcon::paint(*painter, glyph, tone, QRectF(area.left(), area.center().y() - 10, 20, 20));
    // The glyph's width of 20 and a gap of 8.
    area.setLeft(area.left() + 28);
    const QString time = reportLookupTimeLabel(row->invoiceDate);
    if (m_kind == ReportLookupKind::payment) {
        text(takeRight(88), NumberFormatter::formatNumber(row->payAmount), Qt::AlignRight,
             colors.textPrimary, QFont::DemiBold);
        text(takeRight(64), time, Qt::AlignLeft, colors.textSecondary, QFont::Normal, true);
        // Measured after the fixed columns have been taken, so the halves share what remains. At a
        // width of 200 the code gets 96 and the name starts 100 further in.
        const int half = area.width() / 2;
        text(QRect(area.left(), area.top(), half - 4, area.height()), lookupInvoiceCode(*row), Qt::AlignLeft, colors.textPrimary);
        text(QRect(area.left() + half, area.top(), area.width() - half, area.height()), lookupRowName(m_kind, *row),
             Qt::AlignLeft, colors.textPrimary);
    } else {
        text(takeRight(72), NumberFormatter::formatNumber(row->taxAmount), Qt::AlignRight,
             colors.error, QFont::DemiBold);
        text(takeRight(80), NumberFormatter::formatNumber(row->taxedAmount),
             Qt::AlignRight, colors.textPrimary);
        // Sets 64 aside for the time between the two halves, 60 wide with a gap of 4. At a width
        // of 264 each half is 100: the code gets 96, the time starts at 100 and the name at 164.
        const int half = (area.width() - 64) / 2;
        text(QRect(area.left(), area.top(), half - 4, area.height()), lookupInvoiceCode(*row), Qt::AlignLeft, colors.textPrimary);
        text(QRect(area.left() + half, area.top(), 60, area.height()), time, Qt::AlignLeft, colors.textSecondary, QFont::Normal,
             true);
        text(QRect(area.left() + half + 64, area.top(), area.width() - half - 64, area.height()), lookupRowName(m_kind, *row),
             Qt::AlignLeft, colors.textPrimary);
    }
    painter->restore();
}

// Builds the three views that render() switches between: loading, failure and the loaded list. The
// consumer receives its callback before these widgets exist, so the first render is requested at
// the very end.
ReportGroupedLookupTab::ReportGroupedLookupTab(ProviderContainer& container, Router* router, ReportLookupKind kind,
                                               ReportScreenParams params, QList<ReportLookupFilterOption> filterOptions,
                                               QString initialFilterId, std::function<Json(const QString&)> filterParser,
                                               QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_kind(kind), m_params(std::move(params)),
      m_options(std::move(filterOptions)), m_filterId(std::move(initialFilterId)), m_parser(std::move(filterParser)),
      m_states(new QStackedWidget), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("reportLookupTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);

    m_loading = new ReportLoadingView(QStringLiteral("reportLookupLoading"), 32);
    m_error = new LoadFailureView(QStringLiteral("reportLookupError"));
    // Builds the request at the time of the click, so the retry goes to the filter chosen by then.
    connect(m_error, &LoadFailureView::retryRequested, this,
            [this] { m_container.invalidate(reportLookupProvider(request())); });

    m_loaded = new QWidget;
    setReportsRole(m_loaded, "panel");
    auto* column = new QVBoxLayout(m_loaded);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget;
    setReportsRole(bar, "bar");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    barRow->setSpacing(8);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("reportLookupSearch"));
    m_search->setPlaceholderText(QStringLiteral("Tìm kiếm"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(GlyphIcon::icon(Glyph::search, AppThemeData::current().colors().textSecondary, 18),
                        QLineEdit::LeadingPosition);
    // Typing searches the rows already loaded and causes no new request.
    connect(m_search, &QLineEdit::textChanged, this, [this] { refreshList(); });
    barRow->addWidget(m_search, 1);
    if (!m_options.isEmpty()) {
        m_filterButton = new QToolButton;
        m_filterButton->setObjectName(QStringLiteral("reportLookupFilterButton"));
        m_filterButton->setToolTip(QStringLiteral("Lọc"));
        m_filterButton->setAutoRaise(true);
        m_filterButton->setFixedSize(40, 40);
        m_filterButton->setIcon(GlyphIcon::icon(Glyph::menu, AppThemeData::current().colors().textPrimary, 20));
        m_filterButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_filterButton);
        menu->setObjectName(QStringLiteral("reportLookupFilterMenu"));
        // Filled at each opening, so the tick follows the filter in force. clear() deletes the
        // menu's old actions, and their connections go with them.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            menu->clear();
            for (const ReportLookupFilterOption& option : m_options) {
                QAction* action = menu->addAction(option.label);
                action->setCheckable(true);
                action->setChecked(option.id == m_filterId);
                const QString id = option.id;
                connect(action, &QAction::triggered, this, [this, id] { setFilterId(id); });
            }
        });
        m_filterButton->setMenu(menu);
        barRow->addWidget(m_filterButton);
    }
    column->addWidget(bar);
    m_filterLine = reportsLabel(QString(), "caption");
    m_filterLine->setObjectName(QStringLiteral("reportLookupFilterLine"));
    m_filterLine->setContentsMargins(16, 0, 16, 6);
    column->addWidget(m_filterLine);
    m_summary = new QWidget;
    // showSummary() casts this layout to QHBoxLayout, so its type must stay the same.
    new QHBoxLayout(m_summary);
    m_summary->layout()->setContentsMargins(16, 4, 16, 8);
    column->addWidget(m_summary);
    column->addWidget(reportsRule());

    m_listStates = new QStackedWidget;
    m_model = new ReportLookupListModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("reportLookupList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ReportLookupDelegate(m_kind, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // Headers and records differ in height, so the view must not assume one size for the whole
    // list.
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_list, &QListView::clicked, this, &ReportGroupedLookupTab::openRow);
    connect(m_list, &QListView::activated, this, &ReportGroupedLookupTab::openRow);
    m_empty = reportsLabel(QStringLiteral("Không có dữ liệu trong khoảng thời gian đã chọn"), "caption");
    m_empty->setObjectName(QStringLiteral("reportLookupEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_listStates->addWidget(m_list);
    m_listStates->addWidget(m_empty);
    column->addWidget(m_listStates, 1);

    m_states->addWidget(m_loading);
    m_states->addWidget(m_error);
    m_states->addWidget(m_loaded);
    // The delegate reads the theme's colours at each paint, so a repaint is enough to follow a
    // change.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    // Stays last: render() fills and switches the widgets created above.
    m_consumer.renderNow();
}

// A parser given to the constructor takes the place of the function that goes by kind. render()
// and the retry both build their request here, so they refer to the same one.
ReportLookupRequest ReportGroupedLookupTab::request() const
{
    return ReportLookupRequest{m_params, m_parser ? m_parser(m_filterId) : reportLookupFilter(m_kind, m_filterId)};
}

// Choosing the current filter again does nothing. Otherwise render() goes on to watch the provider
// for the new request, while the search text stays.
void ReportGroupedLookupTab::setFilterId(const QString& id)
{
    if (id == m_filterId)
        return;
    m_filterId = id;
    m_consumer.renderNow();
}

// Picks the view for the provider's state. It also runs on direct calls, without new data, so
// repeating it with an unchanged result must not start any work.
void ReportGroupedLookupTab::render()
{
    const ReportLookupRequest lookup = request();
    const AsyncValue<ReportLookupResult> value = m_consumer.watch(reportLookupProvider(lookup));
    if (value.isLoading()) {
        // The progress is watched in this branch alone, as the other states don't show it.
        m_loading->setProgress(m_consumer.watch(reportPagesProgressProvider(reportPagesKey(lookup))));
        m_states->setCurrentWidget(m_loading);
        return;
    }
    if (value.hasError()) {
        showReportLoadFailure(m_error, value.error(), QStringLiteral("ReportGroupedLookupTab"),
                              QStringLiteral("Không tải được dữ liệu tra cứu"));
        m_states->setCurrentWidget(m_error);
        return;
    }
    const ReportLookupResult* result = value.valueOrNull();
    if (!result)
        return;
    QString filterLabel;
    for (const ReportLookupFilterOption& option : m_options) {
        // The option for no filter has an empty id and shows no line.
        if (!m_filterId.isEmpty() && option.id == m_filterId)
            filterLabel = QStringLiteral("Đang lọc: ") + option.label;
    }
    m_filterLine->setText(filterLabel);
    m_filterLine->setVisible(!filterLabel.isEmpty());
    // Rows are read again just for a changed result. The worker in readRows() ends with another
    // render, and without this test that render would start the reading over, without end.
    if (!m_result || !(*m_result == *result)) {
        m_result = *result;
        readRows(*result);
    }
    // The provider can be done while the worker still reads the rows; the loading view stays until
    // that has finished.
    m_states->setCurrentWidget(m_readingRows ? static_cast<QWidget*>(m_loading) : m_loaded);
}

// Expects render() to have stored the result in m_result already, since refreshList() and the
// worker's last steps depend on it.
void ReportGroupedLookupTab::readRows(const ReportLookupResult& result)
{
    // Outdates work started earlier, whether it was reading rows or searching them.
    const quint64 ticket = ++m_listTicket;
    if (result.rows.size() < kReportLookupOffTheLoopRows) {
        // A longer read may still be under way with this flag set. Its worker will find the ticket
        // changed and leave without clearing it, so it is cleared here.
        m_readingRows = false;
        m_items = readReportLookupItems(result.rows);
        showSummary(result);
        refreshList();
        return;
    }
    // A range of tens of thousands of rows: read and grouped on a worker, the window
    // answering meanwhile.
    m_readingRows = true;
    struct Read {
        QList<ReportLookupItem> items;
        QList<ReportLookupDateGroup> groups;
    };
    // Captures nothing and takes its data as parameters: a coroutine keeps its parameters, while
    // captures would be gone with the lambda object once readRows() returns. The QPointer shows
    // whether the tab was deleted during the wait.
    auto work = [](QPointer<ReportGroupedLookupTab> self, quint64 ticket, QList<Json> rows, ReportLookupKind kind,
                   QString query) -> QCoro::Task<> {
        auto reading = async::runOffTheLoop([rows = std::move(rows), kind, query] {
            // Works on its own copies and touches no widget, as it runs outside the window's
            // thread.
            Read read{readReportLookupItems(rows), {}};
            read.groups = groupRowsByInvoiceDate(reportLookupSearch(kind, read.items, query));
            return read;
        });
        Read read = co_await reading;
        // A different ticket means that a newer result has taken over, and with it the flag and
        // the list.
        if (!self || self->m_listTicket != ticket || !self->m_result)
            co_return;
        // Has to be cleared before refreshList(), which returns at once while it is set.
        self->m_readingRows = false;
        self->m_items = std::move(read.items);
        self->showSummary(*self->m_result);
        // The groups fit just the text they were searched with. If that has changed, the rows are
        // kept and searched again.
        if (self->m_search->text() == query)
            self->showGroups(std::move(read.groups));
        else
            self->refreshList();  // typed into meanwhile
        // Brings up the loaded view in place of the loading one. m_result hasn't changed, so
        // nothing is read again.
        self->m_consumer.renderNow();
    };
    async::detach(work(this, ticket, result.rows, m_kind, m_search->text()), QStringLiteral("ReportGroupedLookupTab: rows"));
}

void ReportGroupedLookupTab::showSummary(const ReportLookupResult& result)
{
    QLayout* tiles = m_summary->layout();
    // Deleting a layout item doesn't delete the widget in it, so the old tile is deleted
    // separately.
    while (QLayoutItem* item = tiles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<ReportMetric> metrics = reportLookupSummary(m_kind, result);
    for (int i = 0; i < metrics.size(); ++i) {
        auto* tile = new QWidget;
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(2);
        QLabel* number = reportsLabel(NumberFormatter::formatNumber(metrics.at(i).value), "heading");
        number->setObjectName(QStringLiteral("reportLookupMetric_%1").arg(i));
        // HexArgb keeps the alpha value; a style sheet reads the text as #AARRGGBB.
        number->setStyleSheet(QStringLiteral("color: %1;").arg(metrics.at(i).color.name(QColor::HexArgb)));
        tileColumn->addWidget(number);
        tileColumn->addWidget(reportsLabel(metrics.at(i).label, "caption"));
        static_cast<QHBoxLayout*>(tiles)->addWidget(tile, 1);
    }
    m_summary->setVisible(!metrics.isEmpty());
}

// While rows are being read, m_items still holds the previous ones, so typing has no effect here;
// readRows() compares the search text when its worker is done.
void ReportGroupedLookupTab::refreshList()
{
    if (!m_result || m_readingRows)
        return;
    // If two searches hold tickets 5 and 6, the result for 5 is dropped even when it arrives last.
    const quint64 ticket = ++m_listTicket;
    if (m_items.size() < kReportLookupOffTheLoopRows) {
        showGroups(groupRowsByInvoiceDate(reportLookupSearch(m_kind, m_items, m_search->text())));
        return;
    }
    // Searching and grouping tens of thousands of rows as typed: on a worker, the newest
    // query winning.
    auto work = [](QPointer<ReportGroupedLookupTab> self, quint64 ticket, QList<ReportLookupItem> items,
                   ReportLookupKind kind, QString query) -> QCoro::Task<> {
        // Searches a copy of the items, so m_items can be replaced while the worker runs.
        auto grouping = async::runOffTheLoop([items = std::move(items), kind, query = std::move(query)] {
            return groupRowsByInvoiceDate(reportLookupSearch(kind, items, query));
        });
        QList<ReportLookupDateGroup> groups = co_await grouping;
        if (!self || self->m_listTicket != ticket)
            co_return;
        self->showGroups(std::move(groups));
    };
    async::detach(work(this, ticket, m_items, m_kind, m_search->text()), QStringLiteral("ReportGroupedLookupTab: search"));
}

void ReportGroupedLookupTab::showGroups(QList<ReportLookupDateGroup> groups)
{
    // Noted before the move, after which the content of `groups` can't be relied on. The empty
    // view serves both a range without rows and a search without matches.
    const bool empty = groups.isEmpty();
    m_model->setGroups(std::move(groups));
    m_listStates->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_list);
}

// Only payment and tax rows lead to an invoice. A header has no record, and a row without an
// invoice id has nothing to open, so both are ignored.
void ReportGroupedLookupTab::openRow(const QModelIndex& index)
{
    if (m_kind != ReportLookupKind::payment && m_kind != ReportLookupKind::tax)
        return;
    const ReportLookupRow* row = m_model->recordAt(index.row());
    if (!row)
        return;
    const QString& invoiceId = row->invoiceId;
    if (invoiceId.isEmpty())
        return;
    openReportInvoiceDetail(this, m_container, m_router, m_params.accountKey, m_params.locationId, invoiceId);
}

// Passes no filter options, so the tab has no filter button. No parent is passed either; the
// caller has to put the widget into one.
QWidget* productLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params)
{
    return new ReportGroupedLookupTab(container, router, ReportLookupKind::product, params, {});
}

QWidget* employeeLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params)
{
    return new ReportGroupedLookupTab(container, router, ReportLookupKind::employee, params, {});
}

QWidget* customerLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params)
{
    return new ReportGroupedLookupTab(container, router, ReportLookupKind::customer, params, {});
}

// The entry with the empty id stands for no filter. The others use the same values that the
// delegate tests to choose a glyph.
QWidget* paymentLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params)
{
    return new ReportGroupedLookupTab(container, router, ReportLookupKind::payment, params,
                                      {{QString(), QStringLiteral("Tất cả phương thức")},
                                       {QStringLiteral("1"), QStringLiteral("Tiền mặt")},
                                       {QStringLiteral("2"), QStringLiteral("Thanh toán thẻ")},
                                       {QStringLiteral("3"), QStringLiteral("Thanh toán voucher")}});
}

// One menu offers two sorts of filter, told apart by the prefix of the id, so a payment type and a
// tax rate can't be chosen together. parseTaxLookupFilter reads these ids, so the two must change
// together.
QWidget* taxLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params)
{
    return new ReportGroupedLookupTab(container, router, ReportLookupKind::tax, params,
                                      {{QString(), QStringLiteral("Tất cả")},
                                       {QStringLiteral("payment:1"), QStringLiteral("Tiền mặt")},
                                       {QStringLiteral("payment:2"), QStringLiteral("Thanh toán thẻ")},
                                       {QStringLiteral("payment:3"), QStringLiteral("Thanh toán voucher")},
                                       {QStringLiteral("tax:10"), QStringLiteral("Thuế suất 10%")},
                                       {QStringLiteral("tax:8"), QStringLiteral("Thuế suất 8%")},
                                       {QStringLiteral("tax:0"), QStringLiteral("Thuế không tính")}},
                                      QString(), parseTaxLookupFilter);
}

}  // namespace brix
