#pragma once

// The tour of the back office's failures: the whole application over the fake back office,
// the kinds of failure a screen meets, and what a person reads on the windows.

#include "app/brix_app.h"
#include "app/routing/app_router.h"
#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_providers.h"
#include "features/reports/domain/report_menu_item.h"
#include "features/settings/presentation/store_info/store_info_controller.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/routing/router.h"
#include "load_failure_cases.h"
#include "sign_in_back_office.h"
#include "small_picture.h"
#include "task_wait.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brix::testing::tour {

using namespace std::chrono_literals;

// The kinds of failure of the tour: the seven of a failed load, then two answers of another
// shape than the one a screen reads (its list of records as an object, or missing), said as
// an unreadable answer.
inline constexpr int kTimeOutCase = 4;
inline constexpr int kListAsObjectCase = kLoadFailureCaseCount;
inline constexpr int kListMissingCase = kLoadFailureCaseCount + 1;
inline constexpr int kTourKindCount = kLoadFailureCaseCount + 2;

namespace detail {

inline Json objectOfList(const Json& list)
{
    Json object = Json::object();
    for (size_t i = 0; i < list.size(); ++i)
        object[std::to_string(i)] = list[i];
    return object;
}

// The list of records of an answer: the body, its "data", or the "data" inside "data" (the
// reports' pages); null when it has none (a single record, a count).
inline Json* recordsOf(Json& body, Json** holder = nullptr)
{
    if (body.is_array())
        return &body;
    if (!body.is_object() || !body.contains("data"))
        return nullptr;
    Json& data = body["data"];
    if (holder)
        *holder = &body;
    if (data.is_array())
        return &data;
    if (data.is_object() && data.contains("data") && data["data"].is_array()) {
        if (holder)
            *holder = &data;
        return &data["data"];
    }
    return nullptr;
}

}  // namespace detail

// The answers whose records were reshaped since the count was last set to 0 (the reshaping
// runs on the fake's worker threads).
inline std::atomic<int>& reshapedAnswers()
{
    static std::atomic<int> count{0};
    return count;
}

namespace detail {

// The record an answer holds (an invoice read by its id): its "data" object, or null.
inline Json* recordOf(Json& body)
{
    if (!body.is_object() || !body.contains("data") || !body["data"].is_object())
        return nullptr;
    return &body["data"];
}

// Each list of records nested in `record` (an invoice's lines, its payments) handed to `reshape`;
// whether there was one.
inline bool reshapeNestedLists(Json& record, const std::function<void(Json& list, const std::string& key)>& reshape)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        if (value.is_array() && !value.empty() && value.front().is_object())
            keys.push_back(key);
    for (const std::string& key : keys)
        reshape(record[key], key);
    return !keys.empty();
}

}  // namespace detail

// The answer's list of records comes as an object keyed by position; with `nested`, so do
// the lists inside the record an answer holds instead (an invoice's lines).
inline Failure listAsObject(bool nested = false)
{
    Failure failure;
    failure.reshape = [nested](Json& body) {
        if (Json* records = detail::recordsOf(body)) {
            *records = detail::objectOfList(*records);
            ++reshapedAnswers();
        } else if (Json* record = detail::recordOf(body); nested && record) {
            if (detail::reshapeNestedLists(*record, [](Json& list, const std::string&) { list = detail::objectOfList(list); }))
                ++reshapedAnswers();
        }
    };
    return failure;
}

// The answer's list of records is not there (the key goes); with `nested`, neither are the
// lists inside the record an answer holds.
inline Failure listMissing(bool nested = false)
{
    Failure failure;
    failure.reshape = [nested](Json& body) {
        Json* holder = nullptr;
        if (detail::recordsOf(body, &holder)) {
            if (holder)
                holder->erase("data");
            else
                body = Json::object({{"success", true}, {"message", "Success"}});
            ++reshapedAnswers();
        } else if (Json* record = detail::recordOf(body); nested && record) {
            std::vector<std::string> gone;
            if (detail::reshapeNestedLists(*record, [&gone](Json&, const std::string& key) { gone.push_back(key); })) {
                for (const std::string& key : gone)
                    record->erase(key);
                ++reshapedAnswers();
            }
        }
    };
    return failure;
}

inline bool isShapeKind(int kind)
{
    return kind >= kLoadFailureCaseCount;
}

