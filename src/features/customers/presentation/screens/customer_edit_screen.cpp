/*
 * Shows a form for changing one customer and sends the result to the server. render() watches the
 * customer's raw record and picks one of three stacked pages: loading, failure or form. The first
 * record that arrives is copied into the fields once through seedFromRaw(), and is kept because
 * save() builds the request body from it together with the typed text. After a successful update
 * the stored offline copy is refreshed, the providers that show customer data are invalidated and
 * the screen is popped. The saving flag ties save() and render() together: it blocks a second save
 * and disables the buttons while the request runs.
 */
#include "features/customers/presentation/screens/customer_edit_screen.h"

#include "common_widgets/load_failure.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_providers.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/customers/presentation/customers_texts.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/providers/customer_history_providers.h"
#include "features/customers/presentation/shared/widgets/customer_form_page.h"
#include "features/customers/presentation/shared/widgets/customers_page_shell.h"
#include "sales/data/datasources/customer_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"

#include <QDebug>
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

// Brings the offline copy in line with an accepted edit by merging the sent body into the stored
// document and writing it back. It is best effort: a closed store or a customer that was never
// stored ends it quietly, so no new document is created here.
void refreshOfflineCustomer(OfflineModule& module, const QString& customerId, const Json& body)
{
    if (!module.isOpen())
        return;
    try {
        std::optional<OfflineDocument> document = module.documentStore()->get(QStringLiteral("customer"), customerId);
        if (!document)
            return;
        const Json data = customerOfflineCopyAfterEdit(document->data, body);
        // Starts from the whole stored document so that its fields other than data are written
        // back unchanged.
        OfflineDocument updated = *document;
        updated.data = data;
        module.documentStore()->upsert(updated);
        // The index is updated only when the module has a current account; the document itself has
        // been written either way.
        if (module.currentAccountId())
            module.indexStore()->indexDocument(data, QStringLiteral("customer"), customerId);
    } catch (const std::exception& error) {
        // A standard exception stops here, because the server has already taken the edit. If it
        // escaped, save() would report the whole save as failed.
        qDebug() << "CustomerEditScreen: offline copy not refreshed:" << error.what();
    }
}

// Builds all the widgets first and renders last, since render() uses the pages, captions and
// buttons without checking them for null.
CustomerEditScreen::CustomerEditScreen(ProviderContainer& container, Router* router, QString customerId,
                                       QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_customerId(std::move(customerId)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("customerEditScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#customerEditScreen { background: %1; }")
                      .arg(QtThemeStyle::css(kCataloguePageBackground)));
    const AppLocalizations& t = AppLocalizations::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Pages are chosen by index in render(), so the order of the addWidget calls matters: 0 is
    // loading, 1 is the failure view, 2 is the form.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("customerEditLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);

    m_message = new LoadFailureView(QStringLiteral("customerEditFailure"), m_stack);
    connect(m_message, &LoadFailureView::retryRequested, this,
            [this] { m_container.invalidate(customerDetailRawProvider(m_customerId)); });
    m_stack->addWidget(m_message);

    auto* formPage = new QWidget(m_stack);
    auto* formOuter = new QVBoxLayout(formPage);
    formOuter->setContentsMargins(0, 8, 0, 12);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 0, 12, 0);
    m_back = customerFormBackButton(QStringLiteral("customerEditBack"), t(texts::back), formPage);
    // Goes to the full customer list when there is nothing to pop, for example when this screen is
    // the first route. The router is checked because it may be gone by then.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_router && m_router->canPop())
            m_router->pop();
        else if (m_router)
            m_router->go(QStringLiteral("/customers/all"));
    });
    m_title = new QLabel(formPage);
    m_title->setObjectName(QStringLiteral("customerEditTitle"));
    header->addWidget(m_back);
    header->addWidget(m_title, 1);
    formOuter->addLayout(header);
    auto* scroll = new QScrollArea(formPage);
    scroll->setObjectName(QStringLiteral("customerEditScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 4, 20, 4);
    column->setSpacing(4);
    // Adds a caption without text above each input. render() fills the captions by position, so
    // the order of the field() calls must match its list of texts.
    const auto field = [&](QWidget* widget) {
        auto* caption = customerFormCaption(QString(), form);
        m_captions.append(caption);
        column->addWidget(caption);
        column->addWidget(widget);
        column->addSpacing(8);
    };
    m_name = customerFormLine(QStringLiteral("customerEditName"), form);
    field(m_name);
    m_phone = customerFormLine(QStringLiteral("customerEditPhone"), form);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    field(m_phone);
    m_code = customerFormLine(QStringLiteral("customerEditCode"), form);
    field(m_code);
    m_mobile = customerFormLine(QStringLiteral("customerEditMobile"), form);
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    field(m_mobile);
    m_email = customerFormLine(QStringLiteral("customerEditEmail"), form);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    field(m_email);
    m_address = customerFormArea(QStringLiteral("customerEditAddress"), 2, form);
    field(m_address);
    m_notes = customerFormArea(QStringLiteral("customerEditNotes"), 3, form);
    field(m_notes);
    m_save = new QPushButton(form);
    m_save->setObjectName(QStringLiteral("customerEditSave"));
    m_save->setProperty("variant", QStringLiteral("primary"));
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this,
            [this] { async::detach(save(), QStringLiteral("CustomerEditScreen: save")); });
    column->addSpacing(8);
    column->addWidget(m_save);
    column->addStretch(1);
    scroll->setWidget(wrapCustomersTapToDismissKeyboard(form));
    formOuter->addWidget(scroll, 1);
    m_stack->addWidget(formPage);
    // Return saves from the single-line inputs only; in the address and notes areas it has to stay
    // a line break.
    for (QLineEdit* edit : {m_name, m_phone, m_code, m_mobile, m_email})
        connect(edit, &QLineEdit::returnPressed, this,
                [this] { async::detach(save(), QStringLiteral("CustomerEditScreen: save")); });
    m_consumer.renderNow();
}

