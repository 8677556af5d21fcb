/*
 * Lets the user search customers, pick one or create one, and hands the pick to an awaiting
 * caller. tablePosCustomerDirectory ties the search and the creation form to the container's
 * session, and the dialog knows just these two functions. The constructor, the typing timer,
 * Enter, Retry and a saved creation start runSearch, which shows the progress page, then fills
 * m_rows and the list or shows a message. m_rows and the list model keep the same order, so a list
 * index is enough for chooseRow. That stores the choice and accepts, after which
 * showTablePosCustomerPicker reads it and schedules deletion.
 */
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"

#include "features/pos/presentation/pos_failure_words.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/checkout/checkout_search_dialogs.h"
#include "sales/providers/repository_providers.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "platform/async/detach.h"
#include "platform/time/timer_factory.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kPickerTitle{"Chọn khách hàng", "Select customer"};
constexpr TextPair kPickerSearchHint{"Tìm kiếm", "Search"};
constexpr TextPair kPickerAdd{"Thêm khách hàng", "Add customer"};
constexpr TextPair kPickerBack{"Quay lại", "Back"};
constexpr TextPair kPickerEmpty{"Không có khách hàng", "No customers"};
// Ends in a colon and a space because runSearch appends the error text directly to it.
constexpr TextPair kPickerFailed{"Không tải được danh sách khách hàng: ", "Could not load the customers: "};
constexpr TextPair kPickerRetry{"Thử lại", "Retry"};
constexpr TextPair kPickerSelected{"Đang chọn", "Selected"};
constexpr TextPair kPickerWalkIn{"Khách lẻ", "Walk-in customer"};
constexpr std::chrono::milliseconds kPickerDebounce{350};

// The values are indexes into m_body, so they must match the order in which the constructor adds
// the progress, list and message pages.
enum PickerPage { kPickerProgressPage = 0, kPickerListPage = 1, kPickerMessagePage = 2 };

// A missing code, phone or email becomes an empty string, which showRows leaves out of the detail
// line.
CustomerDirectoryRow pickerRowFromCustomer(const Customer& customer)
{
    CustomerDirectoryRow row;
    row.customerId = customer.id;
    row.fullName = customer.name;
    row.customerCode = customer.code.value_or(QString());
    row.phone = customer.phone.value_or(QString());
    row.email = customer.email.value_or(QString());
    return row;
}

// The shop's words for a failed search; its internals go to the log.
QString pickerErrorText(std::exception_ptr error)
{
    return posFailureWords(error, QStringLiteral("CustomerPickerDialog"));
}

// The directory is the back office's: a failed search must show as a failure, never as
// an empty list read from elsewhere.
QCoro::Task<QList<CustomerDirectoryRow>> pickerSearchKeeping(std::shared_ptr<CustomerRemoteDataSource> source,
                                                             QString accountKey, qint64 locationId, QString text)
{
    // The source is a by-value shared_ptr, so the coroutine frame keeps it alive until the answer
    // arrives, even if the provider lets go of it meanwhile. An exception from the search passes
    // through the await to the caller; nothing is caught here.
    auto searching = source->searchByNameAndPhone(std::move(accountKey), locationId, std::move(text));
    const QList<CustomerDto> customers = co_await searching;
    QList<CustomerDirectoryRow> rows;
    rows.reserve(customers.size());
    for (const CustomerDto& customer : customers)
        rows.append(pickerRowFromCustomer(customer.toDomain()));
    co_return rows;
}

// The form is taken by value so that the function object and its captures live in this frame while
// the form is open. The container is a bare pointer and must outlive the wait. Leaving without an
// answer counts as not saved.
QCoro::Task<bool> pickerOpenCreateForm(PosCustomerCreateForm form, ProviderContainer* container, QWidget* host)
{
    auto opening = form(host, *container);
    const std::optional<bool> saved = co_await opening;
    co_return saved.value_or(false);
}

}  // namespace

