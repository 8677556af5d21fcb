# The coroutine check on a small made-up tree: coroutines that test a QPointer guard (or
# ref.mounted(), or a LatestOnly ticket) after each co_await, in any branch it goes on from,
# hold their object, take values or end with the await pass; a use of the object, a member, a reference parameter
# or a provider's ref after a co_await without such a test fails with its file, and so do
# the unpaid-orders report's reload as it once was, a guard whose block has ended, a catch
# block, a loop's next round, a coroutine lambda capturing by reference and a co_await the
# check cannot place. A use on the allow-list passes.
#   cmake -DCHECK=<repo>/cmake/check_coroutines.cmake -DWORK_DIR=<dir> -P coroutine_check_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/check_outcome.cmake)

set(dir ${WORK_DIR}/tree)
set(failures 0)

macro(fresh_tree)
  file(REMOVE_RECURSE ${dir})
  file(WRITE ${dir}/allow.txt "# reviewed exceptions\n")
  file(WRITE ${dir}/src/features/menu/presentation/menu_screen.cpp [==[
QCoro::Task<> MenuScreen::refresh()
{
    QPointer<MenuScreen> self(this);
    auto loading = m_container.readFuture(menuProvider);
    const Menu menu = co_await loading;
    if (!self)
        co_return;
    m_menu = menu;
    try {
        auto saving = m_source->save(m_menu);
        co_await saving;
        if (!self || m_closing)
            co_return;
        m_saved = true;
    } catch (...) {
        if (!self)
            co_return;
        m_failed = true;
    }
}

void MenuScreen::open(QString to)
{
    async::detach([](QPointer<Router> router, QString to) -> QCoro::Task<> {
        if (!router)
            co_return;
        auto pushed = router->push(to);
        co_await pushed;
    }(m_router, to));
}
]==])
  file(WRITE ${dir}/src/features/menu/presentation/menu_providers.cpp [==[
QCoro::Task<Catalog> loadCatalog(Ref& ref)
{
    auto areasLoad = ref.watchFuture(areasProvider);
    const QList<Area> areas = co_await areasLoad;
    if (!ref.mounted())
        co_return {};
    auto tablesLoad = ref.watchFuture(tablesProvider);
    co_return co_await tablesLoad;
}
]==])
  file(WRITE ${dir}/src/core/menu/menu_store.cpp [==[
QCoro::Task<> MenuStore::save(QString key)
{
    auto keep = shared_from_this();
    auto writing = m_storage->write(key);
    co_await writing;
    m_saved.insert(key);
}

QCoro::Task<Json> MenuStore::read(QString path, const char* idKey)
{
    auto reply = m_client->get(path);
    const Json data = co_await reply;
    co_return data[idKey];
}
]==])
  file(WRITE ${dir}/src/features/menu/presentation/menu_line_commands.cpp [==[
QCoro::Task<> MenuLineCommands::edit(int index)
{
    QPointer<MenuLineCommands> guard(this);
    std::optional<Product> product;
    try {
        auto resolving = m_ctx.resolve(index);
        product = co_await resolving;
    } catch (...) {
        if (guard)
            m_ctx.showError(reason);
        co_return;
    }
    if (!product || !guard)
        co_return;
    std::optional<Answer> answer;
    if (product->plain) {
        auto editing = m_ctx.dialogs->edit(*product);
        answer = co_await editing;
    } else {
        auto configuring = m_ctx.dialogs->configure(*product);
        answer = co_await configuring;
    }
    const bool remember = guard ? m_remember : true;
    if (answer && guard)
        m_ctx.apply(*answer, remember);
}
]==])
  file(WRITE ${dir}/src/features/menu/presentation/menu_list_controller.cpp [==[
QCoro::Task<> MenuListController::load(QString text)
{
    const async::LatestOnly::Ticket ticket = m_loads.take();
    auto fetching = m_source->search(text);
    Rows rows = co_await fetching;
    if (!ticket.isCurrent())
        co_return;
    m_rows = rows;
}
]==])
  file(WRITE ${dir}/src/features/menu/presentation/menu_save_queue.h [==[
class MenuSaveQueue final : public QObject {
public:
    QCoro::Task<bool> save()
    {
        if (m_running) {
            auto waiting = m_next->wait();
            co_return co_await waiting;
        }
        m_running = true;
        QPointer<MenuSaveQueue> guard(this);
        auto first = m_save();
        bool result = co_await first;
        while (guard && m_next) {
            auto again = m_save();
            result = co_await again;
        }
        if (guard)
            m_running = false;
        co_return result;
    }
};
]==])
endmacro()

