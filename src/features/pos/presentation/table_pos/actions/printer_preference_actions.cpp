/*
 * Asks before a saved printer is forgotten, and turns a held button into such a request. The
 * receipt and label variants share one coroutine and differ only in their texts and in the storage
 * call they hand it; it confirms, clears, then announces. The filter watches a button's events: a
 * left press starts a timer, and release, leave, hide or a context menu drops it. m_fired carries
 * the news of a completed hold from the timer to the release that follows.
 */
#include "features/pos/presentation/table_pos/actions/printer_preference_actions.h"

#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDebug>
#include <QMouseEvent>
#include <QPointer>

#include <chrono>
#include <exception>

namespace brix {

namespace {

constexpr TextPair kClearNo{"Hủy", "Cancel"};
constexpr TextPair kClearYes{"Xác nhận", "Confirm"};
constexpr TextPair kReceiptTitle{"Bỏ chọn máy in hoá đơn?", "Clear receipt printer?"};
constexpr TextPair kReceiptText{
    "Máy in hoá đơn đang chọn sẽ bị bỏ chọn, lần in sau phải chọn lại máy in.",
    "The selected receipt printer will be cleared and must be chosen again before the next print."};
constexpr TextPair kReceiptDone{"Đã bỏ chọn máy in. Chọn lại trong Cài đặt > In hóa đơn.",
                                "Printer selection cleared. Choose again in Settings > Print receipt."};
constexpr TextPair kLabelTitle{"Bỏ chọn máy in tem?", "Clear label printer?"};
constexpr TextPair kLabelText{
    "Máy in tem đang chọn sẽ bị bỏ chọn, lần in tem sau phải chọn lại máy in.",
    "The selected label printer will be cleared and must be chosen again before the next label print."};
constexpr TextPair kLabelDone{"Đã bỏ chọn máy in tem. Chọn lại trong Cài đặt > In tem.",
                              "Label printer selection cleared. Choose again in Settings > Print label."};

// A missing container, a missing session and a session with an empty id all give nullopt, so the
// storage is never handed an empty key.
std::optional<QString> currentAccountKey(ProviderContainer* container)
{
    if (!container)
        return std::nullopt;
    const auto session = container->read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty())
        return std::nullopt;
    return session->config.id;
}

// The texts and `clear` are taken by value because the coroutine outlives the caller's statement.
// `container` and `feedback` are plain pointers used after the wait, so both must still exist when
// the alert is answered.
QCoro::Task<> clearPrinterPreference(QWidget* parent, ProviderContainer* container, TablePosFeedback* feedback,
                                     TextPair title, TextPair message, TextPair done,
                                     std::function<void(const std::optional<QString>&)> clear)
{
    QPointer<QWidget> guard(parent);
    const AppLocalizations& l = AppLocalizations::of();
    auto asking = confirmClearPrinterPreference(parent, l.text(title), l.text(message));
    const bool confirmed = co_await asking;
    // A parent destroyed while the alert was open ends it here, even after a yes: the choice is
    // then kept, not just left unannounced.
    if (!confirmed || !guard)
        co_return;
    try {
        // The account is looked up after the answer, so it is the one signed in at that moment.
        // Being inside the try, a failing lookup is logged like a failing save.
        clear(currentAccountKey(container));
    } catch (const std::exception& error) {
        // The choice is still there: nothing to announce.
        qWarning().noquote() << "OrderSummaryPanel: clearing the printer choice failed:" << error.what();
        co_return;
    }
    if (guard && feedback) {
        feedback->hideCurrentMessage();
        feedback->showMessage(TablePosMessageKind::Info, l.text(done), std::chrono::milliseconds(4000));
    }
}

}  // namespace