// The returned functions keep a pointer to the container, so it must outlive the directory and the
// searches started from it.
TablePosCustomerDirectory tablePosCustomerDirectory(ProviderContainer& container)
{
    ProviderContainer* c = &container;
    const auto ids = [c]() -> std::pair<QString, qint64> {
        const auto session = c->read(sessionManagerProvider)->currentSession();
        // The session is read again for each search, so a change of store takes effect at the next
        // one. With no session, an empty account id or no location, the search throws before it
        // asks the data source.
        if (!session || session->config.id.isEmpty() || !session->config.locationId)
            throw ValidationException(QStringLiteral("No store is chosen"));
        return {session->config.id, *session->config.locationId};
    };
    TablePosCustomerDirectory directory;
    // This lambda is not a coroutine: it hands its values over to pickerSearchKeeping and returns
    // that task, so its captures need not outlive the call. The exception from ids() therefore
    // leaves the call itself, not the await, which is why runSearch has the call inside its try
    // block as well.
    directory.search = [c, ids](QString text) -> QCoro::Task<QList<CustomerDirectoryRow>> {
        const auto [accountKey, locationId] = ids();
        return pickerSearchKeeping(c->read(customerRemoteDataSourceProvider), accountKey, locationId, std::move(text));
    };
    // An unregistered form is an empty function and tests false. openCreateForm then stays empty
    // too, and the constructor hides the add button.
    if (PosCustomerCreateForm form = c->read(posCustomerCreateFormProvider))
        directory.openCreateForm = [c, form](QWidget* host) { return pickerOpenCreateForm(form, c, host); };
    return directory;
}

const Provider<PosCustomerCreateForm> posCustomerCreateFormProvider{
    QStringLiteral("posCustomerCreateFormProvider"), [](Ref&) { return PosCustomerCreateForm(); }};

// ---------------------------------------------------------------- picker

TablePosCustomerPickerDialog::TablePosCustomerPickerDialog(std::optional<PosCustomer> selectedCustomer,
                                                           TablePosCustomerDirectory directory, TimerFactory* timers,
                                                           QWidget* parent)
    : SellingDialogFrame(parent),
      m_selected(std::move(selectedCustomer)),
      m_directory(std::move(directory)),
      m_timers(timers ? timers : &QtTimerFactory::instance())
{
    setObjectName(QStringLiteral("tablePosCustomerPickerDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QString title = AppLocalizations::of().text(kPickerTitle);
    setWindowTitle(title);
    setModal(true);
    const QSize host = sellingDialogHostSize(parent);
    // Leaves 32 pixels beside the card up to the cap: a host 1000 wide gives 968, one 1400 wide
    // gives 1180. The height works alike: a host 900 high would give 810 and is cut to 720.
    setCardWidth(std::min(host.width() - 32, 1180));
    setCardFixedHeight(std::min(int(host.height() * 0.9), 720));
    setCardLook(c.scaffoldBackground, 12);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* back = new QPushButton(this);
    back->setObjectName(QStringLiteral("customerPickerBack"));
    back->setProperty("variant", QStringLiteral("text"));
    back->setIcon(GlyphIcon::icon(Glyph::arrowBack, c.textPrimary, 22));
    back->setIconSize(QSize(22, 22));
    back->setFixedSize(40, 40);
    back->setToolTip(AppLocalizations::of().text(kPickerBack));
    // Buttons inside a QDialog are auto-default, so Enter could press one of them. It is turned
    // off for each button here because Enter means search or choose in this dialog.
    back->setAutoDefault(false);
    // Rejecting leaves m_chosen unset, so the caller receives no customer.
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("customerPickerTitle"));
    titleLabel->setWordWrap(true);
    applyTextStyle(titleLabel, theme.typo().titleLarge.withWeight(700).withColor(c.textPrimary));
    auto* add = new QPushButton(AppLocalizations::of().text(kPickerAdd), this);
    add->setObjectName(QStringLiteral("customerPickerAdd"));
    add->setProperty("variant", QStringLiteral("primary"));
    add->setIcon(GlyphIcon::icon(Glyph::people, c.onPrimary, 18));
    add->setMinimumHeight(40);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this,
            [this] { async::detach(openCreate(), QStringLiteral("TablePosCustomerPickerDialog: create")); });
    add->setVisible(static_cast<bool>(m_directory.openCreateForm));
    if (host.width() < 600) {
        // Narrow windows: the add button keeps its icon, its text moves to the tooltip.
        add->setToolTip(add->text());
        // Cleared only after the tooltip has copied the text.
        add->setText(QString());
        add->setFixedWidth(44);
    }
    header->addWidget(back);
    header->addWidget(titleLabel, 1);
    header->addWidget(add);
    column->addLayout(header);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("customerPickerSearch"));
    m_search->setPlaceholderText(AppLocalizations::of().text(kPickerSearchHint));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(42);
    m_search->addAction(GlyphIcon::icon(Glyph::search, c.textSecondary, 18), QLineEdit::LeadingPosition);
    // The filter sees Down and Enter before the line edit does; see eventFilter.
    m_search->installEventFilter(this);
    column->addWidget(m_search);

    m_body = new QStackedWidget(this);
    auto* progressPage = new QWidget(m_body);
    auto* progressLayout = new QVBoxLayout(progressPage);
    auto* ring = new ProgressRing(32, 3, progressPage);
    ring->setObjectName(QStringLiteral("customerPickerProgress"));
    ring->setColor(c.primary);
    progressLayout->addStretch(1);
    progressLayout->addWidget(ring, 0, Qt::AlignHCenter);
    progressLayout->addStretch(1);
    m_body->addWidget(progressPage);

    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("customerPickerList"));
    m_model = new CheckoutSearchRowsModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CheckoutSearchRowDelegate(m_list));
    // The view may measure one row and reuse its size, so the delegate has to give the rows equal
    // heights.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("QListView { background: %1; border: 1px solid %2; border-radius: 10px; }")
                              .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.borderVariant)));
    m_list->installEventFilter(this);
    // A tap arrives as clicked, and the platform's own activation gesture, such as a double click,
    // as activated. Both lead to the same choice.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    m_body->addWidget(m_list);

    auto* messagePage = new QWidget(m_body);
    auto* messageLayout = new QVBoxLayout(messagePage);
    m_message = new QLabel(messagePage);
    m_message->setObjectName(QStringLiteral("customerPickerMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    applyTextStyle(m_message, theme.typo().bodyLarge.withColor(c.textSecondary));
    m_retry = new QPushButton(AppLocalizations::of().text(kPickerRetry), messagePage);
    m_retry->setObjectName(QStringLiteral("customerPickerRetry"));
    m_retry->setProperty("variant", QStringLiteral("primary"));
    m_retry->setAutoDefault(false);
    connect(m_retry, &QPushButton::clicked, this, &TablePosCustomerPickerDialog::refresh);
    messageLayout->addStretch(1);
    messageLayout->addWidget(m_message);
    messageLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    messageLayout->addStretch(1);
    m_body->addWidget(messagePage);
    column->addWidget(m_body, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this] {
        QPointer<TablePosCustomerPickerDialog> guard(this);
        // The text is read when the timer fires, not when it is set, so the search uses what the
        // field holds by then. Typing a space after "an" trims back to "an", equals m_searchText
        // and starts no second search.
        m_debounce = m_timers->singleShot(kPickerDebounce, [guard] {
            // The timer can fire after the dialog is gone, or after it has closed and only waits
            // for its deletion.
            if (!guard || !guard->isVisible())
                return;
            const QString text = guard->m_search->text().trimmed();
            if (text == guard->m_searchText)
                return;
            async::detach(guard->runSearch(text), QStringLiteral("TablePosCustomerPickerDialog: search"));
        });
    });
    setTabOrder(m_search, m_list);
    setTabOrder(m_list, add);
    setTabOrder(add, back);
    m_search->setFocus();
    // Comes after the widgets are built, because runSearch switches m_body and later fills the
    // model and the message. The empty text asks for the whole directory.
    async::detach(runSearch(QString()), QStringLiteral("TablePosCustomerPickerDialog: first search"));
}

