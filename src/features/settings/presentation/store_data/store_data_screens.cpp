/*
 * Builds the store data menu and the pages behind it, which show counts, the account's user name,
 * a hint and a delete button. The four page classes only pass a Content to StoreDataActionPage,
 * which owns a StoreDataActionController and serves as its StoreDataView. The controller's
 * changed() signal rebuilds the count rows and renders the rest; a click on the button runs its
 * action, which calls back into confirmDeletion() and showSnackBar(). render() sets texts and
 * colours on widgets that already exist, so the constructors build them before the first
 * renderNow().
 */
#include "features/settings/presentation/store_data/store_data_screens.h"

#include "common_widgets/load_failure_view.h"

#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/navigation/pop_or_go.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/store_data/store_data_texts.h"
#include "features/settings/presentation/widgets/account_page_header.h"
#include "features/settings/presentation/widgets/settings_catalog_page_scaffold.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "features/settings/presentation/widgets/settings_page_header.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace {

// The menu appends "/products" and the like to this route, and the action pages go back to it.
const QString kStoreDataRoute = QStringLiteral("/home/settings/store-data");

QScrollArea* storeDataScroll(const QString& name, QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    // The content takes the viewport's width, so with the horizontal bar off the word-wrapped
    // labels break within the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // Ownership of content passes to the scroll area, which is why the callers create it without a
    // parent.
    scroll->setWidget(content);
    return scroll;
}

// A label with its own padding and background (the sheet keeps the padding).
void styleStoreDataLabel(QLabel* label, const QColor& text, const QColor& background, const QString& padding)
{
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; padding: %3; }")
                             .arg(QtThemeStyle::css(text), QtThemeStyle::css(background), padding));
}

}  // namespace

StoreDataScreen::StoreDataScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : QWidget(parent), m_router(router), m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("storeDataScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new SettingsPageHeader(QStringLiteral("storeData"), this);
    // The router may be null, in which case the back button does nothing.
    connect(m_header, &SettingsPageHeader::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, QStringLiteral("/home/settings"));
    });
    layout->addWidget(m_header);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 12, 0, 24);
    listLayout->setSpacing(1);
    // The order matters: render() gives titles to the rows by index, so row 0 must be products and
    // row 3 the whole store.
    const QList<QPair<QString, QString>> entries{
        {QStringLiteral("storeDataEntry_products"), kStoreDataRoute + QStringLiteral("/products")},
        {QStringLiteral("storeDataEntry_customers"), kStoreDataRoute + QStringLiteral("/customers")},
        {QStringLiteral("storeDataEntry_transactions"), kStoreDataRoute + QStringLiteral("/transactions")},
        {QStringLiteral("storeDataEntry_all"), kStoreDataRoute + QStringLiteral("/all")},
    };
    for (const auto& named : entries) {
        const QString location = named.second;
        auto* entry = new SettingsLinkRow(list);
        entry->setObjectName(named.first);
        connect(entry, &SettingsLinkRow::clicked, this, [this, location] {
            async::detach(pushAccountPage(m_router, location), QStringLiteral("store data: open page"));
        });
        listLayout->addWidget(entry);
        m_entries.append(entry);
    }
    listLayout->addStretch(1);
    layout->addWidget(storeDataScroll(QStringLiteral("storeDataScroll"), list, this), 1);
    // Runs render() now that the header and the entries exist; until then the rows have no text.
    m_consumer.renderNow();
}

void StoreDataScreen::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    m_header->setTexts(t(store_data_texts::menuTitle), t(store_data_texts::back));
    // Matched to m_entries by index, so this array needs one title for each entry; index 2, for
    // example, belongs to the transactions page.
    const TextPair titles[] = {store_data_texts::products, store_data_texts::customers,
                               store_data_texts::transactions, store_data_texts::wholeStore};
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setText(t(titles[i]));
}

void StoreDataScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

namespace {
constexpr TextPair kStoreDataCountsFailed{"Không tải được số liệu cửa hàng", "Could not load the store's figures"};
}  // namespace

