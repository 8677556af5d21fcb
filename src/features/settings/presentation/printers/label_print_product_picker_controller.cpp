/*
 * Searches the store's catalogue and keeps two separate pieces of state: the rows of the latest
 * answer and the ticked ids. Typed text goes to searchChanged, whose timer starts load; load takes
 * a ticket, reads the session, asks the data source and replaces the rows. Ticks are changed by
 * toggle and selectAll but not by load, so a product ticked under one search stays ticked when the
 * next one hides it. The view reads everything back after changed().
 */
#include "features/settings/presentation/printers/label_print_product_picker_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "platform/async/detach.h"

#include <QRegularExpression>

namespace brix {

namespace {

constexpr std::chrono::milliseconds kLabelPickerSearchDebounce{350};

}  // namespace

QString labelProductInitials(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = trimmed.split(blanks, Qt::SkipEmptyParts);
    // One word gives up to two characters: "latte" becomes "LA", while a one-letter name gives
    // just that letter.
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    // Words after the second are ignored: "iced milk tea" becomes "IM".
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

QList<ProductDto> labelPickerShownProducts(const QList<ProductDto>& products)
{
    QList<ProductDto> shown;
    // Everything put in m_shown passes through here, which is why the selection methods can
    // dereference product.id without checking it. The id itself is kept untrimmed.
    for (const ProductDto& product : products)
        if (product.id && !product.id->trimmed().isEmpty())
            shown.append(product);
    return shown;
}

LabelPrintProductPickerController::LabelPrintProductPickerController(ProviderContainer& container,
                                                                     TimerFactory& timers, QStringList appliedIds,
                                                                     QObject* parent)
    : QObject(parent), m_container(container), m_timers(timers)
{
    // Duplicates are dropped because toggle removes one occurrence only; with an id held twice,
    // unticking would leave it selected. Applied ids a, b, a become a, b.
    for (const QString& id : appliedIds)
        if (!m_selected.contains(id))
            m_selected.append(id);
}

LabelPrintProductPickerController::~LabelPrintProductPickerController() = default;

LabelPrintProductPickerController::Body LabelPrintProductPickerController::body() const
{
    // Loading and failure take the whole body only while there are no rows. During a reload, or
    // after one that failed, the earlier rows stay visible.
    if (m_loading && m_shown.isEmpty())
        return Body::loading;
    if (m_failure && m_shown.isEmpty())
        return Body::failure;
    if (!m_shown.isEmpty())
        return Body::rows;
    return Body::empty;
}

void LabelPrintProductPickerController::toggle(const QString& id)
{
    if (id.isEmpty())
        return;
    // removeOne reports whether the id was there, so one call both unticks and decides. Ticking
    // again appends: with a, b selected, toggling a twice leaves b, a.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    emit changed();
}

bool LabelPrintProductPickerController::allShownSelected() const
{
    if (m_shown.isEmpty())
        return false;
    for (const ProductDto& product : m_shown)
        if (!m_selected.contains(*product.id))
            return false;
    return true;
}

void LabelPrintProductPickerController::selectAll()
{
    if (!canSelectAll())
        return;
    // Only shown ids are touched. With a, x ticked and a, b shown, the first call adds b (a, x,
    // b); the second removes a and b and leaves x.
    if (allShownSelected()) {
        for (const ProductDto& product : m_shown)
            m_selected.removeAll(*product.id);
    } else {
        for (const ProductDto& product : m_shown)
            if (!product.id->isEmpty() && !m_selected.contains(*product.id))
                m_selected.append(*product.id);
    }
    emit changed();
}

void LabelPrintProductPickerController::searchChanged(const QString& text)
{
    m_searchText = text;
    // Assigning the new timer destroys the previous one, so the wait starts again with each
    // change. The callback reads m_searchText when it fires, not the text of the call that set it.
    m_debounce = m_timers.singleShot(kLabelPickerSearchDebounce, [this] {
        async::detach(load(m_searchText.trimmed()), QStringLiteral("label product picker: search"));
    });
}

QCoro::Task<> LabelPrintProductPickerController::load(QString searchText)
{
    // A newer load wins: an answer overtaken by a later search is dropped.
    const async::LatestOnly::Ticket ticket = m_loads.take();
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    // Without a full session the picker shows the empty body rather than a failure. The ticket was
    // taken before this point, so an answer still under way for an earlier load is outdated too.
    if (!session || session->config.id.isEmpty() || !session->config.accountId || !session->config.locationId) {
        m_loading = false;
        m_failure.reset();
        m_shown.clear();
        emit changed();
        co_return;
    }
    m_loading = true;
    m_failure.reset();
    emit changed();
    const auto source = m_container.read(productRemoteDataSourceProvider);
    try {
        auto searching = source->searchProductsCatalog(session->config.id, *session->config.accountId,
                                                       *session->config.locationId, searchText.trimmed());
        const QList<ProductDto> products = co_await searching;
        // Checked after the wait and before any member is written. An overtaken load also leaves
        // m_loading alone, since that flag now belongs to the newer load.
        if (!ticket.isCurrent())
            co_return;
        m_shown = labelPickerShownProducts(products);
        m_loading = false;
        emit changed();
    } catch (...) {
        // The kind of failure for the person; the internals go to the log.
        const QString text = describeLoadFailure(std::current_exception(), QStringLiteral("LabelPrintProductPicker")).message;
        // The failure is described first, so an overtaken load still reaches the log but does not
        // replace the state of the newer one.
        if (!ticket.isCurrent())
            co_return;
        m_loading = false;
        m_failure = text;
        emit changed();
    }
}

QCoro::Task<> LabelPrintProductPickerController::refresh()
{
    // Uses the field's text as it is now, even when the debounce timer for it has not fired yet.
    auto loading = load(m_searchText.trimmed());
    co_await loading;
}

const Provider<TimerFactory*> labelProductPickerTimersProvider{
    QStringLiteral("labelProductPickerTimersProvider"), [](Ref&) -> TimerFactory* { return &QtTimerFactory::instance(); }};

}  // namespace brix
