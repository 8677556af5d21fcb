#pragma once

#include "features/products/presentation/controllers/product_list_controller.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QListView;
class QStackedWidget;

namespace brix {

class LoadFailureView;
class ProductListModel;
class ProductsCatalogPageScaffold;
class ProgressRing;
class Router;

// The catalogue's product list of the current store: search by name or code, one card
// per product with its code, unit and price, pull to refresh (wheel up at the top, or
// F5), a row opens the product editor, the add button the add-options sheet.
// Object names: "productListScreen", "productList", "productListLoading",
// "productListStateText", "productListRefreshing", "productListFailure" (with its
// "productListFailureRetry"), and the page shell's.
class ProductListScreen : public QWidget {
    Q_OBJECT
public:
    // `navigation` none: the screens of this application.
    ProductListScreen(ProviderContainer& container, Router* router, bool showBackButton,
                      std::shared_ptr<ProductListNavigation> navigation = nullptr,
                      TimerFactory& timers = QtTimerFactory::instance(), QWidget* parent = nullptr);
    ~ProductListScreen() override;

    ProductListController& controller() { return *m_controller; }
    bool showsBackButton() const { return m_showBackButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void startRefresh();

    QPointer<Router> m_router;
    bool m_showBackButton;
    ProductListController* m_controller;
    ProductsCatalogPageScaffold* m_scaffold = nullptr;
    QStackedWidget* m_body = nullptr;
    ProgressRing* m_loading = nullptr;
    QWidget* m_state = nullptr;
    QLabel* m_stateIcon = nullptr;
    QLabel* m_stateText = nullptr;
    LoadFailureView* m_failure = nullptr;
    QWidget* m_listPage = nullptr;
    QListView* m_list = nullptr;
    ProgressRing* m_refreshing = nullptr;
    ProductListModel* m_model = nullptr;
    int m_shownRevision = -1;
    bool m_started = false;
    bool m_refreshRunning = false;
    int m_overscroll = 0;
    ProviderConsumer m_consumer;
};

}  // namespace brix
