#pragma once

// The payment sheet's small parts: its drawn icons, its amounts as shown, its buttons that
// never take Enter from the sheet, and the tiles that pay the whole total by card or voucher.

#include "features/pos/presentation/table_pos/payment/unified_payment_layout_spec.h"

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class QLabel;

namespace brix {

enum class PaymentIcon { cash, card, voucher, split, check, warning };

// The sheet's small drawings; their shapes are ours, their colours the theme's.
QPixmap paymentIconPixmap(PaymentIcon icon, const QColor& color, int size);

// An amount as the sheet shows it: đồng grouped by ".".
QString paymentSheetAmount(double amount);

// A widget styled by a property that changed is styled again.
void paymentSheetRepolish(QWidget* widget);

// A button of the sheet: never a dialog default, so Enter is the sheet's own.
template <class Button>
Button* paymentSheetButton(Button* button)
{
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A row the card or voucher payment is taken with: an icon box, a bold title, a subtitle and
// a chevron. A button: Tab reaches it, Space and Enter press it.
class PaymentMethodTile : public QPushButton {
public:
    PaymentMethodTile(PaymentIcon icon, const QString& title, const QString& subtitle,
                      const UnifiedPaymentLayoutSpec& spec, QWidget* parent);

    void applyTheme();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PaymentIcon m_iconKind;
    UnifiedPaymentLayoutSpec m_spec;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_chevron = nullptr;
};

}  // namespace brix
