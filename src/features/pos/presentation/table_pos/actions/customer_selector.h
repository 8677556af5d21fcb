#pragma once

// The order's customer on phones: a full-width, fully rounded row with a person, the
// customer's name in the primary colour taking the free width, and an edit mark. A tap,
// Space or Enter picks another customer; the row never clears the chosen one.

#include "sales/state/models/pos_order_item.h"

#include <QAbstractButton>

#include <optional>

namespace brix {

// The name the selector shows: the customer's, or "Khách lẻ" without one.
QString tablePosCustomerSelectorText(const std::optional<PosCustomer>& customer);

class PhoneCustomerSelector : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    explicit PhoneCustomerSelector(QWidget* parent = nullptr);

    void setCustomer(const std::optional<PosCustomer>& customer);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

}  // namespace brix
