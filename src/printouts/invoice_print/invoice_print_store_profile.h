#pragma once

#include "core/account/account_session.h"
#include "core/model/system_parameters.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

namespace brix {

class StoreLocationRemoteDataSource;

// The store's side of every receipt and label: contacts, logo, footer, currency, tax row
// and paper. Texts are "" rather than none.
struct InvoicePrintStoreProfile {
    QString storeName;
    QString address;
    QString phone;
    QString mobile;
    QString email;
    QString website;
    QString facebook;
    QString zalo;
    QString logoUrl;  // absolute, or "" for no logo
    // The session's bearer token for the logo download; only set when the logo lives on the
    // account's own back office.
    std::optional<QString> logoAuthToken;
    QString footerText;  // lines joined by "\n"
    QString currencyUnit = QStringLiteral("VND");
    bool showVat = true;
    InvoicePaperSize paperSize = InvoicePaperSize::k80;

    bool operator==(const InvoicePrintStoreProfile&) const = default;

    // The phone when not blank, else the mobile number; trimmed.
    QString primaryPhone() const;
};

// The profile of the session's store: the store's location record (kept 60 s per account
// and store; a failed request falls back to the older record, or to none), the store's
// system parameters and the account's store list. Never fails. `clock` must outlive the task.
QCoro::Task<InvoicePrintStoreProfile> resolveInvoicePrintStoreProfile(
    std::shared_ptr<StoreLocationRemoteDataSource> locationSource,
    std::optional<AccountSession> session, const Clock& clock = SystemClock::instance());

// The same without waiting on the back office, for a receipt of a sale being paid: the
// location record kept from an earlier print (however old), else none; a record not fresh
// is asked for again in the background, for the next receipt.
InvoicePrintStoreProfile resolveInvoicePrintStoreProfileAtHand(std::shared_ptr<StoreLocationRemoteDataSource> locationSource,
                                                              const std::optional<AccountSession>& session,
                                                              const Clock& clock = SystemClock::instance());

// The profile from the session and a location record at hand (or none).
InvoicePrintStoreProfile buildInvoicePrintStoreProfile(const std::optional<AccountSession>& session,
                                                       const std::optional<Json>& locationData = std::nullopt);

// The profile of the current session; rebuilt when the session manager changes.
extern const FutureProvider<InvoicePrintStoreProfile> invoicePrintStoreProfileProvider;

// The print configuration with the given title and the profile's footer, currency and
// tax row.
InvoicePrintConfig buildInvoicePrintConfig(const InvoicePrintStoreProfile& profile, const QString& title);

// Forgets every cached location record (after the store information was saved).
void invalidateInvoicePrintStoreProfileCache();

// Readers of the store's system parameters (a map from name to a plain value or to the
// server's record holding "param_value").

// The raw value, or none when the map, the key or the value is missing.
std::optional<Json> invoicePrintRawSystemParam(const std::optional<SystemParameters>& parameters,
                                               const char* key);
// The value's text, untrimmed, when not blank; else the fallback.
QString invoicePrintStringSystemParam(const std::optional<SystemParameters>& parameters, const char* key,
                                      const QString& fallback);
// The first key's value that is not blank, trimmed; else the fallback.
QString invoicePrintFirstStringSystemParam(const std::optional<SystemParameters>& parameters,
                                           std::initializer_list<const char*> keys,
                                           const QString& fallback = QString());
// "SP_SELL_VAT_OPTION": missing gives the default; a boolean itself; otherwise true exactly
// for the text "1" or "true" in any case.
bool invoicePrintBoolSystemParam(const std::optional<SystemParameters>& parameters, bool defaultValue);
// "SP_SELL_PAPER_SIZE" in either code system; 80 mm by default.
InvoicePaperSize invoicePaperSizeFromSystemParams(const std::optional<SystemParameters>& parameters);
// Thank-you line, receipt footer and supply message, trimmed, blank and repeated lines dropped.
QString composeInvoicePrintFooter(const std::optional<SystemParameters>& parameters,
                                  const std::optional<Json>& locationData);
// The logo of the location record re-based on the back office of `env`, else the logo of
// the parameters; "" for none.
QString resolveInvoicePrintLocationLogoUrl(const QString& env, const std::optional<Json>& locationData,
                                           const std::optional<SystemParameters>& parameters);
// The logo of the parameters: an absolute http(s) address as it is, a path on the back
// office of `env`; "" for none.
QString resolveInvoicePrintLogoUrl(const std::optional<SystemParameters>& parameters, const QString& env);

// Whether `url` has the scheme, host and port of `baseUrl` (default ports filled in).
bool isSameOrigin(const QString& url, const QString& baseUrl);

}  // namespace brix
