#include "features/home/presentation/providers/overview_controller_provider.h"

#include "core/account/session_providers.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"

namespace brix {

namespace {

QCoro::Task<OverviewSnapshot> emptySnapshot()
{
    co_return OverviewSnapshot{};
}

}  // namespace

const FutureProvider<OverviewSnapshot> overviewControllerProvider{
    QStringLiteral("overviewControllerProvider"), [](Ref& ref) {
        ref.watch(activeAccountProvider);
        ref.watch(overviewDateRangeProvider);
        ref.watch(sessionManagerProvider);
        return emptySnapshot();
    }};

}  // namespace brix