inline QString tourKindName(int kind)
{
    if (kind == kListAsObjectCase)
        return QStringLiteral("list as an object");
    if (kind == kListMissingCase)
        return QStringLiteral("records missing");
    return loadFailureCaseName(kind);
}

// The short text a screen shows for a kind.
inline QString tourKindMessage(int kind)
{
    return kind >= kLoadFailureCaseCount ? loadFailureCaseMessage(2) : loadFailureCaseMessage(kind);
}

// The back office's own words in a kind, which a screen may show instead; empty when none.
inline QString tourKindReason(int kind)
{
    return kind >= kLoadFailureCaseCount ? QString() : loadFailureCaseReason(kind);
}

// `nestedLists`: the kinds of another shape reach the lists inside a record as well.
inline Failure tourFailure(int kind, std::chrono::milliseconds clientTimeout, bool nestedLists = false)
{
    if (kind == kListAsObjectCase)
        return listAsObject(nestedLists);
    if (kind == kListMissingCase)
        return listMissing(nestedLists);
    return loadFailureCase(kind, clientTimeout).failure;
}

// Demo records the parameter routes open with.
inline const QMap<QString, QString> kDemoParameters{
    {QStringLiteral(":toppingId"), QStringLiteral("T1")},  {QStringLiteral(":discountId"), QStringLiteral("D1")},
    {QStringLiteral(":customerId"), QStringLiteral("KH001")}, {QStringLiteral(":categoryId"), QStringLiteral("2")},
    {QStringLiteral(":userId"), QStringLiteral("2")},      {QStringLiteral(":tableId"), QStringLiteral("1")},
    {QStringLiteral(":areaId"), QStringLiteral("1")},
};

// A page that loads nothing from the back office, shown between screens.
inline const QString kQuietPage = QStringLiteral("/home/settings/login-account/change-password");

inline constexpr std::chrono::milliseconds kGenerousTimeout = 30s;

// The shown widget of that object name in the application's windows, or null.
template <class W = QWidget>
W* shownWidget(const QString& objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (W* w : top->findChildren<W*>(objectName))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}
// Short enough for a quick tour: every request fails then, none has to beat it.
inline constexpr std::chrono::milliseconds kTourTimeout = 1s;

// A file dialog nobody picks a file in: the forms open without one.
class NoFileDialog final : public FileOpenDialog {
public:
    QCoro::Task<std::optional<OpenedFile>> openFile(QWidget*, QString, QStringList) override { co_return std::nullopt; }
};

// A file dialog in which a person picks a small picture.
class PictureFileDialog final : public FileOpenDialog {
public:
    static constexpr const char* kName = "quay-moi.png";

    QCoro::Task<std::optional<OpenedFile>> openFile(QWidget*, QString, QStringList) override
    {
        co_return OpenedFile{QString::fromLatin1(kName), smallPngPicture()};
    }
};

// The whole application over the fake back office, the owner of the demo shop signed in,
// store 1 chosen (with tables) or no store chosen yet.
struct TourApp {
    bool storeChosen;
    std::chrono::milliseconds timeout;
    std::unique_ptr<SignInBackOffice> office;
    std::unique_ptr<BrixApp> app;