// Defined here because the header only declares Timer, and destroying the unique_ptr needs the
// complete type.
TablePosCustomerPickerDialog::~TablePosCustomerPickerDialog() = default;

// Skips the comparison with m_searchText that the timer and Enter make: Retry and a saved creation
// must repeat a search for unchanged text.
void TablePosCustomerPickerDialog::refresh()
{
    async::detach(runSearch(m_search->text().trimmed()), QStringLiteral("TablePosCustomerPickerDialog: refresh"));
}

QCoro::Task<> TablePosCustomerPickerDialog::runSearch(QString text)
{
    QPointer<TablePosCustomerPickerDialog> guard(this);
    // Searches may overlap, and the answers can come back in another order. If "an" is still
    // running when "anh" starts, the ticket for "an" is no longer current and its late answer is
    // dropped.
    const auto ticket = m_searches.take();
    // Set before the wait, so the timer and Enter compare with the search under way and do not
    // start it twice.
    m_searchText = text;
    m_body->setCurrentIndex(kPickerProgressPage);
    QList<CustomerDirectoryRow> rows;
    // The error is kept as text and shown after the block, so that a failure passes the same check
    // below as a result does.
    std::optional<QString> failure;
    try {
        auto searching = m_directory.search(text);
        rows = co_await searching;
    } catch (...) {
        failure = pickerErrorText(std::current_exception());
    }
    // The guard comes first because the lines below use members. An outdated answer leaves the
    // page alone, since it now belongs to the newer search.
    if (!guard || !ticket.isCurrent())
        co_return;
    if (failure) {
        // A failure is no empty directory: offering to create the customer here would
        // make a duplicate of one who exists.
        m_rows.clear();
        // With the model empty, Down and Enter in the search field find no rows and cannot move
        // the focus to the hidden list.
        m_model->setRows({});
        m_message->setText(AppLocalizations::of().text(kPickerFailed) + *failure);
        m_retry->show();
        m_body->setCurrentIndex(kPickerMessagePage);
        co_return;
    }
    m_rows = rows;
    showRows();
}

