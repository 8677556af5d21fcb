/*
 * Shows the product list with search, adding, opening and reloading, and leaves the decisions to
 * ProductListController. The controller's changed signal and theme changes schedule a render, and
 * render() copies the controller's state into the widgets and picks one of four stacked pages.
 * User actions run as detached coroutines on the controller, which reaches other screens through a
 * ProductListNavigation. Loading starts at the first show, not in the constructor.
 */
#include "features/products/presentation/screens/product_list_screen.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/products/presentation/product_forms/product_create_screen.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "features/products/presentation/products_texts.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "features/products/presentation/widgets/product_add_options_sheet.h"
#include "features/products/presentation/widgets/product_list_rows.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace brix {

namespace texts = products_texts;

namespace {

// The text that goes with the controller's error on the failure page.
constexpr TextPair kProductListLoadFailed{"Không tải được danh sách sản phẩm", "Could not load the products"};

// The product screens of this application.
class ProductListScreenNavigation final : public ProductListNavigation {
public:
    // The file dialog is shared between the create and edit screens. The container is held by
    // reference and must outlive this object.
    ProductListScreenNavigation(QWidget* host, ProviderContainer& container)
        : m_host(host), m_container(container), m_files(std::make_shared<QtFileOpenDialog>())
    {
    }

    QCoro::Task<std::optional<ProductAddOption>> chooseAddOption() override
    {
        auto showing = showProductAddOptionsSheet(m_host, AppLocalizations::of());
        co_return co_await showing;
    }
    QCoro::Task<bool> openProductCreation() override
    {
        auto showing = showProductCreateScreen(m_host, m_container, m_files);
        co_return co_await showing;
    }
    // The product is taken by value: it lives in the coroutine's frame, so the caller's copy may
    // go away while the editor is open.
    QCoro::Task<bool> openProductEditor(ProductDto product) override
    {
        auto showing = showProductEditScreen(m_host, m_container, std::move(product), m_files);
        co_return co_await showing;
    }
    QCoro::Task<> waitForModalDismissed() override
    {
        // One turn of the event loop: the closed sheet is gone from the screen by then.
        auto turn = QtTimerFactory::instance().sleep(std::chrono::milliseconds(0));
        co_await turn;
    }
    QCoro::Task<std::optional<PickedMenuImage>> pickMenuImage(MenuPhotoSource source) override
    {
        auto picking = pickProductMenuImage(m_host, source);
        co_return co_await picking;
    }
    QCoro::Task<bool> openMenuImport(QList<PickedMenuImage> pictures) override
    {
        auto showing = showProductMenuImageImportScreen(m_host, m_container, std::move(pictures));
        // A screen that ends without an answer counts as false.
        const std::optional<bool> answer = co_await showing;
        co_return answer.value_or(false);
    }

private:
    QPointer<QWidget> m_host;
    ProviderContainer& m_container;
    std::shared_ptr<FileOpenDialog> m_files;
};

// How far the wheel has to pull past the top before the list loads again.
constexpr int kPullToRefreshDistance = 240;

}  // namespace