StoreDataActionPage::StoreDataActionPage(ProviderContainer& container, Router* router, Content content,
                                         QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_content(std::move(content)),
      m_controller(new StoreDataActionController(container, *this, m_content.kinds, m_content.action, this)),
      m_consumer(container, this, [this] { render(); })
{
    // m_controller is built from m_content, because the parameter content has already been moved
    // from. Members are initialised in the order of their declaration, so m_content has to be
    // declared ahead of m_controller.
    const QString prefix = m_content.prefix;
    setObjectName(prefix + QStringLiteral("Screen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new SettingsPageHeader(prefix, this);
    connect(m_header, &SettingsPageHeader::backClicked, this, [this] {
        if (m_router)
            popOrGo(*m_router, kStoreDataRoute);
    });
    layout->addWidget(m_header);

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 12, 0, 24);
    listLayout->setSpacing(0);
    m_counts = new QWidget(list);
    m_counts->setObjectName(prefix + QStringLiteral("Counts"));
    m_countsLayout = new QVBoxLayout(m_counts);
    m_countsLayout->setContentsMargins(0, 0, 0, 0);
    // Rows sit 1 px apart so that a line shows between them; the transaction layout closes the gap
    // and tells its rows apart by a band colour instead.
    m_countsLayout->setSpacing(m_content.transactionLayout ? 0 : 1);
    listLayout->addWidget(m_counts);
    m_countsFailure = new LoadFailureView(prefix + QStringLiteral("CountsFailure"), list);
    m_countsFailure->hide();
    // Retry takes the same path as the first load: loadCounts() clears the failure and emits
    // changed(), so this view hides while the requests run.
    connect(m_countsFailure, &LoadFailureView::retryRequested, this, [this] {
        async::detach(m_controller->loadCounts(), QStringLiteral("store data: counts"));
    });
    listLayout->addWidget(m_countsFailure);
    m_emailHeader = new QLabel(list);
    m_emailHeader->setObjectName(prefix + QStringLiteral("EmailHeader"));
    m_email = new QLabel(list);
    m_email->setObjectName(prefix + QStringLiteral("Email"));
    m_email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_hint = new QLabel(list);
    m_hint->setObjectName(prefix + QStringLiteral("Hint"));
    m_hint->setWordWrap(true);
    listLayout->addWidget(m_emailHeader);
    listLayout->addWidget(m_email);
    listLayout->addWidget(m_hint);
    auto* buttonBox = new QWidget(list);
    auto* buttonLayout = new QHBoxLayout(buttonBox);
    buttonLayout->setContentsMargins(16, 8, 16, 0);
    m_delete = new QPushButton(buttonBox);
    m_delete->setObjectName(prefix + QStringLiteral("DeleteButton"));
    m_delete->setProperty("variant", QStringLiteral("outline"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setMinimumHeight(48);
    // The button stays enabled during the action; runAction() itself ignores a click while one is
    // running.
    connect(m_delete, &QPushButton::clicked, this,
            [this] { async::detach(m_controller->runAction(), QStringLiteral("store data: delete")); });
    buttonLayout->addWidget(m_delete);
    listLayout->addWidget(buttonBox);
    listLayout->addStretch(1);
    layout->addWidget(storeDataScroll(prefix + QStringLiteral("Scroll"), list, this), 1);

    connect(m_controller, &StoreDataActionController::changed, this, [this] {
        rebuildCounts();
        m_consumer.renderNow();
    });
    // The count rows carry their colours in style sheets, so a theme change has to build them
    // again; render() restyles the rest.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        rebuildCounts();
        m_consumer.renderNow();
    });
    m_consumer.renderNow();
    // The counts are asked for after the first frame, every time the page is built.
    QPointer<StoreDataActionController> controller(m_controller);
    // With this as its context the call is dropped if the page goes first. loadCounts() emits
    // changed() straight away, so the widgets that rebuildCounts() fills must be in place by then.
    QTimer::singleShot(0, this, [controller] {
        if (controller)
            async::detach(controller->loadCounts(), QStringLiteral("store data: counts"));
    });
}

void StoreDataActionPage::rebuildCounts()
{
    // takeAt() hands over the item, and deleting that does not delete its widget, so both are
    // deleted here; it returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = m_countsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const SettingsColors colors = SettingsColors::current();
    const QFont font = QtThemeStyle::font(AppThemeData::current().typo().bodyLarge, this->font());
    const auto& rows = m_controller->rows();
    const std::optional<LoadFailure>& failure = m_controller->loadFailure();
    if (failure)
        m_countsFailure->setFailure(*failure, AppLocalizations::of()(kStoreDataCountsFailed));
    m_countsFailure->setVisible(failure.has_value());
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new QWidget(m_counts);
        // The index makes the name unique within the page, for example
        // "storeDataProductsCountRow_0". The style sheet below selects by it, so the labels inside
        // do not take the row's background rule.
        row->setObjectName(m_content.prefix + QStringLiteral("CountRow_%1").arg(i));
        row->setAttribute(Qt::WA_StyledBackground);
        // Banding applies to odd rows of the transaction layout: orders (0) get the card colour
        // and invoices (1) the band. On the other pages each row has the card colour.
        const QColor background = m_content.transactionLayout && i % 2 == 1 ? colors.band : colors.card;
        row->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(row->objectName(), QtThemeStyle::css(background)));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 14, 16, 14);
        auto* label = new QLabel(rows[i].label, row);
        label->setObjectName(m_content.prefix + QStringLiteral("CountLabel_%1").arg(i));
        label->setWordWrap(true);
        auto* count = new QLabel(QString::number(rows[i].count), row);
        count->setObjectName(m_content.prefix + QStringLiteral("CountValue_%1").arg(i));
        for (QLabel* text : {label, count}) {
            text->setFont(font);
            text->setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(colors.text)));
        }
        // The stretch gives the label the spare width, so the number stays at the right edge and a
        // long label wraps.
        rowLayout->addWidget(label, 1);
        rowLayout->addWidget(count, 0, Qt::AlignRight | Qt::AlignVCenter);
        m_countsLayout->addWidget(row);
    }
}

