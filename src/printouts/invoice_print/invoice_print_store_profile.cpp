/*
 * Gathers what a receipt says about the store, such as name, contacts, logo, footer and paper
 * size, into one profile. The data comes from the store's record, the account's system parameters
 * and the session itself; buildInvoicePrintStoreProfile merges them without making a request. Two
 * resolve functions supply the record: one waits for a request when the cache is not fresh, the
 * other takes what the cache holds and refreshes it in the background. They share one cache and
 * one set of running refreshes, neither of which has a lock, so calls must stay on one thread.
 */
#include "printouts/invoice_print/invoice_print_store_profile.h"

#include "core/model/record_json.h"
#include "core/account/session_providers.h"
#include "core/constants/api_constants.h"
#include "core/exceptions/app_exception.h"
#include "sales/store/store_location_remote_data_source.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace brix {

namespace {

// A record 59,999 ms old is still used without a request; at exactly 60,000 ms it is asked for
// again.
constexpr qint64 kLocationCacheMs = 60 * 1000;

// Entries are written only after a successful request, in resolveInvoicePrintStoreProfile, so a
// failed one never replaces a record.
struct CachedLocationData {
    std::optional<Json> data;
    QDateTime fetchedAt;  // taken just before the request that produced it
};

// One cache for the whole run, keyed "<account key>:<store id>".
QHash<QString, CachedLocationData>& locationCache()
{
    static QHash<QString, CachedLocationData> cache;
    return cache;
}

// The records being asked for in the background, one request per store at a time.
QSet<QString>& refreshingLocations()
{
    static QSet<QString> keys;
    return keys;
}

// Awaits the task for its effect on the cache and drops the profile it yields. Releasing the key
// afterwards lets a later print start a new refresh. `key` is taken by value because the coroutine
// can outlive its caller.
QCoro::Task<> refreshLocation(QString key, QCoro::Task<InvoicePrintStoreProfile> resolving)
{
    co_await resolving;
    refreshingLocations().remove(key);
}

// Blank text counts as missing, so that the next source gets its turn.
std::optional<QString> nonBlankTrimmed(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QString> jsonText(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

std::optional<QString> recordText(const std::optional<Json>& record, const char* key)
{
    if (!record)
        return std::nullopt;
    return jsonText(record_json::member(*record, key));
}

// The record's value when a record is at hand (no parameter fallback then), else the first
// non-blank parameter, else the first non-blank fallback.
QString resolveStoreField(const std::optional<Json>& locationData, const char* key,
                          std::initializer_list<const char*> parameterKeys,
                          const std::optional<SystemParameters>& parameters,
                          std::initializer_list<std::optional<QString>> fallbacks = {})
{
    // A record shuts out the parameters even when its own field is blank. If the record's "phone"
    // is blank, SP_SELL_LOCATION_PHONE is not read, and as that field has no fallbacks the result
    // is empty.
    if (locationData) {
        if (auto value = nonBlankTrimmed(recordText(locationData, key)))
            return *value;
    } else if (parameterKeys.size() > 0) {
        const QString value = invoicePrintFirstStringSystemParam(parameters, parameterKeys);
        if (!value.isEmpty())
            return value;
    }
    for (const auto& fallback : fallbacks) {
        if (auto value = nonBlankTrimmed(fallback))
            return *value;
    }
    return QString();
}

QString trimmedBaseUrl(const QString& env)
{
    return ApiConstants::getBaseUrl(env).trimmed();
}

QString joinOnBase(const QString& base, QString path)
{
    // Slashes are stripped on both sides so that exactly one joins the parts: a base ending in
    // "shop/" and the path "//img/a.png" end in "shop/img/a.png".
    QString root = base;
    while (root.endsWith(u'/'))
        root.chop(1);
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return root + u'/' + path;
}

// QUrl gives -1 when a URL names no port. Filling in the scheme's default lets an https URL
// without a port equal one that spells out 443. Other schemes without a port stay at -1.
int effectivePort(const QUrl& url)
{
    if (url.port() != -1)
        return url.port();
    if (url.scheme() == QLatin1String("https"))
        return 443;
    if (url.scheme() == QLatin1String("http"))
        return 80;
    return -1;
}

}  // namespace

QString InvoicePrintStoreProfile::primaryPhone() const
{
    const QString trimmed = phone.trimmed();
    return trimmed.isEmpty() ? mobile.trimmed() : trimmed;
}

std::optional<Json> invoicePrintRawSystemParam(const std::optional<SystemParameters>& parameters, const char* key)
{
    if (!parameters || !parameters->is_object())
        return std::nullopt;
    const auto it = parameters->find(key);
    if (it == parameters->end())
        return std::nullopt;
    // A parameter may be stored bare or wrapped: both "1" and {"param_value": "1"} give "1". An
    // object without "param_value" comes back whole, and a null inside the wrapper counts as
    // absent, like a missing key.
    const Json& value = it->is_object() && it->contains("param_value") ? (*it)["param_value"] : *it;
    if (value.is_null())
        return std::nullopt;
    return value;
}

QString invoicePrintStringSystemParam(const std::optional<SystemParameters>& parameters, const char* key,
                                      const QString& fallback)
{
    const auto raw = invoicePrintRawSystemParam(parameters, key);
    if (!raw)
        return fallback;
    const QString text = record_json::valueText(*raw);
    // Blankness is judged on the trimmed text, but the text itself is returned untrimmed.
    // invoicePrintFirstStringSystemParam trims it for its own callers.
    return text.trimmed().isEmpty() ? fallback : text;
}

QString invoicePrintFirstStringSystemParam(const std::optional<SystemParameters>& parameters,
                                           std::initializer_list<const char*> keys, const QString& fallback)
{
    for (const char* key : keys) {
        // The empty fallback marks this key as unusable, so the loop moves on; the caller's
        // fallback applies only after the last key has failed.
        const QString value = invoicePrintStringSystemParam(parameters, key, QString()).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return fallback;
}

// Reads one fixed parameter, SP_SELL_VAT_OPTION. `defaultValue` stands in only when it is absent
// or null: any text other than "1" or "true" (in any case), blank text included, gives false.
bool invoicePrintBoolSystemParam(const std::optional<SystemParameters>& parameters, bool defaultValue)
{
    const auto raw = invoicePrintRawSystemParam(parameters, "SP_SELL_VAT_OPTION");
    if (!raw)
        return defaultValue;
    if (raw->is_boolean())
        return raw->get<bool>();
    const QString text = record_json::valueText(*raw);
    return text == QLatin1String("1") || text.toLower() == QLatin1String("true");
}

InvoicePaperSize invoicePaperSizeFromSystemParams(const std::optional<SystemParameters>& parameters)
{
    // Names and numeric codes are both accepted, and a missing or blank parameter counts as K80.
    // The codes follow no order of size: "2" is A5 while "4" is A4. The comparison is exact, so
    // "k80" in lower case goes on to invoicePaperSizeFromBoCode.
    const QString text = invoicePrintStringSystemParam(parameters, "SP_SELL_PAPER_SIZE", QStringLiteral("K80"));
    if (text == QLatin1String("K80") || text == QLatin1String("1"))
        return InvoicePaperSize::k80;
    if (text == QLatin1String("K58") || text == QLatin1String("3"))
        return InvoicePaperSize::k58;
    if (text == QLatin1String("A4") || text == QLatin1String("4"))
        return InvoicePaperSize::a4;
    if (text == QLatin1String("A5") || text == QLatin1String("2"))
        return InvoicePaperSize::a5;
    if (text == QLatin1String("A5_PORTRAIT") || text == QLatin1String("5"))
        return InvoicePaperSize::a5Portrait;
    return invoicePaperSizeFromBoCode(text);
}

QString composeInvoicePrintFooter(const std::optional<SystemParameters>& parameters,
                                  const std::optional<Json>& locationData)
{
    // The array order is the order of the printed lines. The middle entry has no counterpart in
    // the record, so its parameters are read even when a record is at hand, unlike those of the
    // other two.
    const QString candidates[] = {
        resolveStoreField(locationData, "thank_message", {"SP_SELL_THANK_MESSAGE"}, parameters),
        invoicePrintFirstStringSystemParam(parameters, {"SP_SELL_RECEIPT_FOOTER", "SP_SELL_INVOICE_FOOTER"}),
        resolveStoreField(locationData, "supply_message", {"SP_SELL_SUPPLY_MESSAGE"}, parameters),
    };
    QStringList lines;
    for (const QString& candidate : candidates) {
        const QString line = candidate.trimmed();
        // Equal texts print once: "Thanks", "Thanks", "See you" gives two lines. Each candidate is
        // compared as a whole, even when it holds line breaks itself.
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    return lines.join(u'\n');
}

QString resolveInvoicePrintLogoUrl(const std::optional<SystemParameters>& parameters, const QString& env)
{
    const QString value = invoicePrintFirstStringSystemParam(
        parameters, {"SP_SELL_LOCATION_LOGO", "SP_SELL_STORE_LOGO", "SP_SELL_LOGO_IMAGE_PATH"});
    if (value.isEmpty())
        return QString();
    // A full http or https URL is kept with its own host. Other values are taken as paths on the
    // base URL of `env`, or returned as they are when there is none.
    const QString lower = value.toLower();
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")))
        return value;
    const QString base = trimmedBaseUrl(env);
    return base.isEmpty() ? value : joinOnBase(base, value);
}

QString resolveInvoicePrintLocationLogoUrl(const QString& env, const std::optional<Json>& locationData,
                                           const std::optional<SystemParameters>& parameters)
{
    const QString value = recordText(locationData, "logo_image_path").value_or(QString()).trimmed();
    // Without a record, or with a blank logo in it, the parameters decide.
    if (value.isEmpty())
        return resolveInvoicePrintLogoUrl(parameters, env);
    const QString lower = value.toLower();
    // These schemes do not name a path on a server, so joining such a value to the base URL would
    // break it.
    if (lower.startsWith(QLatin1String("blob:")) || lower.startsWith(QLatin1String("data:")))
        return value;
    const QString base = trimmedBaseUrl(env);
    if (base.isEmpty())
        return value;
    // Unlike a logo from the parameters, one from the record gives up its own http or https host
    // and port: only what follows them is kept and placed on the base URL of `env`. A value that
    // is already a bare path passes through the removal unchanged.
    static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]*"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString path = value;
    path.remove(schemeAndHost);
    return joinOnBase(base, path);
}

bool isSameOrigin(const QString& url, const QString& baseUrl)
{
    const QUrl a(url.trimmed());
    const QUrl b(baseUrl.trimmed());
    // A bare path or a "data:" URL has no host and is refused here. An empty base URL is no valid
    // QUrl, so it matches nothing. Paths play no part in the comparison.
    if (!a.isValid() || !b.isValid() || a.scheme().isEmpty() || a.host().isEmpty())
        return false;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

InvoicePrintStoreProfile buildInvoicePrintStoreProfile(const std::optional<AccountSession>& session,
                                                       const std::optional<Json>& locationData)
{
    const AccountConfig* config = session ? &session->config : nullptr;
    const std::optional<SystemParameters> parameters = config ? config->systemParameters : std::nullopt;
    const Location* store = nullptr;
    // Without a location list, a chosen id or a match, `store` stays null and the name and address
    // lose their last fallback. The pointer leads into `session`, which outlives this call.
    if (config && config->locations && config->locationId) {
        for (const Location& location : *config->locations) {
            if (location.locationId == *config->locationId) {
                store = &location;
                break;
            }
        }
    }
    const QString env = config ? config->env : QString();

    InvoicePrintStoreProfile profile;
    // The name comes from the record, or from the parameters when there is no record; if that is
    // blank, the session's location name is tried, then the matching entry of its location list.
    profile.storeName = resolveStoreField(
        locationData, "location_name", {"SP_SELL_LOCATION_NAME", "SP_SELL_STORE_NAME"}, parameters,
        {config ? config->locationName : std::nullopt,
         store ? std::optional<QString>(store->locationName) : std::nullopt});
    profile.address = resolveStoreField(locationData, "address",
                                        {"SP_SELL_LOCATION_ADDRESS", "SP_SELL_STORE_ADDRESS"}, parameters,
                                        {store ? store->address : std::nullopt});
    // The contact fields from here to Zalo have no fallback in the session, so they stay empty
    // when the record or the parameters lack them. Phone and mobile are kept apart; primaryPhone()
    // chooses between them.
    profile.phone = resolveStoreField(locationData, "phone", {"SP_SELL_LOCATION_PHONE", "SP_SELL_STORE_PHONE"},
                                      parameters);
    profile.mobile = resolveStoreField(locationData, "mobile",
                                       {"SP_SELL_LOCATION_MOBILE", "SP_SELL_STORE_MOBILE"}, parameters);
    profile.email = resolveStoreField(locationData, "email", {"SP_SELL_LOCATION_EMAIL", "SP_SELL_STORE_EMAIL"},
                                      parameters);
    profile.website = resolveStoreField(locationData, "website",
                                        {"SP_SELL_LOCATION_WEBSITE", "SP_SELL_STORE_WEBSITE"}, parameters);
    profile.facebook = resolveStoreField(locationData, "facebook",
                                         {"SP_SELL_LOCATION_FACEBOOK", "SP_SELL_STORE_FACEBOOK"}, parameters);
    profile.zalo = resolveStoreField(locationData, "zalo", {"SP_SELL_LOCATION_ZALO", "SP_SELL_STORE_ZALO"},
                                     parameters);
    // Has to be set before the token check below, which compares this URL with the base URL.
    profile.logoUrl = resolveInvoicePrintLocationLogoUrl(env, locationData, parameters);
    // The bearer token goes only to the account's own back office, never to a host that the
    // store's data names.
    if (session && !session->token.trimmed().isEmpty() && isSameOrigin(profile.logoUrl, trimmedBaseUrl(env)))
        profile.logoAuthToken = session->token;
    profile.footerText = composeInvoicePrintFooter(parameters, locationData);
    // Currency, VAT and paper size are read from the parameters alone, whether or not a record is
    // at hand.
    profile.currencyUnit = invoicePrintFirstStringSystemParam(parameters, {"SP_CURRENCY_UNIT", "SP_SELL_CURRENCY_UNIT"},
                                                              QStringLiteral("VND"));
    profile.showVat = invoicePrintBoolSystemParam(parameters, true);
    profile.paperSize = invoicePaperSizeFromSystemParams(parameters);
    return profile;
}

QCoro::Task<InvoicePrintStoreProfile> resolveInvoicePrintStoreProfile(
    std::shared_ptr<StoreLocationRemoteDataSource> locationSource, std::optional<AccountSession> session,
    const Clock& clock)
{
    std::optional<Json> record;
    // Points into the coroutine's own copy of the session, so it stays valid across the co_await.
    const AccountConfig* config = session ? &session->config : nullptr;
    // If any of these is missing there is nothing to ask for, and the profile is built from the
    // parameters and the session alone.
    if (config && !config->id.isEmpty() && config->locationId && locationSource) {
        const QString accountKey = config->id;
        const qint64 storeId = *config->locationId;
        const QString key = accountKey + u':' + QString::number(storeId);
        const auto cached = locationCache().constFind(key);
        const bool fresh = cached != locationCache().constEnd()
                           && cached->fetchedAt.msecsTo(clock.now()) < kLocationCacheMs;
        if (fresh) {
            record = cached->data;
        } else {
            // Read before the request, so the waiting time counts towards the record's age: after
            // a 5 s request the record stays fresh for 55 s more.
            const QDateTime startedAt = clock.now();
            try {
                auto request = locationSource->getLocation(accountKey, storeId);
                Json data = co_await request;
                // The cache takes a copy first; `data` is moved from only afterwards.
                locationCache().insert(key, CachedLocationData{data, startedAt});
                record = std::move(data);
            } catch (...) {
                qDebug().noquote() << "InvoicePrintStoreProfile: location request failed -"
                                   << exceptionText(std::current_exception());
                // The entry keeps its old time, so the next print asks again.
                const auto stale = locationCache().constFind(key);
                // The key is looked up again because the cache may have changed during the
                // co_await, which can invalidate `cached`. An expired record is preferred to none;
                // with no entry, `record` stays empty and the parameters fill in.
                if (stale != locationCache().constEnd())
                    record = stale->data;
            }
        }
    }
    co_return buildInvoicePrintStoreProfile(session, record);
}

InvoicePrintStoreProfile resolveInvoicePrintStoreProfileAtHand(std::shared_ptr<StoreLocationRemoteDataSource> locationSource,
                                                              const std::optional<AccountSession>& session,
                                                              const Clock& clock)
{
    std::optional<Json> record;
    const AccountConfig* config = session ? &session->config : nullptr;
    if (config && !config->id.isEmpty() && config->locationId && locationSource) {
        const QString key = config->id + u':' + QString::number(*config->locationId);
        const auto cached = locationCache().constFind(key);
        const bool fresh = cached != locationCache().constEnd()
                           && cached->fetchedAt.msecsTo(clock.now()) < kLocationCacheMs;
        // An expired record is used as well, since this function does not wait; the refresh
        // started below serves later calls.
        if (cached != locationCache().constEnd())
            record = cached->data;
        // The system clock: the request may outlive the caller's.
        if (!fresh && !refreshingLocations().contains(key)) {
            // The key must be marked before the task starts. A QCoro task runs at once and may
            // finish without suspending; marking the key afterwards would then leave it in the set
            // and block later refreshes of this store.
            refreshingLocations().insert(key);
            async::detach(refreshLocation(key, resolveInvoicePrintStoreProfile(locationSource, session)),
                          QStringLiteral("InvoicePrintStoreProfile: location refresh"));
        }
    }
    return buildInvoicePrintStoreProfile(session, record);
}

const FutureProvider<InvoicePrintStoreProfile> invoicePrintStoreProfileProvider =
    FutureProvider<InvoicePrintStoreProfile>::autoDispose(
        QStringLiteral("invoicePrintStoreProfileProvider"), [](Ref& ref) {
            // The session is taken as it stands when the provider runs; the resolving coroutine
            // keeps its own copy of it.
            const auto manager = ref.watch(sessionManagerProvider);
            return resolveInvoicePrintStoreProfile(ref.read(storeLocationRemoteDataSourceProvider),
                                                   manager->currentSession());
        });

InvoicePrintConfig buildInvoicePrintConfig(const InvoicePrintStoreProfile& profile, const QString& title)
{
    // Carries over only the footer, currency and VAT settings. The store's name, contacts, logo
    // and paper size are not copied, and other fields of the config keep their defaults.
    InvoicePrintConfig config;
    config.title = title;
    config.footerText = profile.footerText;
    config.currencyUnit = profile.currencyUnit;
    config.showVat = profile.showVat;
    return config;
}

// Drops the stored records only. A request already running is not cancelled and writes its record
// into the cache when it succeeds, and its key stays marked until the refresh ends.
void invalidateInvoicePrintStoreProfileCache()
{
    locationCache().clear();
}

}  // namespace brix
