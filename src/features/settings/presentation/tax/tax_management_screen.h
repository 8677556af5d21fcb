/*
 * Declares the tax page widget, which is also the view its controller talks to. The view interface
 * is inherited privately, so only the page itself can hand it to the controller.
 */
#pragma once

#include "features/settings/presentation/tax/tax_management_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace brix {

class LoadFailureView;
class StoreConfigFormPage;
class StoreConfigFormRow;

// "/home/settings/tax-management": the store's VAT switch and rate, kept on the back office.
class TaxManagementScreen : public QWidget, private TaxManagementView {
    Q_OBJECT
public:
    TaxManagementScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    TaxManagementController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    QCoro::Task<bool> confirmSave() override;
    bool isPhone() const override;
    void closePage() override;
    void render();

    // Turns null by itself if the router is deleted before the page.
    QPointer<Router> m_router;
    // A QObject child of the page, so it needs no delete.
    TaxManagementController* m_controller;
    QStackedWidget* m_stack;
    LoadFailureView* m_failure = nullptr;
    StoreConfigFormPage* m_form = nullptr;
    StoreConfigFormRow* m_rateRow = nullptr;
    QLineEdit* m_rate = nullptr;
    QLabel* m_percent = nullptr;
    // Declared last: built after the fields above and destroyed before them.
    ProviderConsumer m_consumer;
};

}  // namespace brix
