#include "core/desktop/desktop_window_providers.h"

namespace brix {

namespace {

class SilentWindowChromeChannel final : public WindowChromeChannel {
public:
    // Drops the call, so callers need no null check.
    void invokeMethod(const QString&, const Json&) override {}
};

}  // namespace

const Provider<std::shared_ptr<WindowManager>> windowManagerProvider{
    QStringLiteral("windowManagerProvider"), [](Ref&) -> std::shared_ptr<WindowManager> {
        return std::make_shared<NullWindowManager>();
    }};

const Provider<std::shared_ptr<WindowChromeChannel>> windowChromeChannelProvider{
    QStringLiteral("windowChromeChannelProvider"), [](Ref&) -> std::shared_ptr<WindowChromeChannel> {
        return std::make_shared<SilentWindowChromeChannel>();
    }};

}  // namespace brix
