#include "features/settings/presentation/tables/area_table_requests.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "features/settings/presentation/tables/area_table_texts.h"

namespace brix {

namespace floorTexts = area_table_texts;

namespace {

// A failed save leads as every page's does; a failed deletion says "Lỗi".
TextPair failureLead(AreaTableWriteKind kind)
{
    const bool deletion = kind == AreaTableWriteKind::deleteArea || kind == AreaTableWriteKind::deleteTable;
    return deletion ? floorTexts::error : floorTexts::couldNotSave;
}

// The lead and the back office's words, else the generic error.
QString refusalText(const AreaTableRefusal& refusal, const TextPair& lead = floorTexts::error)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (!refusal.message)
        return t(floorTexts::genericError);
    // Only words meant for people: a code or a developer's text says the generic error.
    const std::optional<QString> reason = backOfficeReason(std::make_exception_ptr(ServerException(*refusal.message)));
    if (!reason) {
        qDebug().noquote() << "AreaTables: refused with" << refusal.message->left(300);
        return t(floorTexts::genericError);
    }
    return t(lead) + QStringLiteral(": ") + *reason;
}

}  // namespace

std::optional<PosScopeSession> areaTableRequestContext(ProviderContainer& container)
{
    return posScopeSessionOf(container.read(sessionManagerProvider)->currentSession());
}

QString areaTableFailureMessage(const std::exception_ptr& error)
{
    return describeActionFailure(error, QStringLiteral("AreaTables"));
}

std::optional<QString> areaTableRefusalText(const Json& body)
{
    const std::optional<AreaTableRefusal> refusal = areaTableRefusalOf(body);
    return refusal ? std::optional<QString>(refusalText(*refusal)) : std::nullopt;
}

QCoro::Task<bool> sendAreaTableWrite(ProviderContainer& container, AreaTableWrite write, AreaTableWriteHooks hooks)
{
    const std::optional<PosScopeSession> context = areaTableRequestContext(container);
    if (!context) {
        hooks.showMessage(AppLocalizations::of()(floorTexts::genericError));
        co_return false;
    }
    hooks.setBusy(true);
    const TextPair lead = failureLead(write.kind);
    std::optional<QString> failure;
    try {
        const std::shared_ptr<PosTableRemoteDataSource> source = container.read(posTableRemoteDataSourceProvider);
        auto sending = source->write(*context, std::move(write));
        const std::optional<AreaTableRefusal> refusal = co_await sending;
        if (refusal)
            failure = refusalText(*refusal, lead);
    } catch (...) {
        // An answer nobody can read is a failure like any other, said in the same words.
        failure = AppLocalizations::of()(lead) + QStringLiteral(": ")
            + areaTableFailureMessage(std::current_exception());
    }
    if (!hooks.owner)
        co_return false;
    hooks.setBusy(false);
    if (failure) {
        hooks.showMessage(*failure);
        co_return false;
    }
    co_return true;
}

}  // namespace brix