void StoreDataActionPage::render()
{
    const AppLocalizations& t = l10n(m_consumer);
    const SettingsColors colors = SettingsColors::current();
    const AppThemeData theme = AppThemeData::current();
    const QColor danger = theme.colors().error;
    m_header->setTexts(t(m_content.title), t(store_data_texts::back));
    const std::optional<AccountSession> session = m_consumer.watch(sessionManagerProvider)->currentSession();
    // Without a session the name is empty. The transaction layout puts a dash in place of an empty
    // or blank name, while the other pages show the name as it is.
    QString userName = session ? session->config.userName : QString();
    if (m_content.transactionLayout && userName.trimmed().isEmpty())
        userName = QStringLiteral("—");
    m_emailHeader->setText(t(store_data_texts::emailHeader));
    m_emailHeader->setFont(QtThemeStyle::font(theme.typo().labelMedium, font()));
    // The padding reads top, right, bottom, left: 20 px above the heading but 6 px below, which
    // sets it close to the name under it.
    styleStoreDataLabel(m_emailHeader, colors.textSecondary, Qt::transparent, QStringLiteral("20px 16px 6px 16px"));
    m_email->setText(userName);
    m_email->setFont(QtThemeStyle::font(theme.typo().bodyLarge, font()));
    styleStoreDataLabel(m_email, colors.text, colors.card, QStringLiteral("14px 16px"));
    m_hint->setText(t(m_content.hint));
    m_hint->setFont(QtThemeStyle::font(theme.typo().bodySmall, font()));
    styleStoreDataLabel(m_hint, colors.textSecondary, Qt::transparent, QStringLiteral("12px 16px 12px 16px"));
    m_delete->setText(t(m_content.button));
    // %1 is the error colour, used for text and border alike; %2 adds the bold weight and is left
    // empty for the transaction layout.
    m_delete->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; %2 }")
                                .arg(QtThemeStyle::css(danger),
                                     m_content.transactionLayout ? QString() : QStringLiteral("font-weight: 700;")));
}

void StoreDataActionPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), SettingsColors::current().page);
}

void StoreDataActionPage::showSnackBar(const QString& text)
{
    SnackBar::show(window(), text);
}

QCoro::Task<bool> StoreDataActionPage::confirmDeletion(const QString& title, const QString& text)
{
    SettingsConfirmDialog::Content content;
    content.title = title;
    content.text = text;
    content.cancel = AppLocalizations::of()(store_data_texts::cancel);
    content.confirm = AppLocalizations::of()(store_data_texts::confirmDelete);
    content.confirmColor = AppThemeData::current().colors().error;
    auto asking = SettingsConfirmDialog::ask(QStringLiteral("storeDataConfirmDialog"), content, this);
    // runAction() stays suspended until the dialog answers, and deletes only on true.
    const bool confirmed = co_await asking;
    co_return confirmed;
}

// The flags of StoreDataCountKinds go by position: products, customers, orders, invoices. Only the
// first is set here, so the page has at most one count row. The closing false turns the
// transaction layout off.
StoreDataProductsScreen::StoreDataProductsScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : StoreDataActionPage(container, router,
                          {QStringLiteral("storeDataProducts"), store_data_texts::products,
                           store_data_texts::productsHint, store_data_texts::deleteProducts,
                           StoreDataCountKinds{true, false, false, false}, StoreDataAction::deleteProducts, false},
                          parent)
{
}

// Only the second flag is set, so the page shows the customer count alone; once confirmed, its
// button asks the remote source to delete all customers of the store.
StoreDataCustomersScreen::StoreDataCustomersScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : StoreDataActionPage(container, router,
                          {QStringLiteral("storeDataCustomers"), store_data_texts::customers,
                           store_data_texts::customersHint, store_data_texts::deleteCustomers,
                           StoreDataCountKinds{false, true, false, false}, StoreDataAction::deleteCustomers, false},
                          parent)
{
}

// Orders and invoices are counted in that order, which gives rows 0 and 1 and so one of each
// banding colour. The button leads to no question: runAction() answers this action with a notice.
StoreDataTransactionsScreen::StoreDataTransactionsScreen(ProviderContainer& container, Router* router,
                                                         QWidget* parent)
    : StoreDataActionPage(container, router,
                          {QStringLiteral("storeDataTransactions"), store_data_texts::transactions,
                           store_data_texts::transactionsHint, store_data_texts::deleteTransactions,
                           StoreDataCountKinds{false, false, true, true}, StoreDataAction::deleteTransactions, true},
                          parent)
{
}

// Title and button share one text. With all four flags set the rows come as products 0, customers
// 1, orders 2 and invoices 3; a session lacking an id gives no rows. As on the transactions page,
// the button ends in a notice and deletes nothing.
StoreDataAllScreen::StoreDataAllScreen(ProviderContainer& container, Router* router, QWidget* parent)
    : StoreDataActionPage(container, router,
                          {QStringLiteral("storeDataAll"), store_data_texts::wholeStore,
                           store_data_texts::wholeStoreHint, store_data_texts::wholeStore,
                           StoreDataCountKinds{true, true, true, true}, StoreDataAction::deleteWholeStore, false},
                          parent)
{
}

}  // namespace brix
