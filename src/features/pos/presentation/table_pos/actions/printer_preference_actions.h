#pragma once

// Forgetting the receipt or label printer chosen for the current account, from a long press
// on the order panel's print buttons: after a confirmation, the choice is removed and the
// next print asks for a printer again. A long press is a press held 600 ms; a right click
// or the context-menu key does the same, so the keyboard reaches it too.

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;

namespace brix {

class ProviderContainer;
class TablePosFeedback;
class Timer;
class TimerFactory;

// True only when the cashier pressed "Xác nhận"; "Hủy" and a dismissed alert are false.
QCoro::Task<bool> confirmClearPrinterPreference(QWidget* parent, QString title, QString message);

// Each asks, clears the choice of the current session's account (of no account without a
// session) and says so on `feedback`. `parent` hosts the alert; nothing is said once it is
// gone.
QCoro::Task<> clearInvoicePrinterPreference(QWidget* parent, ProviderContainer* container, TablePosFeedback* feedback);
QCoro::Task<> clearLabelPrinterPreference(QWidget* parent, ProviderContainer* container, TablePosFeedback* feedback);

// Runs `action` when the button is held down, even while the button is disabled; the click
// of that press is swallowed. Owned by the button.
class LongPressFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 600;

    // `timers` (Qt timers when none) must outlive the button.
    static LongPressFilter* install(QAbstractButton* button, std::function<void()> action,
                                    TimerFactory* timers = nullptr);
    ~LongPressFilter() override;
    void setTimers(TimerFactory* timers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LongPressFilter(QAbstractButton* button, std::function<void()> action, TimerFactory* timers);
    void fire();

    QAbstractButton* m_button;
    std::function<void()> m_action;
    TimerFactory* m_timers;
    std::unique_ptr<Timer> m_hold;
    bool m_fired = false;
};

}  // namespace brix
