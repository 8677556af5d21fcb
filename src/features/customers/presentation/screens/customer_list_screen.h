#pragma once

#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace brix {

class CustomerDirectoryListBody;
class CustomersCatalogPageScaffold;
class Router;

// "/customers/all": the store's customers searched 350 ms after the last change of the
// search field; the add action opens the creation form, a row the customer's detail.
// Object names: "customerListScreen" and those of the page shell and the list body.
class CustomerListScreen : public QWidget {
    Q_OBJECT
public:
    CustomerListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                       TimerFactory& timers = QtTimerFactory::instance(), QWidget* parent = nullptr);
    ~CustomerListScreen() override;

    bool showsBackButton() const { return m_showBackButton; }
    const QString& query() const { return m_query; }
    CustomerDirectoryListBody* listBody() const { return m_body; }
    QCoro::Task<> openCreate();

private:
    void onSearchChanged();
    void render();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    bool m_showBackButton;
    TimerFactory& m_timers;
    std::unique_ptr<Timer> m_debounce;
    QString m_query;
    CustomersCatalogPageScaffold* m_scaffold = nullptr;
    CustomerDirectoryListBody* m_body = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
