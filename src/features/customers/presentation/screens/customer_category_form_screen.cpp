/*
 * Builds and runs the form that creates a customer group or edits an existing one. The constructor
 * lays out three stacked pages (spinner, failure, form), the first show event starts bootstrap(),
 * and save() sends the result. These steps share m_loading, m_loadError, m_saving and m_parentKey,
 * which render() turns into the visible page, the selected parent and the enabled buttons. Both
 * coroutines can outlast the widget, so each checks a QPointer after waiting and before it touches
 * a member again.
 */
#include "features/customers/presentation/screens/customer_category_form_screen.h"

#include "common_widgets/load_failure.h"
#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "features/customers/presentation/shared/widgets/customer_form_page.h"
#include "features/customers/presentation/shared/widgets/customers_page_shell.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace texts = customers_texts;

namespace {

// Walks the tree depth first, so a group is followed at once by its descendants, one level deeper.
// With A holding B, and C beside A, the rows are A at 0, B at 1, C at 0; when A is the edited
// group only C is left.
QList<CustomerCategoryFlatRow> customerCategoryChoicesUnder(const QList<CustomerCategoryNode>& nodes,
                                                            const QString& editedId, int depth)
{
    QList<CustomerCategoryFlatRow> rows;
    for (const CustomerCategoryNode& node : nodes) {
        // The recursion stands below this skip, so leaving out the edited group also leaves out
        // everything under it. An empty editedId, as for a new group, skips nothing, not even a
        // row whose own id reads as empty.
        if (!editedId.isEmpty() && customerCategoryText(node.raw, "customer_category_id") == editedId)
            continue;
        rows.append({depth, node.raw});
        rows.append(customerCategoryChoicesUnder(node.children, editedId, depth + 1));
    }
    return rows;
}

}  // namespace

// Top-level groups start at depth 0, which render() shows without indent.
QList<CustomerCategoryFlatRow> customerCategoryParentChoices(const QList<CustomerCategoryNode>& tree,
                                                             const QString& editedId)
{
    return customerCategoryChoicesUnder(tree, editedId, 0);
}

