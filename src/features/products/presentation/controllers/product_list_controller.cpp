#include "features/products/presentation/controllers/product_list_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "platform/async/detach.h"

#include <QPointer>

namespace brix {

namespace {

constexpr std::chrono::milliseconds kProductSearchDebounce{350};

}  // namespace

ProductListController::ProductListController(ProviderContainer& container,
                                             std::shared_ptr<ProductListNavigation> navigation, TimerFactory& timers,
                                             QObject* parent)
    : QObject(parent), m_container(container), m_navigation(std::move(navigation)), m_timers(timers)
{
}

ProductListController::~ProductListController() = default;

ProductListController::Body ProductListController::body() const
{
    if (m_loading && m_products.isEmpty())
        return Body::loading;
    if (m_error && m_products.isEmpty())
        return Body::error;
    if (m_products.isEmpty())
        return Body::empty;
    return Body::rows;
}

void ProductListController::start()
{
    async::detach(load(QString()), QStringLiteral("product list: first load"));
}

void ProductListController::searchChanged(const QString& text)
{
    m_searchText = text;
    m_debounce = m_timers.singleShot(kProductSearchDebounce, [this] {
        async::detach(load(m_searchText.trimmed()), QStringLiteral("product list: search"));
    });
}

QCoro::Task<> ProductListController::load(QString searchText)
{
    const async::LatestOnly::Ticket ticket = m_loads.take();
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.accountId || !session->config.locationId) {
        m_loading = false;
        m_error.reset();
        m_products.clear();
        ++m_revision;
        emit changed();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    emit changed();
    const auto source = m_container.read(productRemoteDataSourceProvider);
    try {
        auto searching = source->searchProductsCatalog(session->config.id, *session->config.accountId,
                                                       *session->config.locationId, searchText);
        QList<ProductDto> products = co_await searching;
        // A newer load started, or the list went away.
        if (!ticket.isCurrent())
            co_return;
        m_products = std::move(products);
        ++m_revision;
        m_loading = false;
        emit changed();
    } catch (...) {
        // The kind of failure for the person; the internals go to the log.
        const LoadFailure failure = describeLoadFailure(std::current_exception(), QStringLiteral("ProductListController"));
        if (!ticket.isCurrent())
            co_return;
        m_loading = false;
        m_error = failure.message;
        emit changed();
    }
}

QCoro::Task<> ProductListController::refresh()
{
    auto loading = load(m_searchText.trimmed());
    co_await loading;
}

QCoro::Task<> ProductListController::reloadIf(bool changedCatalogue)
{
    if (!changedCatalogue)
        co_return;
    auto loading = load(m_searchText.trimmed());
    co_await loading;
}

QCoro::Task<> ProductListController::openProduct(int row)
{
    if (row < 0 || row >= m_products.size())
        co_return;
    QPointer<ProductListController> self(this);
    const auto navigation = m_navigation;
    auto editing = navigation->openProductEditor(m_products.at(row));
    const bool changedCatalogue = co_await editing;
    if (!self)
        co_return;
    auto reloading = reloadIf(changedCatalogue);
    co_await reloading;
}

QCoro::Task<> ProductListController::addPressed()
{
    QPointer<ProductListController> self(this);
    const auto navigation = m_navigation;
    auto choosing = navigation->chooseAddOption();
    const std::optional<ProductAddOption> option = co_await choosing;
    if (!self || !option)
        co_return;
    if (*option == ProductAddOption::create) {
        auto creating = navigation->openProductCreation();
        const bool added = co_await creating;
        if (!self)
            co_return;
        auto reloading = reloadIf(added);
        co_await reloading;
        co_return;
    }
    // The sheet has to be gone before the system picker opens.
    auto dismissed = navigation->waitForModalDismissed();
    co_await dismissed;
    if (!self)
        co_return;
    auto picking = pickMenuImage(*option == ProductAddOption::camera ? MenuPhotoSource::camera
                                                                       : MenuPhotoSource::gallery);
    co_await picking;
}

QCoro::Task<> ProductListController::pickMenuImage(MenuPhotoSource source)
{
    QPointer<ProductListController> self(this);
    const auto navigation = m_navigation;
    auto picking = navigation->pickMenuImage(source);
    std::optional<PickedMenuImage> picture = co_await picking;
    if (!self || !picture)
        co_return;
    auto importing = navigation->openMenuImport({*picture});
    const bool imported = co_await importing;
    if (!self)
        co_return;
    auto reloading = reloadIf(imported);
    co_await reloading;
}

}  // namespace brix
