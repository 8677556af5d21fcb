#pragma once

// The customer picker of the order: the store's customer directory searched 350 ms after the
// last keystroke, a tapped row (or Enter on it) chosen, and a new customer created on the
// way through the customers screens' creation form (then found in the refreshed list, not
// chosen by itself). A failed search shows its error with "Thử lại", never an empty list
// that would invite a duplicate customer.
// Children: customerPickerBack, customerPickerTitle, customerPickerSearch, customerPickerAdd,
// customerPickerList, customerPickerProgress, customerPickerMessage, customerPickerRetry.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "platform/async/latest_only.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace brix {

class CheckoutSearchRowsModel;
class ProviderContainer;
class Timer;
class TimerFactory;

// The customers screens' creation form, opened over `host`'s window: true after a save, none
// when left without one. The selling screens do not link the customers screens (those use
// the selling screens' models): the application registers the form here.
using PosCustomerCreateForm =
    std::function<QCoro::Task<std::optional<bool>>(QWidget* host, ProviderContainer& container)>;
// None unless the application registered the form.
extern const Provider<PosCustomerCreateForm> posCustomerCreateFormProvider;

// The directory the picker reads and writes.
struct TablePosCustomerDirectory {
    // The store's customers whose name, phone or code match the text (all for "").
    std::function<QCoro::Task<QList<CustomerDirectoryRow>>(QString)> search;
    // Opens the creation form over `host`'s window: true after a save. None: the picker
    // offers no creation.
    std::function<QCoro::Task<bool>(QWidget*)> openCreateForm;
};
// The current session's store directory on the back office, with the registered form.
TablePosCustomerDirectory tablePosCustomerDirectory(ProviderContainer& container);

class TablePosCustomerPickerDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosCustomerPickerDialog(std::optional<PosCustomer> selectedCustomer, TablePosCustomerDirectory directory,
                                 TimerFactory* timers, QWidget* parent);
    ~TablePosCustomerPickerDialog() override;

    std::optional<PosCustomer> chosen() const { return m_chosen; }
    const QList<CustomerDirectoryRow>& rows() const { return m_rows; }
    // The text the list was last searched with.
    const QString& searchText() const { return m_searchText; }
    void chooseRow(int row);
    // Searches again with the current text.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> runSearch(QString text);
    QCoro::Task<> openCreate();
    void showRows();

    std::optional<PosCustomer> m_selected;
    TablePosCustomerDirectory m_directory;
    TimerFactory* m_timers;
    std::unique_ptr<Timer> m_debounce;
    async::LatestOnly m_searches;
    QString m_searchText;
    QList<CustomerDirectoryRow> m_rows;
    std::optional<PosCustomer> m_chosen;

    QLineEdit* m_search = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    CheckoutSearchRowsModel* m_model = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

// The chosen customer, or std::nullopt when the picker was closed without a choice.
QCoro::Task<std::optional<PosCustomer>> showTablePosCustomerPicker(QWidget* parent,
                                                                   std::optional<PosCustomer> selectedCustomer,
                                                                   TablePosCustomerDirectory directory,
                                                                   TimerFactory* timers = nullptr);

}  // namespace brix