QCoro::Task<bool> confirmClearPrinterPreference(QWidget* parent, QString title, QString message)
{
    const AppLocalizations& l = AppLocalizations::of();
    auto asking = showTablePosConfirm(parent, TablePosConfirmText{QStringLiteral("clearPrinterConfirm"),
                                                                  QStringLiteral("clearPrinter"), title, message,
                                                                  l.text(kClearNo), l.text(kClearYes), false});
    const std::optional<bool> answer = co_await asking;
    // An empty optional compares unequal to true, so a dismissed alert counts as a no.
    co_return answer == true;
}

QCoro::Task<> clearInvoicePrinterPreference(QWidget* parent, ProviderContainer* container, TablePosFeedback* feedback)
{
    // Saving nullopt as the printer is what forgets it. The lambda is moved into the coroutine's
    // own parameter, so it lives through the wait.
    return clearPrinterPreference(parent, container, feedback, kReceiptTitle, kReceiptText, kReceiptDone,
                                  [container](const std::optional<QString>& accountKey) {
                                      if (container)
                                          container->read(invoicePrintSettingsStorageProvider)
                                              ->saveSelectedPosInvoicePrinter(accountKey, std::nullopt);
                                  });
}

QCoro::Task<> clearLabelPrinterPreference(QWidget* parent, ProviderContainer* container, TablePosFeedback* feedback)
{
    return clearPrinterPreference(parent, container, feedback, kLabelTitle, kLabelText, kLabelDone,
                                  [container](const std::optional<QString>& accountKey) {
                                      if (container)
                                          container->read(labelPrintSettingsStorageProvider)
                                              ->saveSelectedPosLabelPrinter(accountKey, std::nullopt);
                                  });
}

// ---------------------------------------------------------------- long press

LongPressFilter* LongPressFilter::install(QAbstractButton* button, std::function<void()> action, TimerFactory* timers)
{
    return new LongPressFilter(button, std::move(action), timers);
}

LongPressFilter::LongPressFilter(QAbstractButton* button, std::function<void()> action, TimerFactory* timers)
    : QObject(button), m_button(button), m_action(std::move(action)),
      m_timers(timers ? timers : &QtTimerFactory::instance())
{
    // An event filter sees mouse events before the widget drops them for being disabled, which is
    // how a hold works on a disabled button.
    button->installEventFilter(this);
    // A disabled button gets no context-menu event of its own otherwise.
    button->setContextMenuPolicy(Qt::DefaultContextMenu);
}

LongPressFilter::~LongPressFilter() = default;

void LongPressFilter::setTimers(TimerFactory* timers)
{
    // A hold under way belongs to the old factory and is given up; the next press uses the new
    // one.
    m_hold.reset();
    m_timers = timers ? timers : &QtTimerFactory::instance();
}

void LongPressFilter::fire()
{
    m_hold.reset();
    // Set before the action runs, so that a release arriving during the action is already
    // swallowed.
    m_fired = true;
    // The button will not see its release, so it is raised here; otherwise it would stay drawn as
    // pressed.
    m_button->setDown(false);
    if (m_action)
        m_action();
}

bool LongPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A release that never reached the button would leave the flag set and swallow the
            // click of this new press.
            m_fired = false;
            QPointer<LongPressFilter> guard(this);
            m_hold = m_timers->singleShot(std::chrono::milliseconds(kHoldMs), [guard] {
                if (guard)
                    guard->fire();
            });
        }
        return false;
    case QEvent::MouseButtonRelease:
        // Released after 300 ms, the timer is dropped and the click goes through; after 700 ms,
        // fire has run at 600 and the release is swallowed.
        m_hold.reset();
        if (m_fired) {
            // The hold was the whole gesture: no click follows it.
            m_fired = false;
            return true;
        }
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
        // m_fired is left alone: if the action's dialog makes the pointer leave the button, the
        // late release must still be swallowed.
        m_hold.reset();
        return false;
    case QEvent::ContextMenu:
        // Dropping the timer keeps one gesture from running the action twice.
        m_hold.reset();
        m_fired = false;
        if (m_action)
            m_action();
        return true;
    default:
        return false;
    }
}

}  // namespace brix