// A missing or blank categoryId becomes an empty m_categoryId, and that alone makes isEdit()
// false. The container is kept by reference and must outlive the screen. m_consumer is declared
// last in the class, so it is built after the other members and destroyed before them.
CustomerCategoryFormScreen::CustomerCategoryFormScreen(ProviderContainer& container, Router* router,
                                                       std::optional<QString> categoryId,
                                                       std::optional<QString> parentId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_categoryId(categoryId.value_or(QString()).trimmed()),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerCategoryFormScreen"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#customerCategoryFormScreen { background: %1; }")
                      .arg(QtThemeStyle::css(kCataloguePageBackground)));
    // Preselects the parent for a new group; without one the initial "0", the root entry, stands.
    // In edit mode bootstrap() replaces it with the parent of the loaded group.
    if (parentId && !parentId->trimmed().isEmpty())
        m_parentKey = parentId->trimmed();
    const AppLocalizations& t = AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    // render() picks pages by number: 0 is loading, 1 is the failure, 2 is the form. The order of
    // the addWidget calls fixes these numbers.
    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_spinner = new ProgressRing(36, 3, loadingPage);
    m_spinner->setObjectName(QStringLiteral("customerCategoryFormLoading"));
    loadingColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);

    auto* errorPage = new QWidget(m_stack);
    auto* errorColumn = new QVBoxLayout(errorPage);
    m_errorBack = customerFormBackButton(QStringLiteral("customerCategoryFormErrorBack"), t(texts::back), errorPage);
    connect(m_errorBack, &QToolButton::clicked, this, &CustomerCategoryFormScreen::goBack);
    errorColumn->addWidget(m_errorBack, 0, Qt::AlignLeft);
    m_error = new LoadFailureView(QStringLiteral("customerCategoryFormError"), errorPage);
    connect(m_error, &LoadFailureView::retryRequested, this, [this] {
        // The group and every group of the store, both asked for again.
        m_container.invalidate(customerCategoryPickListProvider);
        // When only the group list failed, m_loadError is empty and the fields already hold the
        // loaded group, so invalidating the list is enough. The group itself is read again only
        // after its own load failed.
        if (m_loadError)
            async::detach(bootstrap(), QStringLiteral("CustomerCategoryFormScreen: load"));
    });
    errorColumn->addStretch(1);
    errorColumn->addWidget(m_error);
    errorColumn->addStretch(2);
    m_stack->addWidget(errorPage);

    auto* formPage = new QWidget(m_stack);
    auto* formOuter = new QVBoxLayout(formPage);
    formOuter->setContentsMargins(0, 4, 0, 12);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 0, 12, 0);
    m_back = customerFormBackButton(QStringLiteral("customerCategoryFormBack"), t(texts::back), formPage);
    connect(m_back, &QToolButton::clicked, this, &CustomerCategoryFormScreen::goBack);
    m_title = new QLabel(formPage);
    m_title->setObjectName(QStringLiteral("customerCategoryFormTitle"));
    m_title->setMinimumHeight(48);
    header->addWidget(m_back);
    header->addWidget(m_title, 1);
    formOuter->addLayout(header);
    auto* scroll = new QScrollArea(formPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 4, 20, 4);
    column->setSpacing(4);
    m_parentCaption = customerFormCaption(QString(), form);
    column->addWidget(m_parentCaption);
    m_parent = new QComboBox(form);
    m_parent->setObjectName(QStringLiteral("customerCategoryFormParent"));
    m_parent->setMinimumHeight(40);
    // activated is emitted for a user's choice and not for setCurrentIndex(), so the refill in
    // render() cannot overwrite m_parentKey.
    connect(m_parent, &QComboBox::activated, this, [this](int index) {
        m_parentKey = m_parent->itemData(index).toString();
    });
    column->addWidget(m_parent);
    column->addSpacing(8);
    m_nameCaption = customerFormCaption(QString(), form);
    column->addWidget(m_nameCaption);
    m_name = customerFormLine(QStringLiteral("customerCategoryFormName"), form);
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { async::detach(save(), QStringLiteral("CustomerCategoryFormScreen: save")); });
    column->addWidget(m_name);
    column->addSpacing(8);
    m_descriptionCaption = customerFormCaption(QString(), form);
    column->addWidget(m_descriptionCaption);
    m_description = customerFormArea(QStringLiteral("customerCategoryFormDescription"), 4, form);
    column->addWidget(m_description);
    column->addSpacing(16);
    m_save = new QPushButton(form);
    m_save->setObjectName(QStringLiteral("customerCategoryFormSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this,
            [this] { async::detach(save(), QStringLiteral("CustomerCategoryFormScreen: save")); });
    column->addWidget(m_save);
    column->addStretch(1);
    // The scroll area takes ownership of the widget it is given; the form was created without a
    // parent until here.
    scroll->setWidget(wrapCustomersTapToDismissKeyboard(form));
    formOuter->addWidget(scroll, 1);
    m_stack->addWidget(formPage);
    // The first render must come last, since render() writes to the widgets created above without
    // checking them for null.
    m_consumer.renderNow();
}

// A widget can be shown many times; m_started limits the load to the first, so a later show does
// not replace what the user typed.
void CustomerCategoryFormScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    QPointer<CustomerCategoryFormScreen> self(this);
    // The zero timer lets the show event finish before loading starts. With the screen as its
    // context, the timer does not fire once the screen is destroyed.
    QTimer::singleShot(0, this, [self] {
        if (self)
            async::detach(self->bootstrap(), QStringLiteral("CustomerCategoryFormScreen: load"));
    });
}

