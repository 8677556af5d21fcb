#pragma once

#include <QWidget>

class QLabel;

namespace brix {

class ToggleSwitch;

// "%" — switch — "VNĐ": on is a percentage; the label of the active side is highlighted.
// The switch is named <prefix>Type and announced as "Kiểu giảm giá".
class DiscountTypeSwitch : public QWidget {
    Q_OBJECT
public:
    DiscountTypeSwitch(const QString& prefix, QWidget* parent = nullptr);

    ToggleSwitch* toggle() const { return m_switch; }
    void setPercent(bool percent);
    void setTexts(const QString& currency, const QString& accessibleName);
    void restyle();

signals:
    void toggledByUser(bool percent);

private:
    QLabel* m_percent;
    ToggleSwitch* m_switch;
    QLabel* m_currency;
};

}  // namespace brix
