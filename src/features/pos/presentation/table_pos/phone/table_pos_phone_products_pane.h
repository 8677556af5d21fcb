#pragma once

// The "Sản phẩm" tab on phones: the products as a list of painted rows (picture or
// initials, name, price and a "+" button). Without a favourite menu it shows the paged
// product list, which follows the shared search text through the delayed product query and
// loads more near its end; with one it shows that menu's products sorted by name, filtered
// at every keystroke. Without a chosen table a banner asks for one first.

#include "sales/state/models/pos_product.h"
#include "platform/state/state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace brix {

class LoadFailureView;
class TablePosTilePictures;

class TablePosPhoneProductsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PriceLabelRole = Qt::UserRole + 1, InitialsRole, LoadingRowRole, ImageUrlRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Only the rows that changed are touched when the list grew at its end.
    void setProducts(const QList<PosProduct>& products, bool loadingMore);
    const PosProduct* product(int row) const;

private:
    QList<PosProduct> m_products;
    bool m_loadingMore = false;
};

class TablePosPhoneProductDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Pictures arrive through `pictures`; the view repaints then.
    TablePosPhoneProductDelegate(QListView* view, TablePosTilePictures* pictures);
    static constexpr int kRowHeight = 78;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TablePosTilePictures* m_pictures;
};

struct TablePosPhoneProductsActions {
    // The product detail sheet for a new line; std::nullopt when dismissed.
    std::function<QCoro::Task<std::optional<PosOrderItem>>(PosProduct)> configureProduct;
    std::function<void(PosOrderItem)> productAdded;
    std::function<void()> selectTable;
    std::function<void(const QString&)> warn;
};

class TablePosPhoneProductsPane : public QWidget {
    Q_OBJECT
public:
    TablePosPhoneProductsPane(ProviderContainer& container, TablePosPhoneProductsActions actions,
                              QWidget* parent = nullptr);

    void setCanAddProducts(bool can);
    void setFavouriteFilterId(const std::optional<QString>& favouriteId);
    void setSearchText(const QString& text);
    void renderNow();

    QListView* listView() const { return m_list; }
    TablePosPhoneProductsModel* productsModel() const { return m_model; }
    QLabel* messageLabel() const { return m_message; }
    // Taps a row: the detail sheet, or the request for a table.
    void activateRow(int row);

private:
    void render();
    void applyLooks();
    void showPage(int page, const QString& text = {});

    ProviderContainer& m_container;
    TablePosPhoneProductsActions m_actions;
    bool m_canAddProducts = true;
    std::optional<QString> m_favouriteFilterId;
    QString m_searchText;

    QFrame* m_banner;
    QLabel* m_bannerText;
    QPushButton* m_bannerButton;
    QStackedWidget* m_stack;
    QLabel* m_message;
    LoadFailureView* m_failure;
    QListView* m_list;
    TablePosPhoneProductsModel* m_model;
    ProviderConsumer m_consumer;
};

}  // namespace brix