// A new group has nothing to fetch, so this only ends the loading state. Editing needs a session
// with a non-empty config id and a location id; without them the failure page is set and no
// request is made.
QCoro::Task<> CustomerCategoryFormScreen::bootstrap()
{
    QPointer<CustomerCategoryFormScreen> guard(this);
    if (!isEdit()) {
        m_loading = false;
        m_consumer.scheduleRender();
        co_return;
    }
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId) {
        m_loading = false;
        m_loadError = LoadFailure{LoadFailureKind::sessionEnded, loadFailureMessage(LoadFailureKind::sessionEnded)};
        m_consumer.scheduleRender();
        co_return;
    }
    // Matters for a retry: render() tests m_loading first and m_loadError second, so both are
    // reset to bring the spinner back in place of the old failure.
    m_loading = true;
    m_loadError.reset();
    m_consumer.scheduleRender();
    std::optional<Json> group;
    std::optional<LoadFailure> failure;
    try {
        auto loading = m_container.read(customerCategoryRemoteDataSourceProvider)
                           ->getById(session->config.id, m_categoryId, *session->config.locationId);
        group = co_await loading;
    } catch (...) {
        // The failure is kept in a local, because the screen may be gone by now and its members
        // may be written only after the guard check below.
        failure = describeLoadFailure(std::current_exception(), QStringLiteral("CustomerCategoryFormScreen"));
    }
    if (!guard)
        co_return;
    m_loading = false;
    if (failure) {
        m_loadError = *failure;
    } else {
        m_name->setText(customerCategoryText(*group, "category_name"));
        m_description->setPlainText(customerCategoryText(*group, "description"));
        const QString parentKey = customerCategoryText(*group, "parent_id");
        // A group without a parent reads as empty and is stored as "0", the data of the root item,
        // so findData() in render() can match it.
        m_parentKey = parentKey.isEmpty() ? QStringLiteral("0") : parentKey;
        const QString marker = customerCategoryText(*group, "is_default");
        // A marker of "1" makes render() lock the name field.
        m_defaultMarker = marker.isEmpty() ? QStringLiteral("0") : marker;
    }
    m_consumer.scheduleRender();
}

// Pops when there is a page to return to and otherwise goes to the groups list. m_router is a
// QPointer, so it also reads as null once the router has been destroyed.
void CustomerCategoryFormScreen::goBack()
{
    if (!m_router)
        return;
    if (m_router->canPop())
        m_router->pop();
    else
        m_router->go(QStringLiteral("/customers/groups"));
}

void CustomerCategoryFormScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// Runs for provider changes as well as for state changes made here, so it has to be repeatable:
// the parent list is rebuilt from scratch each time, while the typed name and description are left
// alone.
void CustomerCategoryFormScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const QColor ink = catalogueInkOn(kCataloguePageBackground, colors);
    m_spinner->setColor(colors.primary);
    m_title->setText(t(isEdit() ? texts::editGroupTitle : texts::newGroupTitle));
    m_title->setFont(QtThemeStyle::font(theme.typo().titleLarge.withWeight(700)));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink)));
    m_parentCaption->setText(t(texts::parentGroup));
    m_nameCaption->setText(t(texts::groupName));
    m_descriptionCaption->setText(t(texts::description));

    // Every group of the store, whatever the groups screen searches for.
    const AsyncValue<CustomerCategoryListResult> groups = m_consumer.watch(customerCategoryPickListProvider);
    // Clearing and refilling moves the current index several times; with signals blocked none of
    // these steps is reported as a change.
    m_parent->blockSignals(true);
    m_parent->clear();
    // The root has to be the first item, because index 0 is the fallback when the stored key is
    // not found.
    m_parent->addItem(t(texts::rootGroup), QStringLiteral("0"));
    if (groups.hasValue()) {
        // The tree is also used while a reload is running, as long as an earlier value is held.
        // Each level adds three spaces, so a group at depth 2 is indented by six.
        for (const CustomerCategoryFlatRow& row : customerCategoryParentChoices(groups.value().tree, m_categoryId))
            m_parent->addItem(QString(row.depth * 3, QLatin1Char(' ')) + customerCategoryText(row.raw, "category_name"),
                              customerCategoryText(row.raw, "customer_category_id"));
    }
    // findData() gives -1 while the list is still loading and the root is the only item. The box
    // then shows the root but m_parentKey keeps its key, so the render after the load selects the
    // right row.
    const int shown = m_parent->findData(m_parentKey);
    m_parent->setCurrentIndex(shown >= 0 ? shown : 0);
    m_parent->blockSignals(false);
    // Only the name of a default group is locked; its parent and description can still be changed.
    m_name->setReadOnly(m_defaultMarker == QStringLiteral("1"));
    m_back->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("…") : t(texts::save));

    // The order decides which state wins: the group's own load, its failure, a failed list, then a
    // list on its first load. A list that already has a value keeps the form on screen during a
    // reload or after a failed one, so the user is not thrown out of it.
    if (m_loading)
        m_stack->setCurrentIndex(0);
    else if (m_loadError) {
        m_error->setFailure(*m_loadError, t(texts::couldNotLoadGroup));
        m_stack->setCurrentIndex(1);
    } else if (groups.hasError() && !groups.hasValue()) {
        // Without the store's groups no parent can be chosen: said, never an empty choice.
        m_error->setFailure(describeLoadFailure(groups.error(), QStringLiteral("CustomerCategoryFormScreen")),
                            t(texts::couldNotLoadGroup));
        m_stack->setCurrentIndex(1);
    } else if (groups.isLoading() && !groups.hasValue()) {
        m_stack->setCurrentIndex(0);
    } else {
        m_stack->setCurrentIndex(2);
    }
}

