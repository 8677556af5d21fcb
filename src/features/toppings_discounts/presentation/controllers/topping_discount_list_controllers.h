#pragma once

#include "sales/data/dtos/product_dto.h"
#include "features/products/data/models/discount_records.h"
#include "features/products/data/models/topping_records.h"
#include "features/products/presentation/controllers/catalogue_search_list_controller.h"

#include <QList>
#include <QStringList>

namespace brix {

// The pages a list opens. A pushed page completes when it is left; a creation sheet
// answers true when it added a record.
class CatalogueListNavigation {
public:
    virtual ~CatalogueListNavigation() = default;
    virtual QCoro::Task<> openPage(QString location) = 0;
    virtual QCoro::Task<bool> openCreateSheet() = 0;
};

// "/products/toppings/<id>" and "/products/discounts/<id>", the id as one path segment.
QString toppingEditLocation(const QString& toppingId);
QString discountEditLocation(const QString& discountId);

// A list whose records have pages of their own and a creation sheet. Opening a record
// reloads the list when its page is left; the creation sheet reloads it only when it added one.
class CatalogueRecordListController : public CatalogueSearchListController {
    Q_OBJECT
public:
    QCoro::Task<> openEdit(int row);
    QCoro::Task<> openCreate();

protected:
    CatalogueRecordListController(ProviderContainer& container, std::shared_ptr<CatalogueListNavigation> navigation,
                                  TimerFactory& timers, QObject* parent);

    // The page of the record in `row` (a row that exists).
    virtual QString editLocation(int row) const = 0;

private:
    std::shared_ptr<CatalogueListNavigation> m_navigation;
};

// The store's toppings by name (at most 500).
class ToppingListController final : public CatalogueRecordListController {
    Q_OBJECT
public:
    ToppingListController(ProviderContainer& container, std::shared_ptr<CatalogueListNavigation> navigation,
                          TimerFactory& timers, QObject* parent = nullptr);

    const QList<ToppingListRow>& rows() const { return m_rows; }

protected:
    int rowCount() const override { return int(m_rows.size()); }
    void clearRows() override { m_rows.clear(); }
    QCoro::Task<std::function<void()>> fetch(AccountSession session, QString searchText) override;
    QString editLocation(int row) const override { return toppingEditLocation(m_rows.at(row).id); }

private:
    QList<ToppingListRow> m_rows;
};

// The store's discounts, newest first (at most 500).
class DiscountListController final : public CatalogueRecordListController {
    Q_OBJECT
public:
    DiscountListController(ProviderContainer& container, std::shared_ptr<CatalogueListNavigation> navigation,
                           TimerFactory& timers, QObject* parent = nullptr);

    const QList<DiscountListRow>& rows() const { return m_rows; }

protected:
    int rowCount() const override { return int(m_rows.size()); }
    void clearRows() override { m_rows.clear(); }
    QCoro::Task<std::function<void()>> fetch(AccountSession session, QString searchText) override;
    QString editLocation(int row) const override { return discountEditLocation(m_rows.at(row).id); }

private:
    QList<DiscountListRow> m_rows;
};

// The products one topping is linked to, read only. A topping the back office does not
// know (404) shows as no products; the progress shows during every load.
class ToppingLinkedProductsController final : public CatalogueSearchListController {
    Q_OBJECT
public:
    ToppingLinkedProductsController(ProviderContainer& container, QString toppingId, QObject* parent = nullptr);

    const QList<ToppingLinkedProductRow>& rows() const { return m_rows; }
    Body body() const override;

protected:
    bool needsAccountId() const override { return false; }
    int rowCount() const override { return int(m_rows.size()); }
    void clearRows() override { m_rows.clear(); }
    QCoro::Task<std::function<void()>> fetch(AccountSession session, QString searchText) override;

private:
    QString m_toppingId;
    QList<ToppingLinkedProductRow> m_rows;
};

// The applied-product picker: the store's catalogue searched by the back office (at most
// 500, by name) and the ticked ids, kept across searches in ticking order.
class ToppingProductPickerController final : public CatalogueSearchListController {
    Q_OBJECT
public:
    ToppingProductPickerController(ProviderContainer& container, const QStringList& initialSelectedIds,
                                   TimerFactory& timers, QObject* parent = nullptr);

    // The items of the last search whose trimmed id is not blank.
    const QList<ProductDto>& visibleItems() const { return m_visible; }
    const QStringList& selectedIds() const { return m_selected; }
    bool isSelected(const QString& id) const { return m_selected.contains(id); }
    Body body() const override;

    // An empty id does nothing; else ticks or unticks it.
    void toggleProduct(const QString& id);
    // At least one visible item and every visible one ticked.
    bool allVisibleSelected() const;
    // Unticks the visible items when all are ticked, else ticks them all.
    void toggleSelectAllVisible();
    // What leaving the page answers: the ticked ids in their order.
    QStringList result() const { return m_selected; }

protected:
    int rowCount() const override { return int(m_items.size()); }
    void clearRows() override;
    QCoro::Task<std::function<void()>> fetch(AccountSession session, QString searchText) override;

private:
    void setItems(QList<ProductDto> items);

    QList<ProductDto> m_items;
    QList<ProductDto> m_visible;
    QStringList m_selected;
};

}  // namespace brix
