/*
 * Shows the customer groups as an indented, searchable list on one page of a four-page stack.
 * Typing restarts a timer whose callback writes the trimmed text to
 * customerCategorySearchQueryProvider, while the list is read from customerCategoryListProvider,
 * which render() watches to choose the page to show. A loaded tree is flattened into rows for the
 * model; the delegate then draws each row from the display role and DepthRole. Retry and pull to
 * refresh only invalidate the list provider, and opening a form goes through push().
 */
#include "features/customers/presentation/screens/customer_groups_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "features/customers/presentation/shared/widgets/customers_page_shell.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace brix {

namespace texts = customers_texts;

namespace {

constexpr TextPair kGroupsLoadFailed{"Không tải được danh sách nhóm khách hàng", "Could not load the customer groups"};

}  // namespace

// Replaces all rows in one reset, which makes attached views drop their selection and current
// item; render() therefore calls this only when the rows differ.
void CustomerGroupsModel::setRows(const QList<CustomerCategoryFlatRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int CustomerGroupsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: the depth is only data of a row, so a row has no child rows of its own.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CustomerGroupsModel::data(const QModelIndex& index, int role) const
{
    // A row past the end yields an empty QVariant, since QList::at() requires an index in range.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CustomerCategoryFlatRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return customerCategoryText(row.raw, "category_name");
    case DepthRole:
        return row.depth;
    case IdRole:
        return customerCategoryText(row.raw, "customer_category_id");
    default:
        return {};
    }
}

QSize CustomerGroupsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyLarge);
    // The width falls back to 400 while the option has no rectangle. The height is the line
    // spacing plus 28 but at least 52: a spacing of 20 gives 48, raised to 52, and a spacing of 30
    // gives 58.
    return {option.rect.width() > 0 ? option.rect.width() : 400, std::max(52, QFontMetrics(font).lineSpacing() + 28)};
}

void CustomerGroupsDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    // The view paints its rows with the same painter, so the pen, font and hint set below must not
    // leak into the next one; keep every path through to restore().
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    QColor fill = colors.surface;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        fill = QtThemeStyle::over(fill, QColor(colors.primary.red(), colors.primary.green(), colors.primary.blue(), 20));
    p->fillRect(rect, fill);
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primary, 2));
        // A pen 2 wide is centred on its path, so moving the rectangle in by 1 on each side keeps
        // the whole ring inside the row.
        p->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    // The last row gets no divider: of 3 rows, row 2 tests 3 < 3 and is skipped.
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(QPen(colors.divider, 1));
        p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    // Depth 0 starts at 16, depth 2 at 16 + 40 = 56.
    const int indent = 16 + 20 * index.data(CustomerGroupsModel::DepthRole).toInt();
    const int chevron = 20;
    paintCatalogueGlyph(*p, CatalogueGlyph::chevronRight, colors.textSecondary,
                        QRectF(rect.right() - 16 - chevron, rect.center().y() - chevron / 2.0, chevron, chevron));
    const QFont font = QtThemeStyle::font(theme.typo().bodyLarge);
    p->setFont(font);
    p->setPen(colors.textPrimary);
    // The name gets what the indent, the right margin of 16, the chevron of 20 and a gap of 8
    // leave: a row 400 wide at depth 1 has 400 - 36 - 44 = 320. The floor of 10 keeps the width
    // positive for deep rows in a narrow view.
    const QRect text(rect.left() + indent, rect.top(), std::max(10, rect.width() - indent - 16 - chevron - 8), rect.height());
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    p->restore();
}

