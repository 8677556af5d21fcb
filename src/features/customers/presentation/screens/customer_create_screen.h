#pragma once

#include "features/customers/presentation/shared/widgets/customer_form_page.h"
#include "features/customers/data/customer_request_bodies.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace brix {

class LoadFailureView;

struct AccountConfig;
struct CustomerCategoryListResult;

// The creation form of a customer of the chosen store, as a page over the window. A save
// runs `onCreated` and closes the page with true.
// Object names: "customerCreateScreen", "customerCreateBack", "customerCreateTitle",
// "customerCreateName", "customerCreatePhone", "customerCreateCode", "customerCreateMobile",
// "customerCreateEmail", "customerCreateType", "customerCreateGroup",
// "customerCreateGroupLoading", "customerCreateGroupMessage", "customerCreateAddress",
// "customerCreateNotes", "customerCreateCancel", "customerCreateSave".
class CustomerCreateScreen final : public CustomerFormPage {
    Q_OBJECT
public:
    CustomerCreateScreen(QWidget* window, ProviderContainer& container, std::function<void()> onCreated);

    bool isSaving() const { return m_saving; }
    const std::optional<QString>& chosenGroupId() const { return m_groupId; }
    QCoro::Task<> save();

private:
    void render();
    void applyDefaultCategory(const CustomerCategoryListResult& result);
    void showMessage(const QString& text);

    ProviderContainer& m_container;
    std::function<void()> m_onCreated;
    bool m_saving = false;
    bool m_codeFollowsPhone = true;
    int m_customerType = 1;
    std::optional<QString> m_groupId;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_mobile = nullptr;
    QLineEdit* m_email = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_groupCaption = nullptr;
    QComboBox* m_group = nullptr;
    QProgressBar* m_groupLoading = nullptr;
    QLabel* m_groupMessage = nullptr;
    LoadFailureView* m_groupFailure = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    ProviderConsumer m_consumer;
};

// Opens the form over `host`'s window: true after a save, none when left without one.
QCoro::Task<std::optional<bool>> showCustomerCreateScreen(QWidget* host, ProviderContainer& container,
                                                          std::function<void()> onCreated);

// The form as the selling screens' customer picker opens it (the application registers it
// as posCustomerCreateFormProvider; the picker refreshes its own list after a save).
std::function<QCoro::Task<std::optional<bool>>(QWidget*, ProviderContainer&)> customerCreateFormForSelling();

}  // namespace brix
