#pragma once

#include "sales/data/dtos/product_dto.h"
#include "features/products/presentation/controllers/product_list_navigation.h"
#include "platform/async/latest_only.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// The product list's logic: the catalogue of the current store searched by name or code,
// 350 ms after the last change of the search text, and the screens it opens.
// Overlapping loads (a search while a refresh runs): only the newest applies its rows,
// loading flag and error.
class ProductListController : public QObject {
    Q_OBJECT
public:
    // What the list's body shows, first matching case.
    enum class Body { loading, error, empty, rows };

    ProductListController(ProviderContainer& container, std::shared_ptr<ProductListNavigation> navigation,
                          TimerFactory& timers, QObject* parent = nullptr);
    ~ProductListController() override;

    const QList<ProductDto>& products() const { return m_products; }
    // Grows each time the rows are replaced.
    int productsRevision() const { return m_revision; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    Body body() const;
    QString searchText() const { return m_searchText; }

    // The first load, with no search text.
    void start();
    // The field's text changed: the search runs 350 ms after the last change, trimmed.
    void searchChanged(const QString& text);
    // Loads `searchText` (never fails outwards).
    QCoro::Task<> load(QString searchText);
    // Pull to refresh: loads the field's trimmed text; ends when that load ends.
    QCoro::Task<> refresh();
    QCoro::Task<> openProduct(int row);
    QCoro::Task<> addPressed();

signals:
    void changed();

private:
    QCoro::Task<> reloadIf(bool changedCatalogue);
    QCoro::Task<> pickMenuImage(MenuPhotoSource source);

    ProviderContainer& m_container;
    std::shared_ptr<ProductListNavigation> m_navigation;
    TimerFactory& m_timers;
    QList<ProductDto> m_products;
    int m_revision = 0;
    bool m_loading = true;
    std::optional<QString> m_error;
    QString m_searchText;
    std::unique_ptr<Timer> m_debounce;
    async::LatestOnly m_loads;
};

}  // namespace brix
