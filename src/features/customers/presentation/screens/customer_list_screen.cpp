/*
 * Joins a search field, an add action and a customer list body into one page. The body receives
 * its query through setQuery() and calls back with a chosen row, whose detail page is then pushed
 * on the router. Search field signals restart a single timer, and only its callback changes the
 * query. Adding a customer runs openCreate(), which invalidates customerDirectorySearchProvider
 * once the form reports back.
 */
#include "features/customers/presentation/screens/customer_list_screen.h"

#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/shared/widgets/customers_page_shell.h"
#include "features/customers/presentation/widgets/customer_directory_list_body.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace brix {

namespace texts = customers_texts;

CustomerListScreen::CustomerListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                                       TimerFactory& timers, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_showBackButton(showBackButton),
      m_timers(timers),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerListScreen"));
    m_body = new CustomerDirectoryListBody(container, QString(), [this](const CustomerDirectoryRow& row) {
        // The coroutine gets router and location as parameters, so both live in its frame after
        // this callback and its temporary lambda are gone.
        if (m_router)
            async::detach([](QPointer<Router> router, QString location) -> QCoro::Task<> {
                auto pushing = router->push(location);
                co_await pushing;
            }(m_router, QStringLiteral("/customers/all/") + QString::fromUtf8(QUrl::toPercentEncoding(row.customerId))),
                          QStringLiteral("CustomerListScreen: open detail"));
    });
    CataloguePageScaffold::Config config;
    config.body = m_body;
    if (m_showBackButton) {
        config.onBack = [this] {
            if (!m_router)
                return;
            if (m_router->canPop())
                m_router->pop();
            else
                m_router->go(QStringLiteral("/customers"));
        };
    }
    config.onAdd = [this] { async::detach(openCreate(), QStringLiteral("CustomerListScreen: create")); };
    m_scaffold = new CustomersCatalogPageScaffold(std::move(config), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);
    connect(m_scaffold->searchField(), &QLineEdit::textChanged, this, &CustomerListScreen::onSearchChanged);
    // Moving the cursor also restarts the wait, even when the text stays the same.
    connect(m_scaffold->searchField(), &QLineEdit::cursorPositionChanged, this, &CustomerListScreen::onSearchChanged);
    // Down from the search field goes to the list.
    m_consumer.renderNow();
}

CustomerListScreen::~CustomerListScreen() = default;

void CustomerListScreen::onSearchChanged()
{
    QPointer<CustomerListScreen> self(this);
    // query() changes only here, so it trails the field until the timer fires; the guard covers a
    // screen destroyed in the meantime.
    m_debounce = m_timers.singleShot(std::chrono::milliseconds(350), [self] {
        if (!self)
            return;
        self->m_query = self->m_scaffold->searchField()->text().trimmed();
        self->m_body->setQuery(self->m_query);
    });
}

QCoro::Task<> CustomerListScreen::openCreate()
{
    QPointer<CustomerListScreen> self(this);
    ProviderContainer* container = &m_container;
    // The form can outlast this screen and the container. The callback and the code after co_await
    // therefore use only these local copies, never a member, and test the liveness before touching
    // the container pointer.
    const ContainerLiveness alive = m_container.liveness();
    auto showing = showCustomerCreateScreen(this, m_container, [container, alive] {
        if (alive)
            container->invalidate(customerDirectorySearchProvider);
    });
    const std::optional<bool> answer = co_await showing;
    // The optional equals true only when it holds true: both nullopt and false skip this reload.
    if (answer == true && alive)
        container->invalidate(customerDirectorySearchProvider);
}

void CustomerListScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    // The first text, which the groups screen fills with its title, is left out here.
    m_scaffold->setTexts(std::nullopt, t(texts::search), t(texts::addCustomer));
}

}  // namespace brix
