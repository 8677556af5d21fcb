#pragma once

#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"
#include "features/pos/presentation/checkout/checkout_screen_controller.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QVBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace brix {

// Opens the dialog (deleted when it closes) and gives whether it was accepted; closing it
// any other way (Esc, the window's close) answers no.
QCoro::Task<bool> runCheckoutDialog(QDialog* dialog);

// The frame of the checkout's small dialogs: a title row, a content column and a row of
// buttons at the right, on a card over the dimmed window (a press beside it closes the
// dialog with nothing). Children are named after the dialog's object name.
class CheckoutDialogFrame : public SellingDialogFrame {
    Q_OBJECT
public:
    CheckoutDialogFrame(const QString& name, const QString& title, QWidget* parent);

    // The card takes its content's width, within the window.
    void setVisible(bool visible) override;

    QVBoxLayout* content() const { return m_content; }
    QHBoxLayout* titleRow() const { return m_titleRow; }
    // A button of the bottom row named <dialog name><suffix>.
    QPushButton* addButton(const QString& suffix, const QString& text, const QString& variant);

private:
    QHBoxLayout* m_titleRow;
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
};

// "Không tìm thấy sản phẩm": true on "Tìm sản phẩm".
QCoro::Task<bool> askCheckoutProductNotFound(QString code, QWidget* parent);
// "Hủy hóa đơn": true on "Có".
QCoro::Task<bool> askCheckoutCancel(QWidget* parent);
// "Chọn phương thức thanh toán": the method tapped, none when dismissed.
QCoro::Task<std::optional<PaymentMethod>> askCheckoutPaymentMethod(QWidget* parent);
// "Thanh toán thành công" with the sale's number, and whether it waits to be sent.
QCoro::Task<CheckoutSuccessChoice> showCheckoutPaymentSuccess(CheckoutPaidSale sale, QWidget* parent);
// "Ghi chú": none when cancelled; otherwise the note as typed, none for an empty text.
QCoro::Task<std::optional<std::optional<QString>>> askCheckoutNote(std::optional<QString> note, QWidget* parent);
// "Chi tiết khuyến mãi" of the applied promotions.
QCoro::Task<> showCheckoutPromotionDetails(QList<AppliedPromotion> promotions, QWidget* parent);

}  // namespace brix