void TablePosCustomerPickerDialog::showRows()
{
    QList<CheckoutSearchRow> shown;
    shown.reserve(m_rows.size());
    int selectedRow = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const CustomerDirectoryRow& row = m_rows.at(i);
        QStringList details;
        // Empty parts are skipped so that no stray separator appears: a phone and an email without
        // a code give "phone • email".
        for (const QString& part : {row.phone, row.customerCode, row.email}) {
            if (!part.isEmpty())
                details << part;
        }
        // The test for an empty id keeps a selected customer without an id from matching a row
        // that has none either.
        const bool selected = m_selected && !m_selected->customerId.isEmpty() && m_selected->customerId == row.customerId;
        if (selected)
            selectedRow = i;
        const QString name = row.displayName(AppLocalizations::of().text(kPickerWalkIn));
        // The last value is the initial in upper case, "A" for "an"; left(1) of an empty name is
        // simply empty.
        shown.append({name, details.join(QStringLiteral(" • ")), QString(),
                      selected ? AppLocalizations::of().text(kPickerSelected) : QString(), name.left(1).toUpper()});
    }
    m_model->setRows(shown);
    if (m_rows.isEmpty()) {
        m_message->setText(AppLocalizations::of().text(kPickerEmpty));
        // Hidden explicitly, because an earlier failed search may have left the button showing.
        // This search succeeded, so there is nothing to retry.
        m_retry->hide();
        m_body->setCurrentIndex(kPickerMessagePage);
        return;
    }
    m_body->setCurrentIndex(kPickerListPage);
    // Done after setRows, so that the index refers to the new rows.
    if (selectedRow >= 0)
        m_list->setCurrentIndex(m_model->index(selectedRow));
}

void TablePosCustomerPickerDialog::chooseRow(int row)
{
    // Enter in a list without a current row arrives here as -1, the row of an invalid index, and
    // does nothing.
    if (row < 0 || row >= m_rows.size())
        return;
    // Stored before accept(), since accepting lets the waiting caller go on and read chosen().
    m_chosen = posCustomerFromDirectoryRow(m_rows.at(row));
    accept();
}

QCoro::Task<> TablePosCustomerPickerDialog::openCreate()
{
    QPointer<TablePosCustomerPickerDialog> guard(this);
    if (!m_directory.openCreateForm)
        co_return;
    auto opening = m_directory.openCreateForm(this);
    const bool saved = co_await opening;
    // The dialog may be destroyed while the form is open, so the guard is tested before any member
    // is used again.
    if (!guard || !saved)
        co_return;
    // Uses the text still in the search field, so the new customer shows up only if that text
    // matches.
    refresh();
}

bool TablePosCustomerPickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_search && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            m_list->setFocus();
            // A current row, such as the one showRows set for the selected customer, is kept;
            // otherwise the first row becomes current.
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0));
            return true;
        }
        if (watched == m_search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Enter searches at once, or moves to the list that shows the text's results.
            const QString text = m_search->text().trimmed();
            // Enter takes over from the pending delayed search. The pointer is null until the text
            // has changed once.
            if (m_debounce)
                m_debounce->cancel();
            if (text != m_searchText) {
                async::detach(runSearch(text), QStringLiteral("TablePosCustomerPickerDialog: search"));
            } else if (m_model->rowCount() > 0) {
                m_list->setFocus();
                if (!m_list->currentIndex().isValid())
                    m_list->setCurrentIndex(m_model->index(0));
            }
            return true;
        }
        // Consuming the key keeps the view from also emitting activated, which would choose the
        // row a second time.
        if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            chooseRow(m_list->currentIndex().row());
            return true;
        }
    }
    return SellingDialogFrame::eventFilter(watched, event);
}

QCoro::Task<std::optional<PosCustomer>> showTablePosCustomerPicker(QWidget* parent,
                                                                   std::optional<PosCustomer> selectedCustomer,
                                                                   TablePosCustomerDirectory directory,
                                                                   TimerFactory* timers)
{
    // The parent may destroy the dialog during the wait; the QPointer then turns null and the
    // result is no customer.
    QPointer<TablePosCustomerPickerDialog> dialog =
        new TablePosCustomerPickerDialog(std::move(selectedCustomer), std::move(directory), timers, parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<PosCustomer> chosen;
    if (dialog) {
        if (accepted)
            chosen = dialog->chosen();
        // The choice is copied out first. Deletion waits for the event loop, because this code may
        // be resumed from within one of the dialog's own signals.
        dialog->deleteLater();
    }
    co_return chosen;
}

}  // namespace brix