macro(check_case name expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir}/src -DALLOW=${dir}/allow.txt -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  weigh_check_outcome("${name}" "${result}" "${out}${err}" "${expected}")
endmacro()

fresh_tree()
check_case("clean tree" "")

# The unpaid-orders report's reload as it was: the container borrowed from the screen is
# used after the orders came, the screen's guard never tested.
fresh_tree()
file(WRITE ${dir}/src/features/reports/presentation/unpaid_orders/unpaid_order_report_screen.cpp [==[
QCoro::Task<> UnpaidOrderReportScreen::refresh()
{
    QPointer<UnpaidOrderReportScreen> self(this);
    ProviderContainer& container = m_container;
    const UnpaidOrdersLocationParams params = locationParams();
    container.invalidate(unpaidOrdersReportApiProvider(params));
    try {
        auto reloading = container.readFuture(unpaidOrdersReportApiProvider(params));
        co_await reloading;
        auto naming = container.readFuture(unpaidOrderCatalogProvider);
        co_await naming;
    } catch (...) {
        // The failure shows on the page.
    }
    Q_UNUSED(self);
}
]==])
check_case("the unpaid-orders report's reload as it was"
           "unpaid_order_report_screen.cpp:10: UnpaidOrderReportScreen::refresh uses container after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_panel.cpp [==[
QCoro::Task<> MenuPanel::load()
{
    auto loading = m_source->load();
    const Rows rows = co_await loading;
    m_rows = rows;
}
]==])
check_case("a member after an await" "menu_panel.cpp:5: MenuPanel::load uses m_rows after a co_await without a guard")

file(WRITE ${dir}/allow.txt "# reviewed: the panel outlives its loads\nfeatures/menu/presentation/menu_panel.cpp | MenuPanel::load | m_rows\n")
check_case("a reviewed use on the allow-list" "")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_panel.cpp [==[
QCoro::Task<> MenuPanel::load()
{
    auto loading = m_source->load();
    m_rows = co_await loading;
}
]==])
check_case("a member assigned from the await" "menu_panel.cpp:4: MenuPanel::load uses m_rows after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_panel.cpp [==[
QCoro::Task<> MenuPanel::print()
{
    QPointer<MenuPanel> self(this);
    auto printing = m_printer->print();
    const bool ok = co_await printing;
    if (ok) {
        if (!self)
            co_return;
        m_printed = true;
    }
    m_busy = false;
}
]==])
check_case("a guard whose block has ended" "menu_panel.cpp:11: MenuPanel::print uses m_busy after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_panel.cpp [==[
QCoro::Task<> MenuPanel::save()
{
    QPointer<MenuPanel> self(this);
    try {
        auto saving = m_source->save();
        co_await saving;
        if (!self)
            co_return;
        m_saved = true;
    } catch (...) {
        m_failed = true;
    }
}
]==])
check_case("a catch block after an await" "menu_panel.cpp:11: MenuPanel::save uses m_failed after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/core/sync/menu_sync.cpp [==[
QCoro::Task<> MenuSync::run()
{
    while (!m_stopped) {
        auto round = m_worker->runOnce();
        co_await round;
    }
}
]==])
check_case("the next round of a loop"
           "menu_sync.cpp:3: MenuSync::run uses m_stopped after a co_await without a guard (the loop's next round)")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_filter.cpp [==[
QCoro::Task<> applyMenuFilter(ProviderContainer& container, QString id)
{
    auto picking = pickDate(id);
    const QDate picked = co_await picking;
    container.invalidate(menuFilterProvider);
}
]==])
check_case("a reference parameter" "menu_filter.cpp:5: applyMenuFilter uses container after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_catalog.cpp [==[
QCoro::Task<Catalog> loadMenuCatalog(Ref& ref)
{
    auto areasLoad = ref.watchFuture(areasProvider);
    const QList<Area> areas = co_await areasLoad;
    auto tablesLoad = ref.watchFuture(tablesProvider);
    co_return co_await tablesLoad;
}
]==])
check_case("a provider's ref" "menu_catalog.cpp:5: loadMenuCatalog uses ref after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_page.cpp [==[
void MenuPage::start()
{
    async::detach([this]() -> QCoro::Task<> {
        auto loading = m_source->load();
        co_await loading;
        m_loaded = true;
    }());
}
]==])
check_case("a coroutine lambda capturing this" "menu_page.cpp:6: lambda in MenuPage::start uses m_loaded after a co_await without a guard")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_links.cpp [==[
void MenuLinks::start(QString id)
{
    const auto write = [&](QString productId) -> QCoro::Task<> {
        auto writing = m_api->write(productId);
        co_await writing;
    };
    async::detach(write(id));
}
]==])
check_case("a coroutine lambda capturing by reference"
           "menu_links.cpp:3: lambda in MenuLinks::start captures by reference and goes on after a co_await")

