#pragma once

#include "features/customers/data/customer_request_bodies.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brix {

class LoadFailureView;

class OfflineModule;
class ProgressRing;
class Router;
struct AccountConfig;

// The offline copy of the customer takes the body's contact fields (and its name when it
// had one) and is indexed again; nothing happens without an open database or a copy, and
// a failure is ignored (the server already holds the change).
void refreshOfflineCustomer(OfflineModule& module, const QString& customerId, const Json& body);

// "/customers/all/:customerId/edit": the customer's name, phone, code, secondary mobile,
// e-mail, address and notes; "Lưu" sends the whole customer back and returns.
// Object names: "customerEditScreen", "customerEditLoading", "customerEditMessage",
// "customerEditBack", "customerEditTitle", "customerEditName", "customerEditPhone",
// "customerEditCode", "customerEditMobile", "customerEditEmail", "customerEditAddress",
// "customerEditNotes", "customerEditSave".
class CustomerEditScreen : public QWidget {
    Q_OBJECT
public:
    CustomerEditScreen(ProviderContainer& container, Router* router, QString customerId, QWidget* parent = nullptr);

    bool isFilled() const { return m_raw.has_value(); }
    bool isSaving() const { return m_saving; }
    QCoro::Task<> save();

private:
    void render();
    void seedFromRaw(const Json& raw);
    void showMessage(const QString& text);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    QString m_customerId;
    std::optional<Json> m_raw;
    bool m_seedQueued = false;
    bool m_saving = false;
    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loading = nullptr;
    LoadFailureView* m_message = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_mobile = nullptr;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_save = nullptr;
    QList<QLabel*> m_captions;
    ProviderConsumer m_consumer;
};

}  // namespace brix
