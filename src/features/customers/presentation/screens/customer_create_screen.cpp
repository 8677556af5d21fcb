/*
 * Shows the form for a new customer and sends it to the server. The constructor builds the fields
 * once; render() then updates the group picker and the enabled controls from the group list
 * provider and m_saving. The chosen group is held in m_groupId, set by a default from the loaded
 * list or by the user. save() makes all its checks before a single request. The page answers true
 * after a save and none after back or cancel, and showCustomerCreateScreen() waits for that
 * answer.
 */
#include "features/customers/presentation/screens/customer_create_screen.h"

#include "common_widgets/load_failure.h"
#include "common_widgets/load_failure_view.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "features/customers/presentation/shared/widgets/customers_page_shell.h"
#include "sales/providers/repository_providers.h"
#include "sales/data/datasources/customer_remote_data_source.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = customers_texts;

// onCreated may be empty, and save() tests it before the call. render() is handed to the consumer
// here but needs every widget in place, so renderNow() is the last statement of the body.
CustomerCreateScreen::CustomerCreateScreen(QWidget* window, ProviderContainer& container,
                                           std::function<void()> onCreated)
    : CustomerFormPage(window),
      m_container(container),
      m_onCreated(std::move(onCreated)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerCreateScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    const AppThemeData theme = AppThemeData::current();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 12);
    outer->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 0, 12, 0);
    m_back = customerFormBackButton(QStringLiteral("customerCreateBack"), t(texts::back), this);
    connect(m_back, &QToolButton::clicked, this, [this] { finish(std::nullopt); });
    m_title = new QLabel(t(texts::createTitle), this);
    m_title->setObjectName(QStringLiteral("customerCreateTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(QtThemeStyle::font(theme.typo().titleLarge.withWeight(700)));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QtThemeStyle::css(catalogueInkOn(kCataloguePageBackground, theme.colors()))));
    header->addWidget(m_back);
    header->addWidget(m_title, 1);
    // Space opposite the back button, so that the centred title is not pushed to one side.
    header->addSpacing(40);
    outer->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("customerCreateScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(20, 4, 20, 4);
    formColumn->setSpacing(4);
    // Adds an optional caption, the widget and a gap. The group box passes an empty caption
    // because its caption is a separate label that render() shows and hides.
    const auto field = [&](QWidget* widget, const QString& caption) {
        if (!caption.isEmpty())
            formColumn->addWidget(customerFormCaption(caption, form));
        formColumn->addWidget(widget);
        formColumn->addSpacing(8);
    };
    m_name = customerFormLine(QStringLiteral("customerCreateName"), form);
    field(m_name, t(texts::customerName) + QStringLiteral(" *"));
    m_phone = customerFormLine(QStringLiteral("customerCreatePhone"), form);
    // A hint for input methods such as on-screen keyboards, not a validator of the text.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    field(m_phone, t(texts::phone) + QStringLiteral(" *"));
    m_code = customerFormLine(QStringLiteral("customerCreateCode"), form);
    field(m_code, t(texts::customerCode) + QStringLiteral(" *"));
    m_mobile = customerFormLine(QStringLiteral("customerCreateMobile"), form);
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    field(m_mobile, t(texts::secondaryMobile));
    m_email = customerFormLine(QStringLiteral("customerCreateEmail"), form);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    field(m_email, t(texts::email));
    m_type = new QComboBox(form);
    m_type->setObjectName(QStringLiteral("customerCreateType"));
    m_type->setMinimumHeight(40);
    // The item data, 1 or 2, is what goes into the customer type, not the position in the list.
    m_type->addItem(t(texts::personType), 1);
    m_type->addItem(t(texts::businessType), 2);
    // Connected after the items are added, because adding the first one already moves the index
    // from -1 to 0. m_customerType therefore keeps its initial value until a later change. Data
    // that does not read as a positive number falls back to 1.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int type = m_type->itemData(index).toInt();
        m_customerType = type > 0 ? type : 1;
    });
    field(m_type, t(texts::customerType));
    m_groupCaption = customerFormCaption(t(texts::groupRequired), form);
    formColumn->addWidget(m_groupCaption);
    m_groupLoading = new QProgressBar(form);
    m_groupLoading->setObjectName(QStringLiteral("customerCreateGroupLoading"));
    // An empty range of 0 to 0 turns the bar into a busy indicator without a percentage.
    m_groupLoading->setRange(0, 0);
    m_groupLoading->setTextVisible(false);
    m_groupLoading->setFixedHeight(4);
    formColumn->addWidget(m_groupLoading);
    m_groupMessage = customerFormCaption(QString(), form);
    m_groupMessage->setObjectName(QStringLiteral("customerCreateGroupMessage"));
    formColumn->addWidget(m_groupMessage);
    m_groupFailure = new LoadFailureView(QStringLiteral("customerCreateGroupFailure"), form);
    m_groupFailure->hide();
    // Invalidating is all a retry needs: render() watches this provider and runs again as its
    // state changes.
    connect(m_groupFailure, &LoadFailureView::retryRequested, this,
            [this] { m_container.invalidate(customerCategoryPickListProvider); });
    formColumn->addWidget(m_groupFailure);
    m_group = new QComboBox(form);
    m_group->setObjectName(QStringLiteral("customerCreateGroup"));
    m_group->setMinimumHeight(40);
    // activated reports only a user's choice, so refilling the box in render() does not change
    // m_groupId. An item without an id is ignored and the earlier choice stays.
    connect(m_group, &QComboBox::activated, this, [this](int index) {
        const QString id = m_group->itemData(index).toString();
        if (!id.isEmpty())
            m_groupId = id;
    });
    field(m_group, QString());
    m_address = customerFormArea(QStringLiteral("customerCreateAddress"), 2, form);
    field(m_address, t(texts::address));
    m_notes = customerFormArea(QStringLiteral("customerCreateNotes"), 3, form);
    field(m_notes, t(texts::notes));
    formColumn->addStretch(1);
    scroll->setWidget(wrapCustomersTapToDismissKeyboard(form));
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->setSpacing(12);
    m_cancel = new QPushButton(t(texts::cancel), this);
    m_cancel->setObjectName(QStringLiteral("customerCreateCancel"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_cancel->setMinimumHeight(44);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    m_save = new QPushButton(t(texts::save), this);
    m_save->setObjectName(QStringLiteral("customerCreateSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this,
            [this] { async::detach(save(), QStringLiteral("CustomerCreateScreen: save")); });
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 1);
    outer->addLayout(buttons);

    // The code follows the phone until the user types a code of their own; clearing the code
    // hands it back to the phone.
    connect(m_code, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_codeFollowsPhone = text.trimmed().isEmpty(); });
    // setText() emits textChanged but not textEdited, so filling the code here does not count as
    // the user typing one. With phone "0501" the code becomes "0501"; once the user replaces it
    // with "A7", more phone digits leave "A7" alone.
    connect(m_phone, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_codeFollowsPhone || m_code->text().trimmed().isEmpty())
            m_code->setText(text.trimmed());
    });
    // A value that arrives while loading is still on is the old list being refreshed, so the
    // default is taken only from a finished load.
    m_consumer.listen(customerCategoryPickListProvider,
                      [this](const std::optional<AsyncValue<CustomerCategoryListResult>>&,
                             const AsyncValue<CustomerCategoryListResult>& next) {
                          if (!next.isLoading() && next.hasValue())
                              applyDefaultCategory(next.value());
                      });
    m_consumer.renderNow();
}

