/*
 * Hands an invoice or an unpaid order over to the selling screen. Each opener trims its id, leaves
 * at once when that is blank, stores a one-shot record in its provider and then pushes the route,
 * so the record is already in place when the selling screen reads it. Both openers share the push,
 * and their tasks last as long as the pushed screen does.
 */
#include "sales/state/providers/pos_hand_over.h"

#include "core/account/session_providers.h"
#include "common_widgets/error_handler_service.h"
#include "core/exceptions/app_exception.h"
#include "platform/routing/router.h"

#include <QPointer>

namespace brix {

const NotifierProvider<PendingEditInvoiceNotifier> pendingEditInvoiceProvider{
    QStringLiteral("pendingEditInvoiceProvider")};
const NotifierProvider<PendingOpenOrderNotifier> pendingOpenOrderProvider{QStringLiteral("pendingOpenOrderProvider")};

namespace {

bool handOverContextShown(SnackBarHost* context)
{
    return context && context->isMounted();
}

// Pushes the selling screen over the caller and waits until it is popped again.
QCoro::Task<> pushTablePos(SnackBarHost* context, Router* router)
{
    QPointer<Router> guard(router);
    // Without a router or a calling screen that is still mounted, nothing is pushed and the
    // caller's task completes at once.
    if (!guard || !handOverContextShown(context))
        co_return;
    auto pushed = guard->push(kTablePosRoute);
    co_await pushed;
}

}  // namespace

QCoro::Task<> openEditInvoiceInPos(ProviderContainer& container, SnackBarHost* context, Router* router,
                                   QString accountKey, QString invoiceId, qint64 locationId)
{
    const QString id = invoiceId.trimmed();
    if (id.isEmpty())
        co_return;
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    // No session at all is refused in the same way as a user who is not the owner. The check
    // stands before the record is set, so a refused edit leaves nothing for the selling screen to
    // pick up.
    if (!session || !session->config.isOwnerUser()) {
        if (handOverContextShown(context)) {
            errorHandler().handleError(context, std::make_exception_ptr(ValidationException(kOnlyOwnerEditsInvoiceText)),
                                       std::chrono::seconds(4));
        }
        co_return;
    }
    container.notifier(pendingEditInvoiceProvider)->set(PendingEditInvoice{id, accountKey, locationId});
    co_await pushTablePos(context, router);
}

QCoro::Task<> openUnpaidOrderInPos(ProviderContainer& container, SnackBarHost* context, Router* router,
                                   QString areaId, QString orderCode, QString orderId, QString tableId,
                                   std::optional<QString> tableName)
{
    const QString id = orderId.trimmed();
    if (id.isEmpty())
        co_return;
    // A missing name stays missing, while "  " becomes "" and still counts as a name the caller
    // gave.
    if (tableName)
        tableName = tableName->trimmed();
    container.notifier(pendingOpenOrderProvider)
        ->set(PendingOpenOrder{id, tableId.trimmed(), areaId.trimmed(), orderCode.trimmed(), std::move(tableName)});
    co_await pushTablePos(context, router);
}

}  // namespace brix