    TourApp(bool chosen, std::chrono::milliseconds clientTimeout) : storeChosen(chosen), timeout(clientTimeout)
    {
        office = std::make_unique<SignInBackOffice>(std::vector<Override>{
            rootContainerProvider.overrideWith([this](Ref&) { return office->container.get(); }),
            apiClientRegistryProvider.overrideWith([this](Ref& ref) {
                return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider), [](const QString&) {},
                                                           BrixApiTimeouts{timeout, timeout, timeout * 2});
            }),
            // The store's logo is picked from a file through this seam.
            storeLogoFileDialogProvider.overrideWith(
                [](Ref&) -> std::shared_ptr<FileOpenDialog> { return std::make_shared<PictureFileDialog>(); })});
        const QString token = office->server->tokenFor(SignInBackOffice::kOwner);
        UserAccount owner;
        owner.id = QStringLiteral("1");
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = token;
        owner.refreshToken = token;
        wait(office->manager()->addAccount(owner));
        AccountConfigUpdate values;
        values.accountIdValue = 1001;
        values.userType = QStringLiteral("1");
        if (storeChosen) {
            values.locationId = 1;
            values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
            values.systemParameters = Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}, {"SP_POS_SALES_INTERFACE", ""}};
        }
        wait(office->manager()->saveAccountConfig(owner.id, values));
        wait(office->manager()->setActiveAccount(owner.id));
    }
    ~TourApp()
    {
        app.reset();
        settle();
        office.reset();
    }

    // The application shown on the page it opens with.
    void start()
    {
        app = std::make_unique<BrixApp>(*office->container);
        app->resize(1280, 800);
        app->show();
        settle();
    }

    // Started with a store chosen, the first synchronisation done, then a page that loads
    // nothing shown and the clients' time-out set to `clientTimeout`.
    bool startSynchronised(std::chrono::milliseconds clientTimeout)
    {
        start();
        const auto lock = office->container->read(syncModuleProvider)->lock();
        const auto synchronised = [&] {
            return office->requestsTo(QStringLiteral("/api/product")) > 0 && !lock->isHeld(QStringLiteral("1"));
        };
        if (!QTest::qWaitFor(synchronised, 60000))
            return false;
        go(kQuietPage);
        if (clientTimeout != timeout) {
            timeout = clientTimeout;
            office->container->invalidate(apiClientRegistryProvider);
            settle();
        }
        return true;
    }

    // No more synchronisation in the background: an answer reshaped then is the screen's.
    void stopSynchronisation()
    {
        office->container->read(syncModuleProvider)->stopForAccount(QStringLiteral("1"));
        settle();
    }

    void go(const QString& location)
    {
        app->router()->go(location);
        settle();
    }
};

// The plain text of a label's (maybe rich) text.
inline QString plainText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

inline void addItemTexts(const QAbstractItemModel* model, const QModelIndex& parent, QStringList& texts, int& budget)
{
    for (int row = 0; row < model->rowCount(parent) && budget > 0; ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column, --budget) {
            const QModelIndex index = model->index(row, column, parent);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (!text.isEmpty())
                texts << text;
            if (column == 0 && model->hasChildren(index))
                addItemTexts(model, index, texts, budget);
        }
    }
}

