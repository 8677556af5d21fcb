/*
 * Shows the customers found for one search text as a scrolling list, or in its place a spinner, a
 * message or a failure view. The widget watches the provider entry for its query, and render()
 * turns the entry's state into one of four stacked pages and hands changed rows to the model. The
 * model serves the name, contact line, category and chosen flag through roles; the delegate
 * measures and paints a row from those roles and the current theme. Pulling down or retrying
 * invalidates the watched entry, so fresh rows arrive by the same path.
 */
#include "features/customers/presentation/widgets/customer_directory_list_body.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "core/locale/localization_extension.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace brix {

namespace {

constexpr TextPair kDirectoryLoadFailed{"Không tải được danh sách khách hàng", "Could not load the customers"};

constexpr int kDirectoryRowPadding = 12;
// An upper limit: a shorter category takes its own text width plus 2, which leaves more room for
// the name.
constexpr int kDirectoryCategoryWidth = 120;

// Used by both sizeHint() and paint(), so that a row is measured with the same fonts it is drawn
// with.
struct CustomerDirectoryFonts {
    QFont name;
    QFont small;
};

CustomerDirectoryFonts customerDirectoryFonts(const AppThemeData& theme)
{
    CustomerDirectoryFonts fonts{QtThemeStyle::font(theme.typo().bodyLarge), QtThemeStyle::font(theme.typo().bodySmall)};
    fonts.name.setWeight(QFont::DemiBold);
    return fonts;
}

}  // namespace

void CustomerDirectoryModel::setRows(const QList<CustomerDirectoryRow>& rows,
                                     const std::optional<QString>& selectedCustomerId)
{
    // The rows and the chosen id change inside one reset, so a view never reads new rows against
    // an old choice. A reset also drops the view's current row and selection, which is why
    // render() avoids needless calls.
    beginResetModel();
    m_rows = rows;
    m_selected = selectedCustomerId;
    endResetModel();
}

int CustomerDirectoryModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CustomerDirectoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CustomerDirectoryRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.displayName(AppLocalizations::of()(customers_texts::walkInCustomer));
    case SubtitleRole:
        return row.contactSubtitle();
    case CategoryRole:
        return row.categoryName;
    case SelectedRole:
        // Without a chosen customer this is false for every row, so nothing is tinted.
        return m_selected.has_value() && *m_selected == row.customerId;
    default:
        return {};
    }
}

QSize CustomerDirectoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CustomerDirectoryFonts fonts = customerDirectoryFonts(AppThemeData::current());
    const bool subtitle = !index.data(CustomerDirectoryModel::SubtitleRole).toString().isEmpty();
    // Must add up the same parts as blockHeight in paint(). With a name line of 20 and a small
    // line of 16, a row with a subtitle is 20 + 4 + 16 + 24 = 64 high; without one it is 44,
    // raised to the minimum of 52.
    const int height = QFontMetrics(fonts.name).lineSpacing()
                       + (subtitle ? 4 + QFontMetrics(fonts.small).lineSpacing() : 0) + 2 * kDirectoryRowPadding;
    // 400 stands in for the width when the option carries no rectangle yet.
    return {option.rect.width() > 0 ? option.rect.width() : 400, std::max(52, height)};
}

void CustomerDirectoryDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const CustomerDirectoryFonts fonts = customerDirectoryFonts(theme);
    p->save();
    const QRect rect = option.rect;
    // The tints are layered: the chosen customer's first, then the hover or selection tint over
    // it, so a chosen row still reacts to the pointer.
    QColor fill = colors.surface;
    if (index.data(CustomerDirectoryModel::SelectedRole).toBool())
        fill = QtThemeStyle::over(fill, QColor(colors.primaryContainer.red(), colors.primaryContainer.green(),
                                               colors.primaryContainer.blue(), 150));
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        fill = QtThemeStyle::over(fill, QColor(colors.primary.red(), colors.primary.green(), colors.primary.blue(), 20));
    p->fillRect(rect, fill);
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primary, 2));
        // Moved in by 1 because a pen 2 wide reaches 1 to each side of its path; the frame then
        // stays inside the row and leaves no traces on its neighbours.
        p->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(QPen(colors.divider, 1));
        p->drawLine(rect.left() + 16, rect.bottom(), rect.right() - 16, rect.bottom());
    }
    const QRect inner = rect.adjusted(16, kDirectoryRowPadding, -16, -kDirectoryRowPadding);
    const QString category = index.data(CustomerDirectoryModel::CategoryRole).toString();
    // The category is placed first, since its real width decides how much is left for the name and
    // subtitle. In a row 400 wide starting at 0, inner runs from 16 to 383; a category at the full
    // 120 sets textRight to 383 - 120 - 12 = 251, and the text gets 251 - 16 = 235.
    int textRight = inner.right();
    if (!category.isEmpty()) {
        const QFontMetrics small(fonts.small);
        const int width = std::min(kDirectoryCategoryWidth, small.horizontalAdvance(category) + 2);
        p->setFont(fonts.small);
        p->setPen(colors.textSecondary);
        // The + 1 is needed because QRect::right() is the last pixel inside the rectangle: from
        // 264, a width of 120 ends exactly at 383.
        p->drawText(QRect(inner.right() - width + 1, inner.top(), width, inner.height()), Qt::AlignRight | Qt::AlignVCenter,
                    small.elidedText(category, Qt::ElideRight, width));
        textRight = inner.right() - width - 12;
    }
    // Keeps a positive width to elide into when the row is very narrow.
    const int textWidth = std::max(20, textRight - inner.left());
    const QString subtitle = index.data(CustomerDirectoryModel::SubtitleRole).toString();
    const QFontMetrics nameMetrics(fonts.name);
    const QFontMetrics smallMetrics(fonts.small);
    const int blockHeight = nameMetrics.lineSpacing() + (subtitle.isEmpty() ? 0 : 4 + smallMetrics.lineSpacing());
    // Centres the name and subtitle as one block. This matters for rows raised to the minimum
    // height: a lone name line of 20 in a 52 high row has 28 inside the padding and starts 4
    // lower.
    int y = inner.top() + (inner.height() - blockHeight) / 2;
    p->setFont(fonts.name);
    p->setPen(colors.textPrimary);
    p->drawText(QRect(inner.left(), y, textWidth, nameMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, textWidth));
    if (!subtitle.isEmpty()) {
        y += nameMetrics.lineSpacing() + 4;
        p->setFont(fonts.small);
        p->setPen(colors.textSecondary);
        p->drawText(QRect(inner.left(), y, textWidth, smallMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                    smallMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
    }
    p->restore();
}

CustomerDirectoryListBody::CustomerDirectoryListBody(ProviderContainer& container, QString query,
                                                     std::function<void(const CustomerDirectoryRow&)> onCustomerTap,
                                                     std::optional<QString> selectedCustomerId, QWidget* parent)
    : QWidget(parent),
      m_query(std::move(query)),
      m_onCustomerTap(std::move(onCustomerTap)),
      m_selected(std::move(selectedCustomerId)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerDirectoryListBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    // render() picks pages by number, so the order of the addWidget() calls below is fixed: 0
    // loading, 1 message, 2 list, 3 failure.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("customerDirectoryLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);

    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("customerDirectoryMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_stack->addWidget(m_message);

    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("customerDirectoryList"));
    m_model = new CustomerDirectoryModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CustomerDirectoryDelegate(m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate takes a row's width from the view, so the rows have to be laid out again when
    // the view is resized.
    m_list->setResizeMode(QListView::Adjust);
    // Rows of their own heights: laid out a batch per turn of the event loop, so that tens of
    // thousands of them never hold the window.
    m_list->setLayoutMode(QListView::Batched);
    // 10,000 rows, for example, are laid out in 50 batches.
    m_list->setBatchSize(200);
    m_stack->addWidget(m_list);
    m_failure = new LoadFailureView(QStringLiteral("customerDirectoryFailure"), m_stack);
    // Reads m_query when the button is pressed, so after setQuery() the retry concerns the text
    // now shown. The container is kept as a plain pointer and has to outlive this widget.
    connect(m_failure, &LoadFailureView::retryRequested, this,
            [this, c = &container] { c->invalidate(customerDirectorySearchProvider(m_query)); });
    m_stack->addWidget(m_failure);
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { tap(index.row()); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Where the style activates items on a single click, activated has already run tap() for
        // this click; calling it here as well would report the customer twice.
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            tap(index.row());
    });
    ProviderContainer* c = &container;
    m_pull = new PullToRefresh(m_list, [this, c]() -> QCoro::Task<> {
        // Only this search text's entry loads again; the gesture ends at once.
        c->invalidate(customerDirectorySearchProvider(m_query));
        co_return;
    });
    // The style sheets and colours set in render() are fixed values, so a theme change needs
    // another render to replace them.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // Has to come last: render() uses the stack's pages, the model and m_pull without checking
    // them for null.
    m_consumer.renderNow();
}

void CustomerDirectoryListBody::setQuery(const QString& query)
{
    // An unchanged text keeps the current entry and does no work; a new one makes render() watch
    // that text's entry instead.
    if (query == m_query)
        return;
    m_query = query;
    m_consumer.renderNow();
}

void CustomerDirectoryListBody::tap(int row)
{
    // Does nothing for a row outside the model's current list or when no callback was given.
    if (row < 0 || row >= m_model->rows().size() || !m_onCustomerTap)
        return;
    m_onCustomerTap(m_model->rows().at(row));
}

void CustomerDirectoryListBody::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_loading->setColor(colors.primary);
    m_pull->setColor(colors.primary);
    m_list->setStyleSheet(QStringLiteral("QListView#customerDirectoryList { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; }")
                              .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border)));
    // The message has a transparent background and so sits on the page's grey, not on the list's
    // surface colour; its ink is chosen against that grey.
    const QColor ink = catalogueSecondaryInkOn(kCataloguePageBackground, colors);
    m_message->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    m_message->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink)));

    const AsyncValue<QList<CustomerDirectoryRow>> entry = m_consumer.watch(customerDirectorySearchProvider(m_query));
    // The spinner is for an entry with nothing to show yet. During a reload that still holds a
    // value, the old rows stay on screen.
    if (entry.isLoading() && !entry.hasValue() && !entry.hasError()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // A failed entry shows the failure page even if it still holds older rows. The exception is a
    // reload in progress with such rows: they are shown while it runs. A retry without rows stays
    // on the failure page until its result is in.
    if (entry.hasError() && !(entry.isLoading() && entry.hasValue())) {
        // Never "Không có khách hàng" for an outage: that invites a duplicate customer.
        m_failure->setFailure(entry.error(), QStringLiteral("CustomerDirectoryListBody"), t(kDirectoryLoadFailed));
        m_stack->setCurrentIndex(3);
        return;
    }
    const QList<CustomerDirectoryRow> rows = entry.valueOr({});
    if (rows.isEmpty()) {
        m_message->setText(t(customers_texts::noCustomers));
        m_stack->setCurrentIndex(1);
        return;
    }
    // Equal rows are not set again, which spares the reset and keeps the scroll position after a
    // reload that changed nothing. Comparing the rows is enough because m_selected is set once, in
    // the constructor.
    if (m_model->rows() != rows)
        m_model->setRows(rows, m_selected);
    m_stack->setCurrentIndex(2);
}

}  // namespace brix
