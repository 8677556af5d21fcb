#pragma once

#include "common_widgets/load_failure.h"
#include "features/settings/data/tax_settings_storage.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace brix {

// What the tax page does for its controller.
class TaxManagementView {
public:
    virtual ~TaxManagementView() = default;
    virtual void showSnackBar(const QString& text) = 0;
    // "Xác nhận thay đổi": true only when confirmed.
    virtual QCoro::Task<bool> confirmSave() = 0;
    virtual bool isPhone() const = 0;
    virtual void closePage() = 0;
};

// The tax page's logic: the store's VAT switch, rate and method read fresh from the back
// office, written back through the store configuration and read again into the session.
// Owned by its page; nothing reaches the page once it is gone.
class TaxManagementController : public QObject {
    Q_OBJECT
public:
    TaxManagementController(ProviderContainer& container, TaxManagementView& view, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Set when the store's settings could not be loaded: the page shows it, not a form.
    const std::optional<LoadFailure>& loadFailure() const { return m_loadFailure; }
    bool isSaving() const { return m_saving; }
    bool vatEnabled() const { return m_vatEnabled; }
    TaxCalculationMethod method() const { return m_method; }
    const QString& rateText() const { return m_rateText; }
    const std::optional<SystemParameters>& parameters() const { return m_parameters; }

    // The form as it would be sent, before the rate is checked.
    TaxVatFormValues currentFormValues() const;

    QCoro::Task<> load();
    // Off also sets the rate to "0"; on keeps the rate.
    void setVatEnabled(bool enabled);
    // The text typed; the page already shows it.
    void setRateText(const QString& text);
    QCoro::Task<> save();

    // The rate typed ("," as the decimal mark too) when it is a number within 0..100.
    static std::optional<double> parseRate(const QString& text);

signals:
    void changed();
    // The rate text changed by the page's logic (loading, switching off, saving).
    void rateReplaced(const QString& text);

private:
    void applyFormValues(const TaxVatFormValues& values);

    ProviderContainer& m_container;
    TaxManagementView& m_view;
    bool m_loading = true;
    std::optional<LoadFailure> m_loadFailure;
    bool m_saving = false;
    bool m_vatEnabled = true;
    TaxCalculationMethod m_method = TaxCalculationMethod::exclusive;
    QString m_rateText;
    std::optional<SystemParameters> m_parameters;
};

}  // namespace brix