fresh_tree()
file(WRITE ${dir}/src/features/menu/presentation/menu_task.cpp [==[
Task<> MenuTask::run()
{
    co_await m_step;
}
]==])
check_case("a co_await outside a coroutine it reads"
           "menu_task.cpp:3: a co_await the coroutine check cannot place in a coroutine")

# The invoice send as it once was: the services and the clock it looked up before the answer
# are reached through after it, when their owner may be gone.
fresh_tree()
file(WRITE ${dir}/src/sales/data/queue/menu_outbox.cpp [==[
QCoro::Task<Outcome> MenuOutbox::send(QString account, Event event)
{
    const Parts parts = m_parts;
    const Clock& clock = m_clock;
    auto sending = parts.api->send(event);
    const Response response = co_await sending;
    outboxOf(parts, account)->retry(event.id, clock.epochSeconds());
    co_return Outcome{};
}
]==])
check_case("services looked up before the answer"
           "menu_outbox.cpp:7: MenuOutbox::send uses parts after a co_await without a guard")
check_case("a clock looked up before the answer"
           "menu_outbox.cpp:7: MenuOutbox::send uses clock after a co_await without a guard")

# A shared service copied before the wait is reached through after it.
fresh_tree()
file(WRITE ${dir}/src/sales/data/queue/menu_outbox.cpp [==[
QCoro::Task<> MenuOutbox::kick(QString account)
{
    auto sync = m_sync;
    auto pushing = sync->push(account);
    co_await pushing;
    sync->forget(account);
}
]==])
check_case("a shared service copied before the wait"
           "menu_outbox.cpp:6: MenuOutbox::kick uses sync after a co_await without a guard")

# Weak handles say themselves whether their owner lives; values copied are the coroutine's.
fresh_tree()
file(WRITE ${dir}/src/sales/data/queue/menu_outbox.cpp [==[
QCoro::Task<Outcome> MenuOutbox::send(QString account, Event event)
{
    const std::weak_ptr<SyncModule> weakSync = m_parts.sync;
    const QString store = m_store;
    const Held held = m_parts.offline->hold(account);
    auto sending = m_parts.api->send(event);
    const Response response = co_await sending;
    const auto outbox = held.outbox();
    if (!outbox)
        co_return Outcome{store};
    if (const auto sync = weakSync.lock())
        sync->push(account);
    co_return Outcome{store};
}
]==])
check_case("weak handles and values after the wait" "")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} coroutine-check case(s) went wrong")
endif()