// Overwrites every input with the record's values. Setting m_raw also marks the form as seeded,
// which is what allows save() to run and stops later renders from seeding again.
void CustomerEditScreen::seedFromRaw(const Json& raw)
{
    m_raw = raw;
    const CustomerEditInput form = customerEditFormOf(raw);
    m_name->setText(form.name);
    m_code->setText(form.code);
    m_phone->setText(form.phone);
    m_mobile->setText(form.mobile);
    m_email->setText(form.email);
    m_address->setPlainText(form.address);
    m_notes->setPlainText(form.notes);
}

void CustomerEditScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    m_loading->setColor(colors.primary);
    m_title->setText(t(texts::editTitle));
    m_title->setFont(QtThemeStyle::font(theme.typo().titleLarge.withWeight(700)));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QtThemeStyle::css(catalogueInkOn(kCataloguePageBackground, colors))));
    // Same order as the field() calls in the constructor: name, phone, code, mobile, email,
    // address, notes. A field added there without a text here would make the loop read past the
    // end of this list.
    const QList<TextPair> captions{texts::customerName, texts::phone,   texts::customerCode, texts::secondaryMobile,
                                   texts::email,        texts::address, texts::notes};
    for (int i = 0; i < m_captions.size(); ++i)
        m_captions[i]->setText(t(captions[i]));
    m_back->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("…") : t(texts::save));

    const AsyncValue<std::optional<Json>> record = m_consumer.watch(customerDetailRawProvider(m_customerId));
    // Only a load without any earlier value shows the ring. During a reload that still holds a
    // value the form stays visible, and the same goes for a reload that fails.
    if (record.isLoading() && !record.hasValue() && !record.hasError()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (record.hasError() && !record.hasValue()) {
        m_message->setFailure(describeLoadFailure(record.error(), QStringLiteral("CustomerEditScreen")),
                              t(texts::couldNotLoadCustomer));
        m_stack->setCurrentIndex(1);
        return;
    }
    const std::optional<Json> customer = record.value();
    // The load succeeded but carried no record, which is shown as unreadable data.
    if (!customer) {
        m_message->setMessage(loadFailureMessage(LoadFailureKind::unreadable), t(texts::couldNotLoadCustomer));
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    // Seeding happens once per screen. m_seedQueued covers the time between queueing and running,
    // when m_raw is still empty and another render could queue a second copy. Later records leave
    // the inputs alone, so typed text survives a reload.
    if (!m_raw && !m_seedQueued) {
        // After this frame, once.
        m_seedQueued = true;
        QPointer<CustomerEditScreen> self(this);
        const Json raw = *customer;
        QTimer::singleShot(0, this, [self, raw] {
            if (!self || self->m_raw)
                return;
            self->seedFromRaw(raw);
            self->m_consumer.scheduleRender();
        });
    }
}

void CustomerEditScreen::showMessage(const QString& text)
{
    SnackBar::show(window(), text);
}

// Checks the input, sends the update, then reports the outcome. The screen can be destroyed while
// the request is running, so what is needed after the wait is held in locals and members are used
// again only once the guard has been checked.
QCoro::Task<> CustomerEditScreen::save()
{
    QPointer<CustomerEditScreen> guard(this);
    // The inputs stay enabled during a save, so Return can still call this; the flag turns that
    // second call away.
    if (!m_raw || m_saving)
        co_return;
    const AppLocalizations& t = AppLocalizations::of();
    CustomerEditInput input;
    input.name = m_name->text().trimmed();
    input.code = m_code->text().trimmed();
    input.phone = m_phone->text().trimmed();
    input.mobile = m_mobile->text().trimmed();
    input.email = m_email->text().trimmed();
    input.address = m_address->toPlainText().trimmed();
    input.notes = m_notes->toPlainText().trimmed();
    if (input.name.isEmpty()) {
        showMessage(t(texts::enterName));
        co_return;
    }
    if (input.code.isEmpty()) {
        showMessage(t(texts::enterCode));
        co_return;
    }
    if (input.phone.isEmpty()) {
        showMessage(t(texts::enterPhone));
        co_return;
    }
    // Compared after trimming, so phone "0901" and mobile " 0901 " count as the same, while "090
    // 1" would pass as different. An empty mobile is allowed.
    if (!input.mobile.isEmpty() && input.mobile == input.phone) {
        showMessage(t(texts::mobileSameAsPhone));
        co_return;
    }
    // The location is checked here because it is dereferenced for the request below.
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId) {
        showMessage(t(texts::couldNotSave));
        co_return;
    }
    m_saving = true;
    render();
    const Json body = customerEditPutBody(*m_raw, input, session->config);
    std::optional<QString> failure;
    // The saved customer goes to the offline copy even when the screen has closed meanwhile,
    // as long as the application (its container) is still there.
    ProviderContainer& container = m_container;
    // Taken before the wait, because afterwards the container reference may no longer be valid and
    // only this object can tell.
    const ContainerLiveness alive = container.liveness();
    const QString customerId = m_customerId;
    try {
        auto updating = container.read(customerRemoteDataSourceProvider)
                            ->updateCustomer(session->config.id, body, customerId, *session->config.locationId);
        co_await updating;
        if (alive)
            refreshOfflineCustomer(*container.read(offlineModuleProvider), customerId, body);
    } catch (...) {
        // The error is kept as text and shown further down, after the check that the screen still
        // exists.
        failure = describeActionFailure(std::current_exception(), QStringLiteral("CustomerEditScreen"));
    }
    if (!guard)
        co_return;
    m_saving = false;
    if (failure) {
        showMessage(t(texts::couldNotSave) + QStringLiteral(": ") + *failure);
        // Enables the buttons again; the inputs keep what was typed, so the user can retry.
        render();
        co_return;
    }
    // Makes the detail record, the invoice count and the directory search load again, so that they
    // do not go on showing values from before the edit.
    m_container.invalidate(customerDetailRawProvider(m_customerId));
    m_container.invalidate(customerInvoiceCountProvider(m_customerId));
    m_container.invalidate(customerDirectorySearchProvider);
    showMessage(t(texts::customerSaved));
    render();
    // Leaving comes last, as popping may lead to this screen being destroyed. With nothing to pop,
    // the form stays open.
    if (m_router && m_router->canPop())
        m_router->pop();
}

}  // namespace brix
