#pragma once

#include "sales/domain/models/cart.h"

#include <QFrame>
#include <QHash>
#include <QLabel>

#include <functional>
#include <optional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brix {

// A one-line label that cuts its text with an ellipsis instead of growing.
class CheckoutElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
};

// One cart line: quantity box, product, unit price, tax tag, line amount, note and delete
// buttons. Children are named after the card (cartItem<row>...).
class CartItemCard : public QFrame {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onRemove;
        std::function<void(double)> onQuantityChanged;
        std::function<void()> onEditNote;
    };

    CartItemCard(const CartItem& item, Callbacks callbacks, QWidget* parent = nullptr);

    void setItem(const CartItem& item);
    void setRow(int row);
    const CartItem& item() const { return m_item; }
    bool isEditing() const { return m_editing; }
    // Starts editing the quantity (a tap on it).
    void startEditing();

    // Below this width the product goes over the quantity and buttons.
    static constexpr int kNarrowBelow = 600;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void submitQuantity();
    void endEditing();
    void step(double delta);
    void showItem();
    void arrange(bool narrow);

    CartItem m_item;
    Callbacks m_callbacks;
    bool m_editing = false;
    QString m_quantityText;
    bool m_narrow = false;
    QGridLayout* m_grid;
    QWidget* m_quantityBox;
    QWidget* m_productBlock;
    QToolButton* m_minus;
    QToolButton* m_plus;
    QStackedWidget* m_quantityStack;
    QToolButton* m_quantityButton;
    QLineEdit* m_quantityField;
    CheckoutElidedLabel* m_name;
    CheckoutElidedLabel* m_code;
    QLabel* m_note;
    CheckoutElidedLabel* m_unitPrice;
    QLabel* m_tax;
    QLabel* m_amount;
    QToolButton* m_noteButton;
    QToolButton* m_remove;
};

// The cart's lines, one card each, in cart order; an empty cart shows its message.
class CartItemsList : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString&)> onRemoveItem;
        std::function<void(const QString&, double)> onQuantityChanged;
        std::function<void(const QString&, const std::optional<QString>&)> onNoteChanged;
    };

    explicit CartItemsList(Callbacks callbacks, QWidget* parent = nullptr);

    void setItems(const QList<CartItem>& items);
    QList<CartItemCard*> cards() const { return m_order; }

private:
    void editNote(const QString& lineId);

    Callbacks m_callbacks;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    QVBoxLayout* m_column;
    QHash<QString, CartItemCard*> m_cards;
    QList<CartItemCard*> m_order;
};

// Subtotal, discounts with the applied promotions, tax, rounding and the grand total.
class TotalsSection : public QFrame {
    Q_OBJECT
public:
    explicit TotalsSection(QWidget* parent = nullptr);
    void setCart(const Cart& cart);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openPromotionDetails();

    Cart m_cart;
    QVBoxLayout* m_rows;
    QWidget* m_body = nullptr;
    QFrame* m_discountRow = nullptr;
};

// The sale's customer: a button to choose one, or the customer's card with points.
class CustomerSection : public QFrame {
    Q_OBJECT
public:
    CustomerSection(std::function<void()> onSelectCustomer, std::function<void()> onClearCustomer,
                    QWidget* parent = nullptr);
    void setCustomer(const std::optional<Customer>& customer, qint64 pointsToEarn);

private:
    std::function<void()> m_onSelectCustomer;
    std::function<void()> m_onClearCustomer;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    std::optional<Customer> m_customer;
    qint64 m_pointsToEarn = -1;
    bool m_shown = false;
};

// "THANH TOÁN", "Tạm giữ" and "Hủy" at the bottom of the column.
class PaymentSection : public QFrame {
    Q_OBJECT
public:
    PaymentSection(std::function<void()> onPayment, std::function<void()> onPark, std::function<void()> onCancel,
                   QWidget* parent = nullptr);
    // Paying: a payment runs, the button stays disabled.
    void setCart(const Cart& cart, bool paying = false);

    // Paying needs a line and a grand total of 0 or more.
    static bool canPay(const Cart& cart);

private:
    QPushButton* m_pay;
    QPushButton* m_park;
    QPushButton* m_cancel;
};

}  // namespace brix
