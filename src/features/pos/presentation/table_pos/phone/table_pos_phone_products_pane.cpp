/*
 * Shows the products that can be added to a table's order on a phone, either the paged product
 * list or, when a favourite filter is set, one favourite menu. render() reads the watched provider
 * states, picks one page of the stack and hands the products to the model, which both sources
 * share. The delegate paints rows purely from the model's roles, including one extra row while a
 * further page loads. Clicks and the activating keys meet in activateRow(), which either asks for
 * a table or runs the asynchronous product sheet and reports the finished line. Scrolling, retry
 * and theme changes are wired in the constructor, before the first render.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_products_pane.h"

#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "common_widgets/table_pos_tile_pictures.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/async/detach.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// The values are page indexes of m_stack, so they must match the order of the addWidget() calls in
// the constructor: progress holder, message label, list, failure view.
enum PhoneProductsPage { kPhoneProductsProgress = 0, kPhoneProductsMessage = 1, kPhoneProductsList = 2, kPhoneProductsFailure = 3 };

const QString kPhoneNeedsTableBanner = QStringLiteral("Vui lòng chọn bàn trước khi chọn hoặc thêm sản phẩm.");
const QString kPhoneNeedsTableWarning = QStringLiteral("Vui lòng chọn bàn trước khi chọn sản phẩm.");

// Takes the style's font but replaces its size and weight, so the text keeps the pixel measures
// the fixed row layout is built around. The weight is a plain number such as 500 or 700, cast to
// QFont::Weight.
QFont phoneRowFont(const TextStyle& style, int pixelSize, int weight)
{
    QFont font = QtThemeStyle::font(style);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// A list that activates the current row with Enter, the keypad's Enter or Space.
class TablePosPhoneProductsList : public QListView {
public:
    using QListView::QListView;
    // Gets the row number of the current index. It may be left empty; the key is then still
    // consumed.
    std::function<void(int)> onActivate;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        // Needs a valid current index. Without one the key goes on to QListView like any other
        // key.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
            if (onActivate)
                onActivate(currentIndex().row());
            // Accepting and returning keeps the key from the base class, which would otherwise
            // apply its own handling, such as selecting with Space.
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

}  // namespace

// ---------------------------------------------------------------- model

int TablePosPhoneProductsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children. The loading row counts as one more row
    // after the products: 20 products with a page on its way give 21 rows, and row 20 is the
    // loading row.
    return parent.isValid() ? 0 : static_cast<int>(m_products.size()) + (m_loadingMore ? 1 : 0);
}

QVariant TablePosPhoneProductsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const PosProduct* shown = product(index.row());
    // Answered before the null check below, because the loading row is exactly the valid row that
    // has no product. Other roles give an empty variant for it.
    if (role == LoadingRowRole)
        return shown == nullptr;
    if (!shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown->productName;
    case PriceLabelRole:
        return tablePosPhoneProductPriceLabel(*shown);
    case InitialsRole:
        return shown->displayInitials();
    case ImageUrlRole:
        return shown->imageUrl.value_or(QString());
    default:
        return {};
    }
}

// Returns null for the loading row and for rows out of range. The pointer leads into m_products,
// so it must not be kept across setProducts(); activateRow() copies the product before it starts
// waiting.
const PosProduct* TablePosPhoneProductsModel::product(int row) const
{
    return row >= 0 && row < m_products.size() ? &m_products.at(row) : nullptr;
}

// Turns a new list into the smallest model change it can. When the old products are still the
// start of the new list, rows are updated and appended in place, so the view keeps its current
// row; otherwise the model is reset. The rows are compared by productId here, and by full equality
// further down.
void TablePosPhoneProductsModel::setProducts(const QList<PosProduct>& products, bool loadingMore)
{
    const qsizetype shown = m_products.size();
    // A shorter list can't be an extension, and this test also keeps products.at(i) in range. Old
    // ids A, B with new ids A, B, C count as grown; new ids A, C, B or just A lead to a reset. An
    // empty model counts as grown too, so its first products arrive as an insertion.
    bool grew = products.size() >= shown;
    for (qsizetype i = 0; grew && i < shown; ++i)
        grew = m_products.at(i).productId == products.at(i).productId;
    if (!grew) {
        beginResetModel();
        m_products = products;
        m_loadingMore = loadingMore;
        endResetModel();
        return;
    }
    // The loading row sits right after the products, at row `shown`. It goes first so that new
    // products can be inserted at that place, and it is added again below if another page is still
    // loading.
    if (m_loadingMore) {
        beginRemoveRows({}, static_cast<int>(shown), static_cast<int>(shown));
        m_loadingMore = false;
        endRemoveRows();
    }
    // Ids are equal up to `shown` here, but a price or name may differ. Only rows whose product
    // really changed are announced.
    for (qsizetype i = 0; i < shown; ++i) {
        if (!(m_products.at(i) == products.at(i))) {
            m_products[i] = products.at(i);
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }
    // Counts the new products and the new loading row as one insertion. With 20 shown, 40 given
    // and loadingMore set, extra is 21 and rows 20 to 40 are inserted; with the same 20 products
    // and no loading, extra is 0 and nothing is announced.
    const qsizetype extra = products.size() - shown + (loadingMore ? 1 : 0);
    if (extra > 0) {
        beginInsertRows({}, static_cast<int>(shown), static_cast<int>(shown + extra - 1));
        for (qsizetype i = shown; i < products.size(); ++i)
            m_products.append(products.at(i));
        // Set between begin and end, together with the appended products, so rowCount() matches
        // the announced range when endInsertRows() runs.
        m_loadingMore = loadingMore;
        endInsertRows();
    }
}

// ---------------------------------------------------------------- delegate

TablePosPhoneProductDelegate::TablePosPhoneProductDelegate(QListView* view, TablePosTilePictures* pictures)
    : QStyledItemDelegate(view), m_pictures(pictures)
{
    // The whole viewport is repainted, without working out which rows use the picture. The view is
    // the connection's context, so the connection ends with it.
    connect(pictures, &TablePosTilePictures::arrived, view, [view] { view->viewport()->update(); });
}

QSize TablePosPhoneProductDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height is the same for product rows and the loading row, which setUniformItemSizes(true)
    // on the list relies on.
    return {option.rect.width(), kRowHeight};
}

void TablePosPhoneProductDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    // The theme is read at every paint, so a repaint is enough to pick up new colours.
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF row = option.rect;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = option.state & QStyle::State_HasFocus;
    p.fillRect(row, hovered ? QtThemeStyle::over(colors.surface, QColor(colors.primary.red(), colors.primary.green(),
                                                                       colors.primary.blue(), 14))
                            : colors.surface);
    // The loading row has no name, price or picture, so it is finished here with its own restore()
    // to balance the save() above.
    if (index.data(TablePosPhoneProductsModel::LoadingRowRole).toBool()) {
        const double side = 22;
        const QRectF ring(row.center().x() - side / 2, row.center().y() - side / 2, side, side);
        p.setPen(QPen(colors.primary, 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree and negative spans run clockwise, so this
        // is three quarters of a circle starting at the top.
        p.drawArc(ring, 90 * 16, -270 * 16);
        p.restore();
        return;
    }
    const double pad = 12;
    // The picture, or the product's initials on a tinted square until it arrives.
    const QRectF avatar(row.left() + pad, row.center().y() - 29, 58, 58);
    const QImage* image = m_pictures->picture(index.data(TablePosPhoneProductsModel::ImageUrlRole).toString());
    if (image) {
        QPainterPath shape;
        shape.addRoundedRect(avatar, 20, 20);
        // The inner save() limits the rounded clip to the picture. Without the matching restore()
        // the price, name and divider would be clipped to the avatar as well.
        p.save();
        p.setClipPath(shape);
        paintTablePosPicture(p, *image, avatar);
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primaryContainer);
        p.drawRoundedRect(avatar, 20, 20);
        p.setPen(colors.onPrimaryContainer);
        p.setFont(phoneRowFont(typo.titleMedium, 18, 700));
        p.drawText(avatar, Qt::AlignCenter, index.data(TablePosPhoneProductsModel::InitialsRole).toString());
    }

    // Price and "+" in a 72 × 52 column at the right.
    const QRectF trailing(row.right() - pad - 72, row.center().y() - 26, 72, 52);
    const QFont priceFont = phoneRowFont(typo.titleSmall, 13, 700);
    p.setFont(priceFont);
    p.setPen(colors.textPrimary);
    const QFontMetricsF priceMetrics(priceFont);
    p.drawText(QRectF(trailing.left(), trailing.top(), trailing.width(), priceMetrics.height()),
               Qt::AlignRight | Qt::AlignVCenter,
               priceMetrics.elidedText(index.data(TablePosPhoneProductsModel::PriceLabelRole).toString(), Qt::ElideRight,
                                       trailing.width()));
    // The circle is only painted: the list reports a click for the row, so a tap anywhere on it
    // does the same thing.
    const QRectF plus(trailing.right() - 26, trailing.bottom() - 26, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.primary);
    p.drawEllipse(plus);
    p.setPen(QPen(colors.onPrimary, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = plus.center();
    p.drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));

    // Name and "Thêm vào đơn".
    const double textLeft = avatar.right() + 12;
    // The name gets what is left between avatar and price. In a row 360 wide the text starts at 12
    // + 58 + 12 = 82 and the price column at 276, leaving 276 - 10 - 82 = 184. The minimum of 10
    // keeps the width positive in a very narrow row.
    const double textWidth = std::max(10.0, trailing.left() - 10 - textLeft);
    const QFont nameFont = phoneRowFont(typo.titleSmall, 15, 700);
    const QFont hintFont = phoneRowFont(typo.bodySmall, 12, 500);
    const double nameHeight = QFontMetricsF(nameFont).height();
    const double hintHeight = QFontMetricsF(hintFont).height();
    // Centres the two lines and the 4 pixel gap as one block. Heights of 18 and 14 make 36, so the
    // name starts 18 above the row's centre.
    const double top = row.center().y() - (nameHeight + 4 + hintHeight) / 2;
    p.setFont(nameFont);
    p.setPen(colors.textPrimary);
    p.drawText(QRectF(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    p.setFont(hintFont);
    p.setPen(colors.textSecondary);
    p.drawText(QRectF(textLeft, top + nameHeight + 4, textWidth, hintHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Thêm vào đơn"));

    p.setPen(QPen(colors.divider, 1));
    p.drawLine(QPointF(row.left() + pad, row.bottom()), QPointF(row.right() - pad, row.bottom()));
    // Drawn last so that nothing covers it, and inset by 2 so the 2 pixel pen stays inside the
    // row.
    if (focused) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(row.adjusted(2, 2, -2, -2), 10, 10);
    }
    p.restore();
}

// ---------------------------------------------------------------- pane

TablePosPhoneProductsPane::TablePosPhoneProductsPane(ProviderContainer& container, TablePosPhoneProductsActions actions,
                                                     QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_actions(std::move(actions)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("phoneProductsPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("phoneSelectTableBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 8, 8, 8);
    m_bannerText = new QLabel(kPhoneNeedsTableBanner, m_banner);
    m_bannerText->setObjectName(QStringLiteral("phoneSelectTableBannerText"));
    m_bannerText->setWordWrap(true);
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerButton = new QPushButton(QStringLiteral("Chọn bàn"), m_banner);
    m_bannerButton->setObjectName(QStringLiteral("phoneSelectTableButton"));
    m_bannerButton->setProperty("variant", QStringLiteral("text"));
    m_bannerButton->setCursor(Qt::PointingHandCursor);
    connect(m_bannerButton, &QPushButton::clicked, this, [this] {
        if (m_actions.selectTable)
            m_actions.selectTable();
    });
    bannerRow->addWidget(m_bannerButton);
    m_banner->hide();
    column->addWidget(m_banner);

    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    auto* progressHolder = new QWidget(m_stack);
    auto* progressColumn = new QVBoxLayout(progressHolder);
    progressColumn->addWidget(new ProgressRing(36, 3.5, progressHolder), 0, Qt::AlignCenter);
    m_stack->addWidget(progressHolder);
    m_message = new QLabel(m_stack);
    m_message->setObjectName(QStringLiteral("phoneProductsMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_stack->addWidget(m_message);

    auto* list = new TablePosPhoneProductsList(m_stack);
    list->onActivate = [this](int row) { activateRow(row); };
    m_list = list;
    m_list->setObjectName(QStringLiteral("phoneProductsList"));
    m_list->setUniformItemSizes(true);
    // Makes the scroll bar count pixels instead of rows, which is also the unit of the values
    // nearEnd passes on.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_model = new TablePosPhoneProductsModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TablePosPhoneProductDelegate(m_list, new TablePosTilePictures({}, this)));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            activateRow(index.row());
    });
    // Near the end of the paged list the next page loads.
    auto nearEnd = [this] {
        // A favourite menu is shown whole, so scrolling it must not load pages of the other list.
        if (m_favouriteFilterId)
            return;
        const QScrollBar* bar = m_list->verticalScrollBar();
        if (m_model->rowCount() > 0 && shouldLoadMorePosProducts(Qt::Vertical, bar->maximum(), bar->value())) {
            auto paging = m_container.notifier(posProductsPagingProvider);
            async::detach(paging->loadMore(), QStringLiteral("TablePosPhoneProductsPane: load more"));
        }
    };
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, nearEnd);
    // The range is watched too, because a first page that doesn't fill the viewport can't be
    // scrolled and would never send valueChanged.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, nearEnd);
    m_stack->addWidget(m_list);
    m_failure = new LoadFailureView(QStringLiteral("phoneProductsFailure"), m_stack);
    connect(m_failure, &LoadFailureView::retryRequested, this, [this] {
        // The failure page serves both sources, so the retry follows the filter that is set at the
        // time of the click.
        if (m_favouriteFilterId) {
            retryPosFavouriteMenu(m_container, *m_favouriteFilterId);
            return;
        }
        auto paging = m_container.notifier(posProductsPagingProvider);
        async::detach(paging->refresh(), QStringLiteral("TablePosPhoneProductsPane: retry"));
    });
    m_stack->addWidget(m_failure);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyLooks(); });
    applyLooks();
    // Comes last because render() uses the stack pages, the model and the failure view created
    // above.
    m_consumer.renderNow();
}

// The rows look the same either way; the flag is read by activateRow() when a product is chosen.
void TablePosPhoneProductsPane::setCanAddProducts(bool can)
{
    m_canAddProducts = can;
    m_banner->setVisible(!can);
}

// The filter decides which providers render() watches and which list it shows, so a changed value
// is rendered at once.
void TablePosPhoneProductsPane::setFavouriteFilterId(const std::optional<QString>& favouriteId)
{
    if (favouriteId == m_favouriteFilterId)
        return;
    m_favouriteFilterId = favouriteId;
    m_consumer.renderNow();
}

void TablePosPhoneProductsPane::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // Stored even without a favourite filter, so a filter set later starts out with the current
    // search.
    m_searchText = text;
    // Only a favourite menu filters at every keystroke; the paged list follows its query.
    if (m_favouriteFilterId)
        m_consumer.renderNow();
}

void TablePosPhoneProductsPane::renderNow()
{
    m_consumer.renderNow();
}

// Style sheets hold the colours as text, so they have to be built again after each theme change.
// The rows take their colours in the delegate instead, hence the viewport update at the end.
void TablePosPhoneProductsPane::applyLooks()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_banner->setStyleSheet(
        QStringLiteral("QFrame#phoneSelectTableBanner { background: %1; border-bottom: 1px solid %2; }")
            .arg(QtThemeStyle::css(QtThemeStyle::over(colors.surface, QColor(colors.info.red(), colors.info.green(),
                                                                             colors.info.blue(), 34))),
                 QtThemeStyle::css(colors.borderVariant)));
    applyTextStyle(m_bannerText, theme.typo().bodySmall.withColor(colors.textPrimary));
    applyTextStyle(m_message, theme.bodyStyle().withColor(colors.textSecondary));
    m_list->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(QtThemeStyle::css(colors.background)));
    m_list->viewport()->update();
}

// The text matters only for the message page. The failure view must be given its message before
// its page is shown.
void TablePosPhoneProductsPane::showPage(int page, const QString& text)
{
    if (page == kPhoneProductsMessage)
        m_message->setText(text);
    m_stack->setCurrentIndex(page);
}

// Chooses the page from the most pressing state down: first load, failure, empty, list. The paging
// state is watched in both modes, because its products also help to fill a favourite menu.
void TablePosPhoneProductsPane::render()
{
    const PosProductsPagingState paging = m_consumer.watch(posProductsPagingProvider);
    // Applies with a favourite filter as well, and returns before the favourite providers are
    // watched.
    if (paging.isInitialLoading && paging.products.isEmpty()) {
        showPage(kPhoneProductsProgress);
        return;
    }
    // An error replaces the page only when there are no products. If loading a later page fails,
    // the products already there stay on screen.
    if (paging.error && paging.products.isEmpty() && !m_favouriteFilterId) {
        m_failure->setMessage(*paging.error, AppLocalizations::of()(kTablePosProductsFailedTitle));
        showPage(kPhoneProductsFailure);
        return;
    }
    if (!m_favouriteFilterId) {
        // The empty text depends on the query held in the paging state, not on m_searchText, since
        // that query is the one this list follows.
        if (paging.products.isEmpty()) {
            showPage(kPhoneProductsMessage,
                     tablePosPhoneProductsEmptyText(false, !paging.query.trimmed().isEmpty()));
            return;
        }
        m_model->setProducts(paging.products, paging.isLoadingMore);
        showPage(kPhoneProductsList);
        return;
    }

    const AsyncValue<QList<PosProduct>> wholeMenu = m_consumer.watch(posProductsProvider);
    const AsyncValue<QList<PosFavouriteItem>> items = m_consumer.watch(posFavouriteItemsProvider(*m_favouriteFilterId));
    // A provider with neither a value nor an error is still loading; either of the two is enough
    // to count as loading.
    const bool loading = (!items.hasValue() && !items.hasError()) || (!wholeMenu.hasValue() && !wholeMenu.hasError());
    // A favourite menu that failed to load, or the whole menu its products come from, is
    // never "no products".
    if (items.hasError() && !items.hasValue()) {
        m_failure->setFailure(items.error(), QStringLiteral("TablePosPhoneProductsPane"),
                              AppLocalizations::of()(kTablePosFavouritesFailedTitle));
        showPage(kPhoneProductsFailure);
        return;
    }
    if (wholeMenu.hasError() && !wholeMenu.hasValue()) {
        m_failure->setFailure(wholeMenu.error(), QStringLiteral("TablePosPhoneProductsPane"),
                              AppLocalizations::of()(kTablePosProductsFailedTitle));
        showPage(kPhoneProductsFailure);
        return;
    }
    // While the whole menu is still loading it counts as empty here, and favourites can already be
    // found among the paged products.
    const PosProductsById productsById = buildPosProductsById(wholeMenu.valueOr({}), paging.products);
    QList<PosProduct> products;
    if (const auto* list = items.valueOrNull())
        products = posProductsFromFavouriteItems(*list, productsById);
    products = tablePosPhoneFavouriteProducts(products, m_searchText);
    // Loading is looked at only when there is nothing to show, so products found early appear
    // without waiting for the rest. An empty result is called "no products" only once both
    // providers have finished.
    if (products.isEmpty()) {
        if (loading)
            showPage(kPhoneProductsProgress);
        else
            showPage(kPhoneProductsMessage, tablePosPhoneProductsEmptyText(true, !m_searchText.trimmed().isEmpty()));
        return;
    }
    // No loading row, as a favourite menu has no further pages. Coming from the paged list, the
    // model usually resets here because the ids differ.
    m_model->setProducts(products, false);
    showPage(kPhoneProductsList);
}

// The common end of clicks and keys. The loading row has no product and is ignored.
void TablePosPhoneProductsPane::activateRow(int row)
{
    const PosProduct* product = m_model->product(row);
    if (!product)
        return;
    // Without a table nothing is added and the product isn't remembered: the warning comes first,
    // then the table choice, and the product has to be chosen again afterwards.
    if (!m_canAddProducts) {
        if (m_actions.warn)
            m_actions.warn(kPhoneNeedsTableWarning);
        if (m_actions.selectTable)
            m_actions.selectTable();
        return;
    }
    if (!m_actions.configureProduct)
        return;
    // The pane and the product are passed as parameters because a coroutine keeps its by-value
    // parameters in its own frame, whereas captures would die with this temporary lambda. The
    // product is a copy, since the model may change while the sheet is open.
    async::detach(
        [](QPointer<TablePosPhoneProductsPane> self, PosProduct chosen) -> QCoro::Task<> {
            // Runs before the first suspension, as QCoro tasks start at once, so `self` is still
            // the calling pane and needs no check yet.
            auto configuring = self->m_actions.configureProduct(chosen);
            const std::optional<PosOrderItem> line = co_await configuring;
            // The pane may have been destroyed during the wait, which leaves the QPointer null, so
            // this test must come before m_actions is used again. No line means there is nothing
            // to add.
            if (!self || !line)
                co_return;
            if (self->m_actions.productAdded)
                self->m_actions.productAdded(*line);
        }(this, *product),
        QStringLiteral("TablePosPhoneProductsPane: product detail sheet"));
}

}  // namespace brix