// A navigation passed in replaces the application's own, which uses this screen as the host of its
// sheets and screens. The controller is a child of the screen and is deleted with it.
ProductListScreen::ProductListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                                     std::shared_ptr<ProductListNavigation> navigation, TimerFactory& timers,
                                     QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_showBackButton(showBackButton),
      m_controller(new ProductListController(
          container,
          navigation ? std::move(navigation)
                     : std::shared_ptr<ProductListNavigation>(std::make_shared<ProductListScreenNavigation>(this, container)),
          timers, this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("productListScreen"));

    // Pages are addressed by the order in which they are added: 0 loading, 1 message, 2 list, 3
    // failure. render() uses these numbers, so a page added in between shifts them.
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("productListBody"));

    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("productListLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);

    m_state = new QWidget;
    m_state->setObjectName(QStringLiteral("productListState"));
    auto* stateColumn = new QVBoxLayout(m_state);
    // One part of the free space above and two below place the message higher than the middle.
    stateColumn->addStretch(1);
    m_stateIcon = new QLabel(m_state);
    m_stateIcon->setObjectName(QStringLiteral("productListStateIcon"));
    m_stateIcon->setAlignment(Qt::AlignCenter);
    m_stateText = new QLabel(m_state);
    m_stateText->setObjectName(QStringLiteral("productListStateText"));
    m_stateText->setAlignment(Qt::AlignCenter);
    m_stateText->setWordWrap(true);
    stateColumn->addWidget(m_stateIcon);
    stateColumn->addWidget(m_stateText);
    stateColumn->addStretch(2);
    m_body->addWidget(m_state);

    m_listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(4);
    m_refreshing = new ProgressRing(24, 2.5, m_listPage);
    m_refreshing->setObjectName(QStringLiteral("productListRefreshing"));
    m_refreshing->hide();
    listColumn->addWidget(m_refreshing, 0, Qt::AlignHCenter);
    m_model = new ProductListModel(this);
    m_list = new QListView(m_listPage);
    m_list->setObjectName(QStringLiteral("productList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ProductRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    // Rows of their own heights: laid out a batch per turn of the event loop, so that tens of
    // thousands of them never hold the window.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView#productList { background: transparent; border: none; }"));
    // Wheel events arrive at the viewport and key presses at the list itself, so eventFilter() has
    // to watch both.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    listColumn->addWidget(m_list, 1);
    m_body->addWidget(m_listPage);
    m_failure = new LoadFailureView(QStringLiteral("productListFailure"));
    connect(m_failure, &LoadFailureView::retryRequested, this, [this] { startRefresh(); });
    m_body->addWidget(m_failure);
    // A click, or Enter on the current row, opens the product.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) {
        // The product is passed as a row number, so the model must hold the same products in the
        // same order as the controller; render() sees to that by revision.
        async::detach(m_controller->openProduct(index.row()), QStringLiteral("product list: open product"));
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Where the style activates items on a single click, activated has already opened the
        // product, and opening it here too would do so twice.
        if (!m_list->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_list))
            async::detach(m_controller->openProduct(index.row()), QStringLiteral("product list: open product"));
    });

    CataloguePageScaffold::Config config;
    config.body = m_body;
    if (m_showBackButton) {
        config.onBack = [this] {
            if (!m_router)
                return;
            // With nothing to go back to, for example when this screen is the first one in the
            // router, it goes to the products page instead.
            if (m_router->canPop())
                m_router->pop();
            else
                m_router->go(QStringLiteral("/products"));
        };
    }
    config.onAdd = [this] { async::detach(m_controller->addPressed(), QStringLiteral("product list: add")); };
    m_scaffold = new ProductsCatalogPageScaffold(std::move(config), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    connect(m_scaffold->searchField(), &QLineEdit::textChanged, m_controller, &ProductListController::searchChanged);

    // Both sources ask for a render later instead of rendering in the signal handler.
    connect(m_controller, &ProductListController::changed, this, [this] { m_consumer.scheduleRender(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { m_consumer.scheduleRender(); });
    // The first render runs at once, so the texts and the right page are in place before the
    // screen is shown.
    m_consumer.renderNow();
}

ProductListScreen::~ProductListScreen() = default;

void ProductListScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes each time the screen is shown again; the flag lets just the first one
    // start the controller.
    if (m_started)
        return;
    m_started = true;
    m_controller->startAfterThisEvent();
}

// Can run at any time and any number of times: it derives everything from the controller, the
// theme and m_refreshRunning.
void ProductListScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_scaffold->setTexts(std::nullopt, t(texts::searchByNameOrCode), t(texts::addProduct));
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_loading->setColor(colors.primary);
    m_refreshing->setColor(colors.primary);

    const ProductListController::Body body = m_controller->body();
    if (body == ProductListController::Body::loading) {
        m_body->setCurrentIndex(0);
    } else if (body == ProductListController::Body::error) {
        // Dereferenced without a check, so the controller must hold an error whenever its body is
        // the error one.
        m_failure->setMessage(*m_controller->error(), t(kProductListLoadFailed));
        m_body->setCurrentIndex(3);
    } else if (body == ProductListController::Body::empty) {
        const bool failed = false;
        const QColor ink = failed ? colors.error : catalogueSecondaryInkOn(kCataloguePageBackground, colors);
        // The error colour must read on the page's grey too.
        const QColor shown = contrastRatio(ink, kCataloguePageBackground) >= 3.0
                                 ? ink
                                 : catalogueInkOn(kCataloguePageBackground, colors);
        m_stateIcon->setPixmap(catalogueGlyphPixmap(failed ? CatalogueGlyph::error : CatalogueGlyph::product, shown, 56));
        m_stateText->setText(t(texts::noProducts));
        m_stateText->setProperty("failed", failed);
        m_stateText->setFont(QtThemeStyle::font(theme.typo().bodyLarge));
        m_stateText->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(shown)));
        m_body->setCurrentIndex(1);
    } else {
        m_body->setCurrentIndex(2);
    }
    // The products go to the model when their revision has changed. A render for a new theme or
    // for the refresh ring leaves the model as it is.
    if (m_shownRevision != m_controller->revision()) {
        m_shownRevision = m_controller->revision();
        m_model->setProducts(m_controller->products());
    }
    m_refreshing->setVisible(m_refreshRunning);
}

// Shared by the wheel pull, F5 and the retry button. A request made while a refresh is running is
// dropped.
void ProductListScreen::startRefresh()
{
    if (m_refreshRunning)
        return;
    m_refreshRunning = true;
    m_consumer.scheduleRender();
    QPointer<ProductListScreen> self(this);
    // The screen is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while the captures of this temporary lambda would be gone after the first suspension.
    async::detach([](QPointer<ProductListScreen> screen) -> QCoro::Task<> {
        auto refreshing = screen->m_controller->refresh();
        co_await refreshing;
        // The screen may have been destroyed during the wait, so it is checked before it is
        // touched again.
        if (!screen)
            co_return;
        screen->m_refreshRunning = false;
        screen->m_consumer.scheduleRender();
    }(self),
                  QStringLiteral("product list: refresh"));
}

bool ProductListScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched == m_list->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Counts upward wheel movement while the list is at its top. With 120 units per notch the
        // first notch gives 120, and the second reaches 240, reloads the list and starts the count
        // again. Any other wheel event, such as one downwards or away from the top, clears the
        // count.
        if (m_list->verticalScrollBar()->value() == 0 && wheel->angleDelta().y() > 0) {
            m_overscroll += wheel->angleDelta().y();
            if (m_overscroll >= kPullToRefreshDistance) {
                m_overscroll = 0;
                startRefresh();
            }
        } else {
            m_overscroll = 0;
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_list) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5) {
            startRefresh();
            // F5 ends here. Wheel events go on to the list, which still scrolls as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace brix