// render() uses the scaffold, stack, list and pull control without null checks, so renderNow() has
// to stay behind the creation of all of them.
CustomerGroupsScreen::CustomerGroupsScreen(ProviderContainer& container, Router* router, bool showBackButton,
                                           TimerFactory& timers, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_showBackButton(showBackButton),
      m_timers(timers),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerGroupsScreen"));
    m_stack = new QStackedWidget;
    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("customerGroupsLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    // The order of the addWidget calls on the stack fixes the page numbers used in render(): 0
    // loading, 1 message, 2 list, 3 failure.
    m_stack->addWidget(loadingPage);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("customerGroupsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_stack->addWidget(m_message);
    auto* listPage = new QWidget(m_stack);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 8);
    m_list = new QListView(listPage);
    m_list->setObjectName(QStringLiteral("customerGroupsList"));
    m_model = new CustomerGroupsModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CustomerGroupsDelegate(m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setResizeMode(QListView::Adjust);
    listColumn->addWidget(m_list);
    m_stack->addWidget(listPage);
    // A row without an id opens nothing. The id is percent-encoded so that it stays one path
    // segment: "a/b" becomes "a%2Fb".
    const auto open = [this](const QModelIndex& index) {
        const QString id = index.data(CustomerGroupsModel::IdRole).toString();
        if (!id.isEmpty())
            push(QStringLiteral("/customers/groups/") + QString::fromUtf8(QUrl::toPercentEncoding(id))
                 + QStringLiteral("/edit"));
    };
    connect(m_list, &QListView::activated, this, open);
    connect(m_list, &QListView::clicked, this, [this, open](const QModelIndex& index) {
        // Where the style activates items on a single click, the activated signal already opens
        // the form; opening it here as well would push it twice.
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            open(index);
    });
    // The callbacks keep the bare address of the container, which must therefore outlive them.
    ProviderContainer* c = &container;
    m_failure = new LoadFailureView(QStringLiteral("customerGroupsFailure"), m_stack);
    connect(m_failure, &LoadFailureView::retryRequested, this, [c] { c->invalidate(customerCategoryListProvider); });
    m_stack->addWidget(m_failure);
    m_pull = new PullToRefresh(m_list, [c]() -> QCoro::Task<> {
        c->invalidate(customerCategoryListProvider);
        // Ends without waiting for the new list; its arrival shows through render().
        co_return;
    });

    CataloguePageScaffold::Config config;
    config.body = m_stack;
    if (m_showBackButton) {
        config.onBack = [this] {
            if (!m_router)
                return;
            // With nothing to pop, back leads to the customers page instead.
            if (m_router->canPop())
                m_router->pop();
            else
                m_router->go(QStringLiteral("/customers"));
        };
    }
    config.onAdd = [this] { push(QStringLiteral("/customers/groups/new")); };
    m_scaffold = new CustomersCatalogPageScaffold(std::move(config), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    connect(m_scaffold->searchField(), &QLineEdit::textChanged, this, [this] {
        QPointer<CustomerGroupsScreen> self(this);
        // Replacing m_debounce gives up the previous timer: changes at 0, 200 and 300 ms lead to
        // one search, at 650 ms. The field is read when the timer fires, so the callback sees the
        // latest text.
        m_debounce = m_timers.singleShot(std::chrono::milliseconds(350), [self] {
            if (!self)
                return;
            self->m_container.notifier(customerCategorySearchQueryProvider)
                ->set(self->m_scaffold->searchField()->text().trimmed());
        });
    });
    // Colours and fonts are taken from the theme inside render(), so a theme change has to run it
    // again.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // The field starts empty, so the list starts unfiltered too.
    m_container.notifier(customerCategorySearchQueryProvider)->set(QString());
    m_consumer.renderNow();
}

CustomerGroupsScreen::~CustomerGroupsScreen() = default;

void CustomerGroupsScreen::push(const QString& location)
{
    if (!m_router)
        return;
    // Router and target are parameters, not captures: a coroutine copies its parameters into its
    // frame, while captures would die with the temporary lambda at the first suspension.
    async::detach([](QPointer<Router> router, QString target) -> QCoro::Task<> {
        auto pushing = router->push(target);
        co_await pushing;
    }(m_router, location),
                  QStringLiteral("CustomerGroupsScreen: open"));
}

void CustomerGroupsScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_scaffold->setTexts(t(texts::customerGroups), t(texts::search), t(texts::addCustomerGroup));
    m_loading->setColor(colors.primary);
    m_pull->setColor(colors.primary);
    m_list->setStyleSheet(QStringLiteral("QListView#customerGroupsList { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; }")
                              .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border)));
    m_message->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
    m_message->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(QtThemeStyle::css(catalogueSecondaryInkOn(kCataloguePageBackground, colors))));
    const AsyncValue<CustomerCategoryListResult> list = m_consumer.watch(customerCategoryListProvider);
    // Only a load with neither a value nor an error behind it shows the ring; a reload keeps the
    // page it had.
    if (list.isLoading() && !list.hasValue() && !list.hasError()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    // An error hides an older value once loading has ended. During a reload the older value is
    // shown if there is one, otherwise the failure page stays.
    if (list.hasError() && !(list.isLoading() && list.hasValue())) {
        m_failure->setFailure(list.error(), QStringLiteral("CustomerGroupsScreen"), t(kGroupsLoadFailed));
        m_stack->setCurrentIndex(3);
        return;
    }
    const QList<CustomerCategoryFlatRow> rows = flattenCategoryTree(list.value().tree);
    if (rows.isEmpty()) {
        m_message->setText(t(texts::noCustomerGroups));
        m_stack->setCurrentIndex(1);
        return;
    }
    // render() also runs on theme changes; skipping equal rows spares the list a reset and so
    // keeps its current item.
    if (m_model->rows() != rows)
        m_model->setRows(rows);
    m_stack->setCurrentIndex(2);
}

}  // namespace brix
