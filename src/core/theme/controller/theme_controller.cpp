/*
 * Keeps the current theme id and config in step, reports changes through `changed`, and ties the
 * controller to its provider. A change goes through the service, which checks and saves the id,
 * and then through setTheme, which looks up the config and swaps it in; a failed change is logged.
 * build() wires the objects together, runs initialize() and only then connects the signal to the
 * provider.
 */
#include "core/theme/controller/theme_controller.h"

#include "core/logging/logger_service.h"
#include "core/storage/storage_providers.h"
#include "platform/async/detach.h"

#include <stdexcept>

namespace brix {

namespace {

// Rethrows the stored exception just to catch it by type, which is how the text behind an
// exception_ptr is reached; the pointer must not be null.
QString describeFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

ThemeController::ThemeController(std::unique_ptr<ThemeService> service, QObject* parent)
    : QObject(parent), m_service(std::move(service))
{
}

void ThemeController::setTheme(const QString& id, bool notify)
{
    // The lookup comes before any assignment, so an unknown id throws with the current id and
    // config untouched.
    std::optional<AppThemeConfig> config = m_service->getThemeConfig(id);
    if (!config)
        throw std::runtime_error("Theme configuration not found for " + id.toStdString());
    m_currentThemeId = id;
    m_currentThemeConfig = std::move(config);
    if (notify)
        emit changed();
}

void ThemeController::setLoading(bool loading, bool notify)
{
    m_isLoading = loading;
    if (notify)
        emit changed();
}

void ThemeController::initialize()
{
    // Silent, so that the whole load gives one signal, the one from the last setLoading.
    setLoading(true, false);
    std::exception_ptr failure;
    try {
        setTheme(m_service->getInitialTheme(), false);
    } catch (...) {
        logger().debug(QStringLiteral("Failed to initialize theme: ") + describeFailure(std::current_exception()));
        try {
            setTheme(QStringLiteral("light"), false);
        } catch (...) {
            // Kept rather than rethrown here: leaving now would skip the setLoading below and
            // isLoading would stay true.
            failure = std::current_exception();
        }
    }
    setLoading(false, true);
    if (failure)
        std::rethrow_exception(failure);
}

void ThemeController::changeTheme(const QString& id)
{
    // The id is "light" from construction while the config is still empty, so initialize() has to
    // come first; before it, changeTheme("light") returns here without setting a config.
    if (id == m_currentThemeId)
        return;
    setLoading(true, true);
    try {
        // An unregistered id throws here, before setTheme is reached. A successful change emits
        // `changed` three times (loading on, new theme, loading off), a refused one twice.
        m_service->changeTheme(id);
        setTheme(id);
    } catch (...) {
        logger().debug(QStringLiteral("Failed to change theme: ") + describeFailure(std::current_exception()));
    }
    setLoading(false, true);
}

void ThemeController::resetToDefault()
{
    setLoading(true, true);
    try {
        m_service->resetToDefault();
        setTheme(QStringLiteral("light"));
    } catch (...) {
        logger().debug(QStringLiteral("Failed to reset theme: ") + describeFailure(std::current_exception()));
    }
    setLoading(false, true);
}

void ThemeController::applySystemTheme(bool platformIsDark)
{
    changeTheme(m_service->getSystemTheme(platformIsDark));
}

std::shared_ptr<ThemeController> AppThemeController::build(Ref& ref)
{
    // The store is looked up once per build; a missing store makes every read give nothing.
    std::shared_ptr<PreferencesStore> store;
    std::exception_ptr storeError;
    try {
        store = ref.read(sharedPreferencesProvider);
    } catch (...) {
        storeError = std::current_exception();
    }
    // A failed store lookup is thrown again on each use of the getter; the data source turns that
    // into "no saved theme" when reading, so the controller can still start with "light".
    auto dataSource = std::make_unique<ThemeLocalDataSourceImpl>([store, storeError] {
        if (storeError)
            std::rethrow_exception(storeError);
        return store;
    });
    auto repository = std::make_unique<ThemeRepositoryImpl>(std::move(dataSource));
    auto service = std::make_unique<ThemeService>(std::move(repository), m_clock);
    auto controller = std::make_shared<ThemeController>(std::move(service));

    try {
        controller->initialize();
    } catch (...) {
        // Not even "light" is registered: the failure goes to the uncaught-error report and
        // the provider does not follow the controller.
        async::reportDetachedError(QStringLiteral("theme controller initial load"), describeFailure(std::current_exception()));
        return controller;
    }
    // The connection lives as long as the controller, so a shared_ptr to the controller in the
    // lambda would keep it alive for good. Connecting after initialize() also keeps the signal of
    // the initial load from calling setState while build() is still running.
    std::weak_ptr<ThemeController> weakController = controller;
    std::weak_ptr<AppThemeController> weakSelf = std::static_pointer_cast<AppThemeController>(shared_from_this());
    QObject::connect(controller.get(), &ThemeController::changed, controller.get(), [weakController, weakSelf] {
        auto self = weakSelf.lock();
        auto current = weakController.lock();
        if (self && current && self->mounted())
            self->setState(current);
    });
    return controller;
}

const NotifierProvider<AppThemeController> appThemeControllerProvider =
    NotifierProvider<AppThemeController>::autoDispose(QStringLiteral("appThemeControllerProvider"));

}  // namespace brix
