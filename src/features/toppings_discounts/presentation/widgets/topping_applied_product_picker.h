#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_list_controllers.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace brix {

class CatalogueFormHeader;
class CatalogueListBody;

// The picker's rows: the visible products with their tick and thumbnail. Display role:
// the name; Qt::CheckStateRole: ticked.
class ToppingPickerModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { InitialsRole = Qt::UserRole + 1, ImageRole, IdRole };
    using ImageLoader = std::function<QCoro::Task<QImage>(QUrl)>;

    ToppingPickerModel(ToppingProductPickerController& controller, ImageLoader loader, QObject* parent);

    // The rows again from the controller.
    void reset();
    // The ticks again (same rows).
    void refreshTicks();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void load(const QString& url);

    ToppingProductPickerController& m_controller;
    ImageLoader m_loader;
    QHash<QString, QImage> m_images;  // by address; a null image: failed or loading
};

// A square thumbnail (the picture, else the name's initials), the name on at most two lines
// and the tick: a filled accent circle with a check, or an empty grey ring.
class ToppingPickerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The applied-product picker over the whole window: back arrow, "Sản phẩm áp dụng",
// "Chọn tất cả", the search field and the store's products. Leaving it (the arrow, Esc)
// answers the ticked ids; there is no cancel. Object names: "toppingProductPicker",
// "toppingPickerBack", "toppingPickerTitle", "toppingPickerSelectAll",
// "toppingPickerSearch", "toppingPickerBody", "toppingPickerList", "toppingPickerStateText".
class ToppingAppliedProductPickerScreen : public QWidget {
    Q_OBJECT
public:
    ToppingAppliedProductPickerScreen(QWidget* window, ProviderContainer& container, QStringList initialSelectedIds,
                                      TimerFactory& timers = QtTimerFactory::instance(),
                                      ToppingPickerModel::ImageLoader loader = {});

    ToppingProductPickerController& controller() { return *m_controller; }
    // Leaves with the ticked ids, once.
    void closeWithResult();
    std::function<void(QStringList)> onClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void restyle();

    ToppingProductPickerController* m_controller;
    ToppingPickerModel* m_model;
    CatalogueFormHeader* m_header;
    QLineEdit* m_search;
    CatalogueListBody* m_body;
    int m_shownRevision = -1;
    bool m_started = false;
    bool m_closed = false;
    ProviderConsumer m_consumer;
};

// Opens the picker over `host`'s window with these ids ticked; the ticked ids when it is
// left, nothing when it went away another way.
QCoro::Task<std::optional<QStringList>> showToppingAppliedProductPicker(QWidget* host, ProviderContainer& container,
                                                                        QStringList currentIds);

}  // namespace brix
