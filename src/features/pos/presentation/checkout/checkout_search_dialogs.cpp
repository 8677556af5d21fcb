/*
 * Draws and drives the checkout's two search dialogs, one for products and one for customers,
 * which share a frame, a list model and a row painter. A change of the field's text starts a
 * search through the repository; the search object reports back, and its results are turned into
 * plain rows that the frame shows as a progress ring, a message or a list. Rows keep the order of
 * the results, so the row number picked in the list also finds the product or customer itself. A
 * choice first hands that item to the callback and then accepts the dialog, which is how the
 * awaiting pick call gets its answer. Each dialog's constructor must create its search object
 * before it runs the first, empty search.
 */
#include "features/pos/presentation/checkout/checkout_search_dialogs.h"

#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/checkout/checkout_dialogs.h"
#include "features/pos/presentation/checkout/checkout_icons.h"
#include "features/pos/presentation/checkout/checkout_style.h"
#include "features/pos/presentation/checkout/checkout_texts.h"
#include "features/pos/presentation/pos_failure_words.h"
#include "sales/providers/repository_providers.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <algorithm>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brix {

namespace texts = checkout_texts;

namespace {

// The first of the texts that is present and not empty, else "".
QString checkoutFirstPresent(std::initializer_list<std::optional<QString>> values)
{
    // An absent value and an empty one are passed over alike: a product with code "" and sku "A7"
    // gives "A7", whatever its barcode is.
    for (const std::optional<QString>& value : values) {
        if (value && !value->isEmpty())
            return *value;
    }
    return {};
}

// The repository stays alive in the search's frame, also when the dialog closes first.
QCoro::Task<QList<Product>> searchProductsKeeping(std::shared_ptr<ProductRepository> repository, QString accountId,
                                                  qint64 locationId, QString text)
{
    // The account id and the text are this frame's own copies, so they can be moved on; the task
    // is kept in a local that lives until the await ends.
    auto searching = repository->searchProducts(std::move(accountId), locationId, std::move(text));
    co_return co_await searching;
}

// Takes the repository by value for the same reason as the product search above: the coroutine
// frame then holds a share of it until the result is in.
QCoro::Task<QList<Customer>> searchCustomersKeeping(std::shared_ptr<CustomerRepository> repository, QString accountId,
                                                    qint64 locationId, QString text)
{
    auto searching = repository->searchByNameAndPhone(std::move(accountId), locationId, std::move(text));
    co_return co_await searching;
}

// Row height in pixels. The painter takes 8 off at the top and bottom, which leaves 44 for the
// content, so the avatar of 36 fits with room to spare.
constexpr int kCheckoutRowHeight = 60;
constexpr int kCheckoutAvatar = 36;

}  // namespace

// --- Rows ----------------------------------------------------------------------------------

void CheckoutSearchRowsModel::setRows(QList<CheckoutSearchRow> rows)
{
    // A reset makes attached views drop their current index and selection, so whoever sets rows
    // has to select one again, as showState does.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CheckoutSearchRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows. Answering with the count for a valid parent
    // would make each row claim children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CheckoutSearchRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CheckoutSearchRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.title;
    case SubtitleRole: return row.subtitle;
    case TrailingRole: return row.trailing;
    case ChipRole: return row.chip;
    // An invalid variant means no avatar at all. A present but empty letter is still a valid
    // variant, so the painter draws the circle and leaves it blank.
    case AvatarRole: return row.avatar ? QVariant(*row.avatar) : QVariant();
    default: return {};
    }
}

void CheckoutSearchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const AppColors colors = checkoutColors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect area = option.rect;
    // Selection outweighs hover and focus: a selected row is tinted at 0.12 also under the mouse,
    // a row that is merely hovered or focused at 0.06.
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        const double opacity = (option.state & QStyle::State_Selected) ? 0.12 : 0.06;
        painter->fillRect(area, withOpacity(colors.primary, opacity));
    }
    painter->setPen(colors.borderVariant);
    painter->drawLine(area.bottomLeft() + QPoint(16, 0), area.bottomRight() - QPoint(16, 0));

    // From here on content is the space still free. The avatar cuts it from the left, the price or
    // chip from the right, and the title and subtitle get what remains, so this order of drawing
    // matters.
    QRect content = area.adjusted(16, 8, -16, -8);
    const QVariant avatar = index.data(CheckoutSearchRowsModel::AvatarRole);
    if (avatar.isValid()) {
        // Centred on the row's height: in a row from y 0 to 59 the content's centre is 29, so the
        // circle starts at 11 and ends at 46.
        const QRect circle(content.left(), content.center().y() - kCheckoutAvatar / 2, kCheckoutAvatar, kCheckoutAvatar);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.primaryContainer);
        painter->drawEllipse(circle);
        QFont font = QtThemeStyle::font(checkoutText(15, 600), option.font);
        painter->setFont(font);
        painter->setPen(colors.onPrimaryContainer);
        painter->drawText(circle, Qt::AlignCenter, avatar.toString());
        // Leaves a gap of 12 after the circle. With content starting at x 16 the circle's last
        // pixel is 51, so the text starts at 63.
        content.setLeft(circle.right() + 12);
    }

    const QString trailing = index.data(CheckoutSearchRowsModel::TrailingRole).toString();
    const QString chip = index.data(CheckoutSearchRowsModel::ChipRole).toString();
    // The trailing text and the chip share the right edge, so a row that carries both shows only
    // the trailing text.
    if (!trailing.isEmpty()) {
        QFont font = QtThemeStyle::font(checkoutText(14, 600), option.font);
        painter->setFont(font);
        painter->setPen(colors.textPrimary);
        const int width = QFontMetrics(font).horizontalAdvance(trailing);
        painter->drawText(QRect(content.right() - width, content.top(), width, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, trailing);
        // Takes the text's width and a gap of 12 off the free space, so that a long title is
        // elided before it runs into the price.
        content.setRight(content.right() - width - 12);
    } else if (!chip.isEmpty()) {
        QFont font = QtThemeStyle::font(checkoutText(12, 500), option.font);
        // The 20 is padding, 10 on each side of the text: a tier 40 pixels wide gets a pill of 60.
        // The corner radius of 12 is half the height of 24, which makes the ends fully round.
        const int width = QFontMetrics(font).horizontalAdvance(chip) + 20;
        const QRect pill(content.right() - width, content.center().y() - 12, width, 24);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.secondaryContainer);
        painter->drawRoundedRect(pill, 12, 12);
        painter->setFont(font);
        painter->setPen(colors.onSecondaryContainer);
        painter->drawText(pill, Qt::AlignCenter, chip);
        content.setRight(pill.left() - 12);
    }

    QFont titleFont = QtThemeStyle::font(checkoutText(14, 500), option.font);
    QFont subtitleFont = QtThemeStyle::font(checkoutText(12), option.font);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const QString subtitle = index.data(CheckoutSearchRowsModel::SubtitleRole).toString();
    // Title and subtitle are centred as one block with 2 pixels between them. With line heights of
    // 17 and 15 the block is 34 high and starts 17 above the centre; without a subtitle the title
    // alone is centred.
    const int height = titleMetrics.height() + (subtitle.isEmpty() ? 0 : 2 + subtitleMetrics.height());
    int y = content.center().y() - height / 2;
    painter->setFont(titleFont);
    painter->setPen(colors.textPrimary);
    painter->drawText(QRect(content.left(), y, content.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, content.width()));
    if (!subtitle.isEmpty()) {
        y += titleMetrics.height() + 2;
        painter->setFont(subtitleFont);
        painter->setPen(colors.textSecondary);
        painter->drawText(QRect(content.left(), y, content.width(), subtitleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          subtitleMetrics.elidedText(subtitle, Qt::ElideRight, content.width()));
    }
    painter->restore();
}

QSize CheckoutSearchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The same height for every row, whatever it contains. The list is set to uniform item sizes
    // and relies on this.
    return {option.rect.width(), kCheckoutRowHeight};
}

CheckoutSearchRow checkoutProductRow(const Product& product)
{
    // The subtitle is the first filled one of code, sku and barcode. The price goes to the
    // trailing place, so the chip stays empty, and a product has no avatar.
    return CheckoutSearchRow{product.name, checkoutFirstPresent({product.code, product.sku, product.barcode}),
                             checkoutMoney(product.price), {}, std::nullopt};
}

CheckoutSearchRow checkoutCustomerRow(const Customer& customer)
{
    // The avatar is set for every customer: "lan" gives "L", and an empty name gives an empty
    // letter, hence a blank circle that keeps the titles aligned. A missing loyalty tier becomes
    // "", which draws no chip.
    return CheckoutSearchRow{customer.name, checkoutFirstPresent({customer.phone, customer.email}), {},
                             customer.loyaltyTier.value_or(QString()),
                             customer.name.isEmpty() ? QString() : customer.name.left(1).toUpper()};
}

// --- The dialog frame ----------------------------------------------------------------------