// Every text a person reads on the visible windows: labels, buttons, tabs, fields, lists.
inline QStringList windowTexts()
{
    QStringList texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget*> widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* w : widgets) {
            if (!w->isVisible())
                continue;
            if (auto* label = qobject_cast<QLabel*>(w))
                texts << plainText(label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                texts << button->text();
            else if (auto* tabs = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    texts << tabs->tabText(i);
            else if (auto* field = qobject_cast<QLineEdit*>(w))
                texts << field->text();
            else if (auto* combo = qobject_cast<QComboBox*>(w))
                texts << combo->currentText();
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                texts << group->title();
            else if (auto* edit = qobject_cast<QTextEdit*>(w))
                texts << edit->toPlainText();
            else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
                texts << plain->toPlainText();
            else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
                int budget = 2000;
                addItemTexts(view->model(), view->rootIndex(), texts, budget);
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// What breaks the rules of a failed load on the texts shown: the failure missing, a zero,
// an empty list or "nothing configured" in its place, a developer's word.
// `partial`: the other loads of the screen succeed, so its zeros and empty lists may be true.
inline QStringList brokenRules(const QStringList& texts, int failure, const QString& ownFailureText,
                               bool partial = false)
{
    const QString kindMessage = tourKindMessage(failure);
    const QString reason = tourKindReason(failure);
    const auto anyContains = [&texts](const QString& part) {
        return !part.isEmpty() && std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(part); });
    };
    QStringList broken;
    const bool kindShown = (anyContains(kindMessage) || anyContains(reason)) && texts.contains(QStringLiteral("Thử lại"));
    if (!kindShown && !anyContains(ownFailureText))
        broken << QStringLiteral("no \"%1\" with \"Thử lại\"").arg(kindMessage);
    static const QRegularExpression zero(QStringLiteral(R"((^|\s)0\s*(đ|₫|%|$|\s))"));
    static const QRegularExpression nothing(
        QStringLiteral("Chưa có|Không có|Không tìm thấy|Chưa cấu hình|Chưa thiết lập|Trống"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression developer(
        QStringLiteral(R"(Exception|Code:|Bad state|Connection error|Invalid|Error|timeout|HTTP|null)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList failureTexts{reason};
    for (int index = 0; index < kLoadFailureCaseCount; ++index)
        failureTexts << loadFailureCaseMessage(index);
    for (const QString& text : texts) {
        // The failure's own words ("Không có kết nối…") are no empty list.
        QString rest = text;
        for (const QString& failureText : failureTexts)
            if (!failureText.isEmpty())
                rest.remove(failureText);
        if (!partial && zero.match(rest).hasMatch())
            broken << QStringLiteral("a zero: \"%1\"").arg(text);
        if (!partial && nothing.match(rest).hasMatch())
            broken << QStringLiteral("nothing in its place: \"%1\"").arg(text);
        static const QRegularExpression address(QStringLiteral(R"(^https?://\S+$)"));
        if (!address.match(rest).hasMatch() && developer.match(rest).hasMatch())
            broken << QStringLiteral("developer words: \"%1\"").arg(text);
    }
    return broken;
}

// A request of the background synchronisation: its look whether the back office answers,
// and its pulls of the offline records.
inline bool isSynchronisation(const RecordedRequest& request)
{
    static const QStringList pulls{QStringLiteral("/api/auth/me"), QStringLiteral("/api/product"),
                                   QStringLiteral("/api/customer"), QStringLiteral("/api/promotion")};
    if (request.method == QLatin1String("GET"))
        return pulls.contains(request.path);
    return request.path == QLatin1String("/api/customer/search") && !request.jsonBody().contains("locationId");
}

// The method and route (or path) of every request the fake got.
inline QList<QPair<QString, QString>> requestsOf(const FakeBackOffice& server)
{
    QList<QPair<QString, QString>> requests;
    for (const RecordedRequest& request : server.requests()) {
        if (request.path.startsWith(QLatin1String("/uploads/")))
            continue;  // pictures: a missing one shows its placeholder
        if (isSynchronisation(request))
            continue;  // the background synchronisation's, whatever the screen shown
        const QPair<QString, QString> key{request.method, request.route.isEmpty() ? request.path : request.route};
        if (!requests.contains(key))
            requests << key;
    }
    return requests;
}

// Every location of the route table, parameters filled with demo records, reports by id.
inline QStringList everyLocation(const std::vector<RouteNode>& nodes, const QString& parent = {})
{
    QStringList locations;
    for (const RouteNode& node : nodes) {
        if (const auto* shell = std::get_if<ShellRouteDef>(&node)) {
            locations << everyLocation(shell->routes, parent);
            continue;
        }
        const RouteDef& def = std::get<RouteDef>(node);
        QString path = def.path.startsWith(u'/') ? def.path : parent + u'/' + def.path;
        if (path.contains(QStringLiteral(":reportId"))) {
            for (const ReportMenuItem& item : ReportMenuItem::items())
                locations << item.route;
            continue;
        }
        for (auto it = kDemoParameters.begin(); it != kDemoParameters.end(); ++it)
            path.replace(it.key(), it.value());
        locations << path << everyLocation(def.routes, path);
    }
    return locations;
}


// A fault the tour finds that is known and left for now: where (a screen's, a dialog's or a
// save's name on the tour), the kinds it shows under (none: every kind) and why it is left.
struct KnownFault {
    QString where;
    QList<int> kinds;
    const char* why;
};

inline const KnownFault* knownFault(const std::vector<KnownFault>& faults, const QString& where, int kind)
{
    for (const KnownFault& fault : faults)
        if (fault.where == where && (fault.kinds.isEmpty() || fault.kinds.contains(kind)))
            return &fault;
    return nullptr;
}

// A dialog's task, awaited to its end whatever it answers.
template <class T>
QCoro::Task<> awaitShown(QCoro::Task<T> shown)
{
    co_await std::move(shown);
}

// Whether `said` becomes true on one of the pages a person switches to by the small tab bars
// shown (a report's "Tra cứu", a customer's "Hoá đơn"), each tab clicked in turn.
inline bool saidOnATab(const std::function<bool()>& said)
{
    QList<QPointer<QTabBar>> bars;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QTabBar* bar : top->findChildren<QTabBar*>()) {
            if (bar->isVisible() && bar->count() > 1 && bar->count() <= 4)
                bars << bar;
        }
    }
    for (const QPointer<QTabBar>& bar : bars) {
        for (int index = 0; bar && index < bar->count(); ++index) {
            if (index == bar->currentIndex() || !bar->isVisible())
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
            if (QTest::qWaitFor(said, 3000))
                return true;
        }
    }
    return false;
}

}  // namespace brix::testing::tour