// A group already held, whether picked by the user or set by an earlier default, is kept, so a
// reload of the list does not switch it. When the rows offer no default, m_groupId stays unset.
void CustomerCreateScreen::applyDefaultCategory(const CustomerCategoryListResult& result)
{
    if (m_groupId)
        return;
    if (const std::optional<QString> id = defaultCustomerCategoryId(result.rows))
        m_groupId = *id;
    // Scheduled so that the box, which render() fills, shows the new selection.
    m_consumer.scheduleRender();
}

void CustomerCreateScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AsyncValue<CustomerCategoryListResult> groups = m_consumer.watch(customerCategoryPickListProvider);
    // Only a first load shows the bar. A reload that still has its old value keeps the list
    // usable, and a retry that still carries the error stays on the failure view.
    const bool loading = groups.isLoading() && !groups.hasValue() && !groups.hasError();
    const bool failed = !loading && groups.hasError() && !groups.hasValue();
    m_groupLoading->setVisible(loading);
    // The group widgets are hidden first and only those that fit the present state are shown
    // again, so nothing lingers from an earlier one.
    m_group->hide();
    m_groupMessage->hide();
    m_groupCaption->setVisible(false);
    m_groupFailure->setVisible(failed);
    if (failed) {
        m_groupFailure->setFailure(describeLoadFailure(groups.error(), QStringLiteral("CustomerCreateScreen")),
                                   t(texts::groupsFailed));
    } else if (!loading) {
        const QList<CustomerCategoryFlatRow> rows = customerCategoryRowsForPick(groups.value());
        if (rows.isEmpty()) {
            m_groupMessage->setText(t(texts::noCustomerGroups));
            m_groupMessage->show();
        } else {
            m_groupCaption->show();
            // Blocked because clearing and refilling changes the current index in between, which
            // would otherwise be signalled.
            m_group->blockSignals(true);
            m_group->clear();
            for (const CustomerCategoryFlatRow& row : rows) {
                const QString id = customerCategoryText(row.raw, "customer_category_id");
                // A row without an id could not be saved anyway, since save() accepts only
                // non-empty ids found in the list.
                if (id.isEmpty())
                    continue;
                // Four underscores per level: a group at depth 2 gets eight in front of its name.
                m_group->addItem(QStringLiteral("____").repeated(row.depth) + customerCategoryText(row.raw, "category_name"),
                                 id);
            }
            // An index of -1 leaves the box blank. That happens when no group is held and also
            // when the held id is no longer in the list, as findData() then gives -1.
            m_group->setCurrentIndex(m_groupId ? m_group->findData(*m_groupId) : -1);
            m_group->blockSignals(false);
            m_group->show();
        }
    }
    m_back->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_type->setEnabled(!m_saving);
    m_group->setEnabled(!m_saving);
    // Saving waits for the first load of the groups. After a failed load the button stays enabled,
    // and save() itself refuses with a message.
    m_save->setEnabled(!m_saving && !loading);
    m_save->setText(m_saving ? QStringLiteral("…") : t(texts::save));
}

void CustomerCreateScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// The checks run in the order session, required fields, groups, second number, and the first that
// fails shows its message and stops. All of them come before m_saving is set, so an early return
// has nothing to undo.
QCoro::Task<> CustomerCreateScreen::save()
{
    QPointer<CustomerCreateScreen> guard(this);
    if (m_saving)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId) {
        showMessage(t(texts::couldNotSave));
        co_return;
    }
    CustomerCreateInput input;
    input.name = m_name->text().trimmed();
    input.phone = m_phone->text().trimmed();
    input.code = m_code->text().trimmed();
    input.mobile = m_mobile->text().trimmed();
    input.email = m_email->text().trimmed();
    // Address and notes are taken as typed, line breaks included; the single-line fields above are
    // trimmed.
    input.address = m_address->toPlainText();
    input.notes = m_notes->toPlainText();
    input.customerType = m_customerType;
    if (input.name.isEmpty()) {
        showMessage(t(texts::enterName));
        co_return;
    }
    if (input.phone.isEmpty()) {
        showMessage(t(texts::enterPhone));
        co_return;
    }
    if (input.code.isEmpty()) {
        showMessage(t(texts::enterCode));
        co_return;
    }
    // Read without watching, since this is a one-time check. A list being refreshed is accepted
    // with its old value, but one whose last load failed is refused, even if it still holds older
    // rows.
    const AsyncValue<CustomerCategoryListResult> groups = m_consumer.read(customerCategoryPickListProvider);
    if (!groups.hasValue() || (groups.hasError() && !groups.isLoading())) {
        showMessage(t(texts::groupsLoading));
        co_return;
    }
    const QList<Json>& rows = groups.value().rows;
    if (rows.isEmpty()) {
        showMessage(t(texts::noCustomerGroups));
        co_return;
    }
    // Collects the ids that exist in the list now, against which the chosen group is checked.
    QStringList validIds;
    for (const Json& row : rows) {
        const QString id = customerCategoryText(row, "customer_category_id");
        if (!id.isEmpty())
            validIds << id;
    }
    // Without a held group the default of the current rows is used. The id must still be in the
    // list: if "12" was chosen and a reload brings only "3" and "7", the save is refused. "0" is
    // refused too, being the key the group form uses for the root rather than for a group.
    const std::optional<QString> groupId = m_groupId ? m_groupId : defaultCustomerCategoryId(rows);
    if (!groupId || groupId->isEmpty() || *groupId == QStringLiteral("0") || !validIds.contains(*groupId)) {
        showMessage(t(texts::chooseGroup));
        co_return;
    }
    input.groupId = *groupId;
    // The second number is optional, so an empty one passes; a filled one must differ from the
    // phone as trimmed text.
    if (!input.mobile.isEmpty() && input.mobile == input.phone) {
        showMessage(t(texts::mobileSameAsPhone));
        co_return;
    }
    // The body is complete before the form is locked, so text typed while the request runs does
    // not reach it.
    const Json body = customerCreateBody(input, session->config);
    // Set before the wait so that a second call returns at the top of save(). The direct render()
    // disables the buttons and both boxes before the coroutine suspends.
    m_saving = true;
    render();
    std::optional<QString> failure;
    try {
        auto creating = m_container.read(customerRemoteDataSourceProvider)
                            ->createCustomer(session->config.id, body, *session->config.locationId);
        co_await creating;
    } catch (...) {
        // The exception becomes a text here, so that m_saving is reset below on failure as well as
        // on success.
        failure = describeActionFailure(std::current_exception(), QStringLiteral("CustomerCreateScreen"));
    }
    // The page may have been destroyed during the request, and everything from here on uses its
    // members.
    if (!guard)
        co_return;
    m_saving = false;
    if (failure) {
        // The page stays open with its input, and the render after the message unlocks it for
        // another try.
        showMessage(t(texts::couldNotSave) + QStringLiteral(": ") + *failure);
        render();
        co_return;
    }
    showMessage(t(texts::customerSaved));
    // The callback runs before the page gives its answer, so a caller's refresh has started by the
    // time the awaiting code resumes.
    if (m_onCreated)
        m_onCreated();
    finish(true);
}

// Without a host there is no window to show the page in, so the answer is none, the same as a
// cancel. Otherwise the page gets the host's top-level window, not the host itself, and this
// coroutine stays suspended until the page has its answer.
QCoro::Task<std::optional<bool>> showCustomerCreateScreen(QWidget* host, ProviderContainer& container,
                                                          std::function<void()> onCreated)
{
    if (!host)
        co_return std::nullopt;
    auto* screen = new CustomerCreateScreen(host->window(), container, std::move(onCreated));
    auto answering = customerFormPageAnswer(screen);
    const std::optional<bool> answer = co_await answering;
    co_return answer;
}

// Wraps the screen with an empty callback, so the caller learns of a new customer from the answer
// alone. The lambda captures nothing and passes on the task it gets, which makes the returned
// function free to keep and copy.
std::function<QCoro::Task<std::optional<bool>>(QWidget*, ProviderContainer&)> customerCreateFormForSelling()
{
    return [](QWidget* host, ProviderContainer& container) { return showCustomerCreateScreen(host, container, {}); };
}

}  // namespace brix