CheckoutSearchDialogBase::CheckoutSearchDialogBase(const QString& name, const Texts& texts, QSize size,
                                                   QWidget* parent)
    : SellingDialogFrame(parent), m_texts(texts)
{
    const AppColors colors = checkoutColors();
    setObjectName(name);
    setWindowTitle(texts.hint);
    setModal(true);
    setCardLook(colors.surface, 12);
    // Keeps 32 pixels of the host free in each direction, yet never goes below 280. For a wanted
    // width of 600, a host 500 wide gives 468, one 250 wide gives 280 and one 1000 wide gives the
    // full 600.
    const QSize room = sellingDialogHostSize(parent) - QSize(32, 32);
    setCardWidth(std::min(size.width(), std::max(280, room.width())));
    setCardFixedHeight(std::min(size.height(), std::max(280, room.height())));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_field = new QLineEdit(this);
    m_field->setObjectName(name + QStringLiteral("Field"));
    m_field->setPlaceholderText(texts.hint);
    m_field->setMinimumHeight(44);
    m_field->addAction(checkoutIcon(CheckoutIcon::search, colors.textSecondary, 20), QLineEdit::LeadingPosition);
    // The field and the list both report their key presses to eventFilter, which lets the cashier
    // type, move down and choose without the mouse.
    m_field->installEventFilter(this);
    layout->addWidget(m_field);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(name + QStringLiteral("Body"));
    auto* progressPage = new QWidget(m_body);
    auto* progressLayout = new QVBoxLayout(progressPage);
    m_progress = new ProgressRing(32, 3, progressPage);
    m_progress->setObjectName(name + QStringLiteral("Progress"));
    m_progress->setColor(colors.primary);
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    m_message = checkoutLabel({}, name + QStringLiteral("Message"), checkoutText(14).withColor(colors.textSecondary),
                              m_body);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_model = new CheckoutSearchRowsModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(name + QStringLiteral("List"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CheckoutSearchRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    // The order of adding sets the page numbers that showState and eventFilter use: 0 progress, 1
    // message, 2 list.
    m_body->addWidget(progressPage);
    m_body->addWidget(m_message);
    m_body->addWidget(m_list);
    layout->addWidget(m_body, 1);

    // Only wired here, not called: searchFor is pure virtual and the derived part does not exist
    // yet during this constructor. The derived constructors start the first search themselves.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { searchFor(text); });
    m_field->setFocus();
}

void CheckoutSearchDialogBase::showState(bool searching, const QString& text, QList<CheckoutSearchRow> rows)
{
    // Read before the rows are moved into the model, since the moved-from list can't be asked
    // afterwards.
    const bool empty = rows.isEmpty();
    m_model->setRows(std::move(rows));
    if (searching) {
        m_body->setCurrentIndex(0);
    } else if (empty) {
        // Without results the text decides the message: an empty field asks the cashier to type, a
        // filled one says that nothing was found.
        m_message->setText(text.isEmpty() ? texts::tr(texts::typeToSearch) : m_texts.noResults);
        m_body->setCurrentIndex(1);
    } else {
        m_body->setCurrentIndex(2);
        // Setting the rows cleared the current index. Making the first row current lets Enter in
        // the field choose the top result at once.
        m_list->setCurrentIndex(m_model->index(0));
    }
}

void CheckoutSearchDialogBase::showFailure(const std::exception_ptr& error)
{
    // By now the search has already reported its end, so the progress page is gone and the earlier
    // results, if there were any, are visible again behind the snack bar.
    SnackBar::show(this, posFailureSentence(texts::tr(texts::searchFailed), error, objectName()),
                   checkoutColors().error, checkoutColors().onError);
}

bool CheckoutSearchDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Down leaves the field only while the list page is showing; otherwise the key goes on to
        // the normal handling.
        if (watched == m_field && key->key() == Qt::Key_Down && m_body->currentIndex() == 2) {
            m_list->setFocus();
            return true;
        }
        // The page check keeps Enter from choosing while a search runs: the model then still holds
        // the rows of the previous text, hidden behind the progress ring.
        if (enter && m_body->currentIndex() == 2 && (watched == m_list || watched == m_field)) {
            const QModelIndex current = m_list->currentIndex();
            if (current.isValid())
                choose(current.row());
            return true;
        }
        if (enter && watched == m_field)
            return true;  // nothing to choose yet; the dialog stays open
    }
    return SellingDialogFrame::eventFilter(watched, event);
}

// --- Products ------------------------------------------------------------------------------