QCoro::Task<> CustomerCategoryFormScreen::save()
{
    QPointer<CustomerCategoryFormScreen> guard(this);
    // Enter in the name field also calls save(), so disabling the button is not enough. This check
    // allows one save at a time and refuses while the group is loading or could not be loaded.
    if (m_saving || m_loading || m_loadError)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        showMessage(t(texts::enterGroupName));
        co_return;
    }
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId) {
        showMessage(t(texts::couldNotSave));
        co_return;
    }
    // A copy, so the same ids serve the whole save even if the session changes during the waits
    // below.
    const AccountConfig config = session->config;
    // Uses the numeric account id in decimal when there is one, otherwise the config's own id.
    const QString accountId = config.accountId ? QString::number(*config.accountId) : config.id;
    // Set before the first wait, because this flag is what turns a second call away. render() is
    // called directly so the buttons are disabled before the coroutine suspends.
    m_saving = true;
    render();
    std::optional<QString> failure;
    try {
        // The save body is built from the store's group rows, so the list is awaited first. If
        // that throws, the catch below records the failure and nothing is sent.
        auto reading = m_container.readFuture(customerCategoryPickListProvider);
        const CustomerCategoryListResult groups = co_await reading;
        // The form may have closed while the groups loaded.
        if (!guard)
            co_return;
        // A key that is blank after trimming counts as the root and goes into the save as "0".
        const QString parentKey = m_parentKey.trimmed().isEmpty() ? QStringLiteral("0") : m_parentKey.trimmed();
        const QString description = m_description->toPlainText().trimmed();
        CustomerCategorySave save;
        // The id is filled in only when editing; the same isEdit() test picks update or create
        // below.
        if (isEdit())
            save.categoryId = m_categoryId;
        save.parentKey = parentKey;
        save.name = name;
        save.description = description;
        Json body = customerCategorySaveBody(save, groups.rows, *config.locationId, accountId);
        const auto source = m_container.read(customerCategoryRemoteDataSourceProvider);
        if (isEdit()) {
            auto updating = source->update(config.id, std::move(body), m_categoryId, *config.locationId);
            co_await updating;
        } else {
            auto creating = source->create(config.id, std::move(body), *config.locationId);
            co_await creating;
        }
    } catch (...) {
        // Catching here lets both outcomes reach the reset of m_saving; an escaping exception
        // would leave the form locked.
        failure = describeActionFailure(std::current_exception(), QStringLiteral("CustomerCategoryFormScreen"));
    }
    if (!guard)
        co_return;
    m_saving = false;
    // After a failure the screen stays open with the user's input and is unlocked for another try.
    if (failure) {
        showMessage(t(texts::couldNotSave) + QStringLiteral(": ") + *failure);
        render();
        co_return;
    }
    // The groups list is marked stale so that it is read again with this change. goBack() comes
    // last because it may remove this screen, while the message is shown on the top-level window.
    m_container.invalidate(customerCategoryListProvider);
    showMessage(t(texts::groupSaved));
    render();
    goBack();
}

}  // namespace brix