ProductSearchDialog::ProductSearchDialog(ProviderContainer& container, QString accountId, qint64 locationId,
                                         std::function<void(const Product&)> onProductSelected, QWidget* parent)
    : CheckoutSearchDialogBase(QStringLiteral("productSearchDialog"),
                               {texts::tr(texts::productSearchHint), texts::tr(texts::noProducts)}, QSize(600, 600), parent),
      m_onProductSelected(std::move(onProductSelected))
{
    auto repository = container.read(productRepositoryProvider);
    // The callbacks reach back through m_search, which works because the search object calls them
    // only from within search, and that first runs after this assignment.
    m_search = std::make_unique<CheckoutSearch<Product>>(
        [repository, accountId, locationId](QString text) {
            return searchProductsKeeping(repository, accountId, locationId, std::move(text));
        },
        [this] {
            QList<CheckoutSearchRow> rows;
            for (const Product& product : m_search->results())
                rows.append(checkoutProductRow(product));
            showState(m_search->isSearching(), m_search->text(), std::move(rows));
        },
        [this](const std::exception_ptr& error) { showFailure(error); });
    // An empty text sends no request; it just reports an empty result, which brings up the message
    // asking the cashier to type.
    searchFor(QString());
}

void ProductSearchDialog::searchFor(const QString& text)
{
    // Nobody awaits this task. A failed fetch is caught inside search and comes back through
    // showFailure, and a search overtaken by a newer one ends without touching the results.
    async::detach(m_search->search(text), QStringLiteral("checkout: product search"));
}

void ProductSearchDialog::choose(int row)
{
    // Guards the index into the results; a row of -1, as an invalid model index gives, chooses
    // nothing and leaves the dialog open.
    if (row < 0 || row >= m_search->results().size())
        return;
    // A copy, so the callback's argument doesn't depend on the result list staying unchanged while
    // the callback runs.
    const Product product = m_search->results().at(row);
    if (m_onProductSelected)
        m_onProductSelected(product);
    accept();
}

QCoro::Task<std::optional<Product>> ProductSearchDialog::pick(ProviderContainer& container, QString accountId,
                                                              qint64 locationId, QWidget* parent)
{
    // Shared between this coroutine and the dialog's callback, so neither depends on the other's
    // lifetime. It stays empty when the dialog closes without a choice, and that is the answer
    // then.
    auto chosen = std::make_shared<std::optional<Product>>();
    auto* dialog = new ProductSearchDialog(container, std::move(accountId), locationId,
                                           [chosen](const Product& product) { *chosen = product; }, parent);
    auto running = runCheckoutDialog(dialog);
    co_await running;
    co_return *chosen;
}

// --- Customers -----------------------------------------------------------------------------

CustomerSearchDialog::CustomerSearchDialog(ProviderContainer& container, QString accountId, qint64 locationId,
                                           std::function<void(const Customer&)> onCustomerSelected, QWidget* parent)
    : CheckoutSearchDialogBase(QStringLiteral("customerSearchDialog"),
                               {texts::tr(texts::customerSearchHint), texts::tr(texts::noCustomers)}, QSize(500, 500), parent),
      m_onCustomerSelected(std::move(onCustomerSelected))
{
    auto repository = container.read(customerRepositoryProvider);
    m_search = std::make_unique<CheckoutSearch<Customer>>(
        [repository, accountId, locationId](QString text) {
            return searchCustomersKeeping(repository, accountId, locationId, std::move(text));
        },
        [this] {
            // Rebuilt in full on each report, in the order of the results, because choose uses the
            // row number as an index into them.
            QList<CheckoutSearchRow> rows;
            for (const Customer& customer : m_search->results())
                rows.append(checkoutCustomerRow(customer));
            showState(m_search->isSearching(), m_search->text(), std::move(rows));
        },
        [this](const std::exception_ptr& error) { showFailure(error); });
    searchFor(QString());
}

void CustomerSearchDialog::searchFor(const QString& text)
{
    async::detach(m_search->search(text), QStringLiteral("checkout: customer search"));
}

void CustomerSearchDialog::choose(int row)
{
    if (row < 0 || row >= m_search->results().size())
        return;
    const Customer customer = m_search->results().at(row);
    if (m_onCustomerSelected)
        m_onCustomerSelected(customer);
    // Comes after the callback, so the chosen customer is already stored when the dialog ends and
    // pick reads it.
    accept();
}

QCoro::Task<std::optional<Customer>> CustomerSearchDialog::pick(ProviderContainer& container, QString accountId,
                                                                qint64 locationId, QWidget* parent)
{
    auto chosen = std::make_shared<std::optional<Customer>>();
    auto* dialog = new CustomerSearchDialog(container, std::move(accountId), locationId,
                                            [chosen](const Customer& customer) { *chosen = customer; }, parent);
    // Runs the dialog and suspends until it is over; only then is the holder read.
    auto running = runCheckoutDialog(dialog);
    co_await running;
    co_return *chosen;
}

}  // namespace brix
