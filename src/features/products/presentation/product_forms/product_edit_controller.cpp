/*
 * Holds the state and requests of the product edit form. It starts from the product row it was
 * given; loadExtraData() then brings the full product, toppings, menus and stored sizes, and
 * save() refuses to run until that has succeeded once. The row setters change only local state,
 * which save() turns into a sequence of requests. When a save fails after its first request, the
 * sizes are read again so that those already created are updated next time. The coroutines hold a
 * QPointer to the controller and check it before touching members again, since the form can be
 * closed while they wait.
 */
#include "features/products/presentation/product_forms/product_edit_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/constants/api_constants.h"
#include "core/exceptions/app_exception.h"
#include "core/network/repeated_key_answer.h"
#include "platform/async/off_the_loop.h"
#include "sales/data/datasources/product_bodies.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/product_forms/product_form_texts.h"
#include "features/products/presentation/providers/catalogue_data_source_providers.h"

#include <QPointer>
#include <QSet>

namespace brix {

namespace form_texts = product_form_texts;
using product_forms::SwitchItem;

namespace {

// The session values a load or save needs, copied once. All requests of one run then carry the
// same account and location, even if the session changes between two of them.
struct EditSession {
    QString accountKey;
    qint64 accountId = 0;
    qint64 locationId = 0;
    QString accountNo;
};

// Gives nothing when the session, its key, the account id or the location id is missing, so
// callers have one test to make before sending.
std::optional<EditSession> editSession(ProviderContainer& container)
{
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.accountId || !session->config.locationId)
        return std::nullopt;
    EditSession out{session->config.id, *session->config.accountId, *session->config.locationId, {}};
    const QString accountNo = session->config.accountNo.value_or(QString()).trimmed();
    // A blank account number falls back to the account id in digits: with the number "  " and the
    // id 42, accountNo becomes "42".
    out.accountNo = accountNo.isEmpty() ? QString::number(out.accountId) : accountNo;
    return out;
}

QString editorText(const TextPair& pair)
{
    return QString::fromUtf8(pair.vi);
}

// The enabled switches' ids, then the linked ids that no switch shows (kept as they were).
QStringList linksToSend(const QList<SwitchItem>& items, const QStringList& linked)
{
    // With switches A on and B off and the linked ids B and X, the result is A, X: B is shown and
    // was switched off, while X has no switch the user could have touched. Leaving X out would
    // remove its link, as the list sent stands for the product's links.
    QStringList ids = product_forms::enabledIds(items);
    // Sets, not walks: a back office's thousands of items and links would make this quadratic.
    QSet<QString> kept(ids.begin(), ids.end());
    QSet<QString> shown;
    for (const SwitchItem& item : items)
        shown.insert(item.id);
    for (const QString& id : linked) {
        // Testing kept as well stops an id that occurs twice among the links from being sent
        // twice.
        if (!shown.contains(id) && !kept.contains(id)) {
            ids << id;
            kept.insert(id);
        }
    }
    return ids;
}

}  // namespace

ProductEditController::ProductEditController(ProviderContainer& container, ProductFormHost& host, ProductDto product,
                                             std::shared_ptr<FileOpenDialog> files, QObject* parent)
    : ProductFormController(container, host, std::move(files), parent), m_product(std::move(product))
{
    // Fills the form from the given product alone, so there is something to show before
    // loadExtraData() has answered.
    restoreInitialValues();
}

ProductEditController::~ProductEditController() = default;

// Turns a stored picture address into one that can be shown, using the base address of the
// session's environment. Without a session the environment is an empty text. The result is for
// display; save() sends the stored address.
std::optional<QString> ProductEditController::currentLogoUrl(const std::optional<QString>& address) const
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    const QString env = session ? session->config.env.trimmed() : QString();
    return product_forms::logoUrl(address, ApiConstants::getBaseUrl(env).trimmed());
}

// Rebuilds the fields from the product, dropping extra sizes, switches and a picked picture. Both
// revisions grow because texts and rows are refilled. It emits nothing, so a caller other than the
// constructor must emit changed itself.
void ProductEditController::restoreInitialValues()
{
    m_name = m_product.name.value_or(QString()).trimmed();
    m_description = m_product.description.value_or(QString()).trimmed();
    ++m_textsRevision;
    m_extraRows.clear();
    m_primaryRow = product_size_rows::fallbackPrimaryRow(m_product, m_loadedProduct);
    ++m_rowsRevision;
    m_defaultProductUnitId = product_size_rows::defaultProductUnitIdFromProduct(m_product, m_loadedProduct);
    m_toppings.clear();
    m_menus.clear();
    m_avatarBytes.reset();
    m_avatarFileName.reset();
    m_logoUrl = currentLogoUrl(m_product.imageUrl);
}

// Reads everything the form needs, one request after another, into locals. Members are filled only
// when all answers are in, so a failure at any step leaves the form's earlier values and adds just
// the error text. Calling it again after a failure starts from the beginning and clears the error.
QCoro::Task<> ProductEditController::loadExtraData()
{
    QPointer<ProductEditController> self(this);
    const std::optional<EditSession> session = editSession(m_container);
    if (!session) {
        m_loadError = editorText(form_texts::sessionMissingForLoad);
        emit changed();
        co_return;
    }
    m_loadingExtra = true;
    m_loadError.reset();
    emit changed();
    const auto products = m_container.read(productRemoteDataSourceProvider);
    const auto toppingSource = m_container.read(toppingRemoteDataSourceProvider);
    const QString productId = m_product.id.value_or(QString()).trimmed();
    try {
        std::optional<ProductDto> loaded;
        if (!productId.isEmpty()) {
            auto reading = products->getProductById(session->accountKey, session->locationId, productId);
            loaded = co_await reading;
        }
        auto toppingsLoad = toppingSource->searchToppings(session->accountKey, session->accountId, session->locationId,
                                                          QString(), 1000);
        QList<ToppingListRow> toppingRows = co_await toppingsLoad;
        auto categoriesLoad = products->searchCatalogProductCategories(session->accountKey, session->accountId,
                                                                       session->locationId);
        QList<CatalogPickerItem> categories = co_await categoriesLoad;
        auto unitsLoad = products->getProductUnitProducts(session->accountKey, session->locationId, productId);
        const QList<Json> unitRows = co_await unitsLoad;
        auto toppingIdsLoad = products->readProductToppingIds(session->accountKey, session->locationId, productId);
        // The optional is kept as it came: no value means the links are unknown, an empty list
        // means there are none. save() depends on the difference.
        const std::optional<QStringList> toppingIds = co_await toppingIdsLoad;
        auto favouriteIdsLoad = products->readProductFavouriteIds(session->accountKey, session->locationId, productId);
        const std::optional<QStringList> favouriteIds = co_await favouriteIdsLoad;
        // One check after the last request is enough, as the steps between them use locals only. A
        // new step that reads a member after an await needs its own check.
        if (!self)
            co_return;
        // Toppings and menus are switched on by id: two sharing one would be linked as one.
        ensureKeysDistinct(toppingRows, [](const ToppingListRow& row) { return row.id; }, "topping");
        ensureKeysDistinct(categories, [](const CatalogPickerItem& item) { return item.id; }, "category");
        // A hostile back office's hundred thousand toppings, menus and sizes are read into
        // the form off the loop, and what they came in is freed there too.
        struct Read {
            QList<SwitchItem> toppings;
            QList<SwitchItem> menus;
            product_size_rows::SplitRows split;
            std::optional<QString> defaultUnitId;
        };
        // The three lists count together: 1500 toppings, 400 categories and 100 sizes make 2000
        // and go off the loop, one fewer is read in place.
        const bool large = toppingRows.size() + categories.size() + unitRows.size() >= 2000;
        // The closure owns its data: the two big lists are moved in and the product is copied, so
        // the work never touches the controller from another thread. The size rows are copied
        // because they are stored in m_unitProducts afterwards.
        auto reading = async::runOffTheLoopIf(
            large, [toppingRows = std::move(toppingRows), categories = std::move(categories), unitRows, toppingIds,
                    favouriteIds, product = m_product, loaded] {
                Read read;
                read.toppings.reserve(toppingRows.size());
                for (const ToppingListRow& row : toppingRows)
                    read.toppings.append(SwitchItem{row.id, row.name, false});
                read.toppings = product_forms::switchedOn(std::move(read.toppings), toppingIds.value_or(QStringList()));
                read.menus = product_forms::switchedOn(product_forms::menusFromCategories(categories),
                                                       favouriteIds.value_or(QStringList()));
                read.split = product_size_rows::splitPriceRows(unitRows, product, loaded);
                read.defaultUnitId = product_size_rows::resolveDefaultProductUnitIdFromUnits(unitRows, product, loaded);
                return read;
            });
        Read read = co_await reading;
        // Checked again, since the form can also be closed during this second wait.
        if (!self)
            co_return;

        // From here to the signal there is no await, so listeners see the product, switches, links
        // and rows change together.
        m_loadedProduct = loaded;
        const QString loadedName = loaded ? loaded->name.value_or(QString()).trimmed() : QString();
        // A blank name in the answer keeps the one from the list row, and the texts' revision then
        // stays as it is.
        if (!loadedName.isEmpty()) {
            m_name = loadedName;
            ++m_textsRevision;
        }
        // Unless the picture was changed meanwhile.
        if (!m_avatarRemoved && !m_avatarBytes)
            m_logoUrl = currentLogoUrl(loaded && loaded->imageUrl ? loaded->imageUrl : m_product.imageUrl);
        // When the size rows name no default unit, the id taken from the product at the start
        // remains.
        if (read.defaultUnitId && !read.defaultUnitId->trimmed().isEmpty())
            m_defaultProductUnitId = read.defaultUnitId;
        m_toppings = std::move(read.toppings);
        m_menus = std::move(read.menus);
        m_linkedToppingIds = toppingIds;
        m_linkedMenuIds = favouriteIds;
        m_unitProducts = unitRows;
        // Opens the way for save(). It stays set if a later load fails, because the rows of the
        // earlier load are still there.
        m_unitRowsLoaded = true;
        m_primaryRow = std::move(read.split.primary);
        m_extraRows = std::move(read.split.extras);
        ++m_rowsRevision;
        m_loadingExtra = false;
        emit changed();
    } catch (...) {
        // Worked out before the check below because it needs only the exception, not the
        // controller.
        const QString text = describeLoadFailure(std::current_exception(), QStringLiteral("ProductEditController")).message;
        if (!self)
            co_return;
        m_loadingExtra = false;
        m_loadError = text;
        emit changed();
    }
}

// A negative index means the primary row and 0 is the first extra row. An index past the end gives
// null, which the setters ignore, as they do a missing primary row. The pointer is good only until
// m_extraRows next changes, so it must not be kept.
ProductEditController::EditRow* ProductEditController::row(int index)
{
    if (index < 0)
        return m_primaryRow ? &*m_primaryRow : nullptr;
    return index < m_extraRows.size() ? &m_extraRows[index] : nullptr;
}

// This setter and the next two raise no revision and emit nothing: the text comes from the field
// that already shows it, and a refill would disturb the typing.
void ProductEditController::setRowSizeName(int index, const QString& text)
{
    if (EditRow* r = row(index))
        r->text.sizeName = text;
}

void ProductEditController::setRowCode(int index, const QString& text)
{
    if (EditRow* r = row(index))
        r->text.code = text;
}

void ProductEditController::setRowPrice(int index, const QString& text)
{
    if (EditRow* r = row(index))
        r->text.price = text;
}

void ProductEditController::addPriceRow()
{
    EditRow added;
    added.text = {QString(), QString(), QStringLiteral("0")};
    // The flag makes save() create this size instead of updating one. A row still without a size
    // name is skipped there, so an added row left blank sends nothing.
    added.isNew = true;
    m_extraRows.append(added);
    ++m_rowsRevision;
    emit changed();
}

// Takes the row out of the form only. No request goes out here, and save() sends just the rows
// that are left.
void ProductEditController::removePriceRow(int index)
{
    if (index < 0 || index >= m_extraRows.size())
        return;
    m_extraRows.removeAt(index);
    ++m_rowsRevision;
    emit changed();
}

// Goes back to the stored default size when the loaded rows have one, otherwise to values derived
// from the product. Both replace the whole row, including its unit id, not just the texts.
void ProductEditController::resetPrimaryPriceRow()
{
    const std::optional<Json> unitRow = product_size_rows::findDefaultUnitProduct(m_unitProducts);
    m_primaryRow = unitRow ? product_size_rows::primaryRowFrom(*unitRow, m_product, m_loadedProduct)
                           : product_size_rows::fallbackPrimaryRow(m_product, m_loadedProduct);
    ++m_rowsRevision;
    emit changed();
}

// Undoes the edits of one extra row. A row never saved has no earlier state, so undoing it means
// removing it; a stored row gets its texts back from its origin.
void ProductEditController::resetExtraPriceRow(int index)
{
    if (index < 0 || index >= m_extraRows.size())
        return;
    EditRow& r = m_extraRows[index];
    if (r.isNew) {
        removePriceRow(index);
        // The removal destroys the element r refers to, so r must not be used after it.
        return;
    }
    if (!r.origin)
        return;
    r.text = product_size_rows::storedRowText(*r.origin);
    ++m_rowsRevision;
    emit changed();
}

void ProductEditController::removeAvatar()
{
    m_avatarBytes.reset();
    m_avatarFileName.reset();
    m_logoUrl.reset();
    // Remembered apart from the empty address for two reasons: a load that finishes later must not
    // bring the old picture back, and save() must send no picture address.
    m_avatarRemoved = true;
    emit changed();
}

// Finds the id of the default size, trimmed, or an empty text when no source has one. The sources
// go from most to least specific: the row being edited, the loaded size rows, the id remembered
// from loading, then the product. If the primary row's id is "  " and the size rows give "U7", the
// answer is "U7".
QString ProductEditController::defaultUnitIdForSave() const
{
    const auto firstNonEmpty = [](std::initializer_list<std::optional<QString>> candidates) {
        for (const auto& candidate : candidates) {
            if (candidate && !candidate->trimmed().isEmpty())
                return candidate->trimmed();
        }
        return QString();
    };
    return firstNonEmpty({m_primaryRow ? m_primaryRow->productUnitId : std::nullopt,
                          product_size_rows::resolveDefaultProductUnitIdFromUnits(m_unitProducts, m_product, m_loadedProduct),
                          m_defaultProductUnitId,
                          product_size_rows::defaultProductUnitIdFromProduct(m_product, m_loadedProduct)});
}

// Works in three stages: checks that each show one message and stop, a snapshot of everything to
// send, then the requests in order. Nothing has been sent when a check fails. The requests are
// separate, so a failure midway leaves the earlier ones in effect on the server.
QCoro::Task<> ProductEditController::save()
{
    if (busy())
        co_return;
    const AppLocalizations& l10n = AppLocalizations::of();
    if (m_name.trimmed().isEmpty()) {
        m_host.showMessage(editorText(form_texts::editNameRequired));
        co_return;
    }
    const QString productId = m_product.id.value_or(QString()).trimmed();
    if (productId.isEmpty()) {
        m_host.showMessage(editorText(form_texts::noProductIdToUpdate));
        co_return;
    }
    const std::optional<EditSession> session = editSession(m_container);
    if (!session) {
        m_host.showMessage(editorText(form_texts::sessionMissing));
        co_return;
    }
    // Without the stored rows the form cannot tell which sizes exist or which is the default, so
    // it would send sizes built on guesses.
    if (!m_unitRowsLoaded) {
        m_host.showMessage(editorText(form_texts::notLoadedWhole));
        co_return;
    }
    if (!m_primaryRow) {
        m_host.showMessage(editorText(form_texts::noPrimaryRow));
        co_return;
    }
    if (m_primaryRow->text.sizeName.trimmed().isEmpty()) {
        m_host.showMessage(editorText(form_texts::firstSizeNameRequired));
        co_return;
    }
    const std::optional<double> price = product_bodies::parseTypedPrice(m_primaryRow->text.price);
    if (!price) {
        m_host.showMessage(editorText(form_texts::invalidSellingPrice));
        co_return;
    }
    const QString defaultUnitId = defaultUnitIdForSave();
    if (defaultUnitId.isEmpty()) {
        m_host.showMessage(editorText(form_texts::noDefaultUnit));
        co_return;
    }

    product_bodies::UpdateInput input;
    input.listRow = m_product;
    input.name = m_name;
    input.description = m_description;
    input.price = *price;
    input.primaryCode = m_primaryRow->text.code;
    input.defaultUnitId = defaultUnitId;
    input.accountId = session->accountId;
    input.locationId = session->locationId;
    // The stored address, not the one rebased for showing; none once removed.
    input.avatar = m_avatarRemoved ? std::nullopt : m_product.imageUrl;
    Json body = product_bodies::productUpdateBody(input);

    // Everything the requests carry is read before the first one.
    QList<Json> sizeRows;
    // Runs parallel to sizeRows: entry i says whether row i is created or updated, so both lists
    // must grow together. Extra rows new "L", stored "M" and new with a blank name give two rows
    // and the flags true, false.
    QList<bool> sizeRowIsNew;
    for (const EditRow& extra : m_extraRows) {
        if (extra.text.sizeName.trimmed().isEmpty())
            continue;
        if (extra.isNew) {
            sizeRows << product_bodies::sizeRowObject(extra);
            // A stored row needs both its origin and its unit id to be updated; one that lacks
            // either is left out.
            sizeRowIsNew << true;
        } else if (extra.origin && extra.productUnitId && !extra.productUnitId->trimmed().isEmpty()) {
            sizeRows << product_bodies::sizeRowObject(extra);
            sizeRowIsNew << false;
        }
    }
    // The primary row is built with the checked price and the resolved default id, which may come
    // from a source other than the row itself.
    const Json defaultRow = product_bodies::defaultRowObject(*m_primaryRow, *price, defaultUnitId,
                                                             product_bodies::defaultOrigin(m_unitProducts, defaultUnitId));
    const std::optional<QByteArray> avatar = m_avatarBytes;
    const std::optional<QString> avatarName = m_avatarFileName;
    // Links that could not be read stay unset and their request is left out, so unknown links are
    // not overwritten. A known list is sent even when empty, which is how switching off the last
    // topping reaches the server.
    const std::optional<QStringList> toppingIds =
        m_linkedToppingIds ? std::optional<QStringList>(linksToSend(m_toppings, *m_linkedToppingIds)) : std::nullopt;
    const std::optional<QStringList> menuIds =
        m_linkedMenuIds ? std::optional<QStringList>(linksToSend(m_menus, *m_linkedMenuIds)) : std::nullopt;

    m_saving = true;
    emit changed();
    QPointer<ProductEditController> self(this);
    ProductFormHost* host = &m_host;
    const auto source = m_container.read(productRemoteDataSourceProvider);
    // Tells a failure of the first request, after which no size can have been created, from a
    // later one that may have left new sizes behind.
    bool sentSomething = false;
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and the failure path has to await the reload.
    std::exception_ptr failure;
    try {
        auto updating = source->updateProduct(session->accountKey, session->accountId, body, session->locationId,
                                              productId);
        co_await updating;
        sentSomething = true;
        // Sizes go one at a time, and the first failure skips everything after it, the default
        // row, picture and links included. The next save sends the full sequence again.
        for (int i = 0; i < sizeRows.size(); ++i) {
            if (sizeRowIsNew.at(i)) {
                auto creating = source->createProductUnitProducts(session->accountKey, session->accountId,
                                                                  session->locationId, sizeRows.at(i), productId);
                co_await creating;
            } else {
                auto writing = source->updateProductUnitProducts(session->accountKey, session->accountId,
                                                                 session->locationId, sizeRows.at(i), productId);
                co_await writing;
            }
        }
        auto writingDefault = source->updateProductUnitProducts(session->accountKey, session->accountId,
                                                                session->locationId, defaultRow, productId);
        co_await writingDefault;
        // Only a newly picked picture is uploaded. Keeping or removing the old one is already
        // expressed by the address in the product's body.
        if (avatar && !avatar->isEmpty()) {
            auto uploading = source->updateProductImage(session->accountKey, avatarName, *avatar, productId);
            co_await uploading;
        }
        if (toppingIds) {
            auto linking = source->updateProductToppings(session->accountKey, session->accountId, session->accountNo,
                                                         session->locationId, productId, *toppingIds);
            co_await linking;
        }
        if (menuIds) {
            auto linking = source->updateProductFavourites(session->accountKey, session->accountId, *menuIds,
                                                           session->locationId, productId);
            co_await linking;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!self)
            co_return;
        host->showMessage(editorText(form_texts::saveFailed) + MenuImageImportErrorMessages::describeSave(l10n, failure));
        // m_saving is still set during the reload. Clearing it earlier would offer saving again
        // while the sizes just created are still marked as new.
        if (sentSomething) {
            auto reloading = reloadUnitRowsAfterFailure();
            co_await reloading;
            if (!self)
                co_return;
        }
        m_saving = false;
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    host->showMessage(editorText(form_texts::productUpdated));
    m_saving = false;
    emit changed();
    // Kept last because closing may end the form; no member is touched after it.
    host->close(true);
}

// Matches the form's new rows with the sizes now stored, by name, so the next save does not create
// them twice. Say "L" and "XL" were new and the save failed after creating "L": "L" takes over its
// stored id and becomes an update, "XL" stays new. The user's typed texts are kept.
QCoro::Task<> ProductEditController::reloadUnitRowsAfterFailure()
{
    QPointer<ProductEditController> self(this);
    const std::optional<EditSession> session = editSession(m_container);
    if (!session)
        co_return;
    const auto source = m_container.read(productRemoteDataSourceProvider);
    QList<Json> rows;
    try {
        auto loading = source->getProductUnitProducts(session->accountKey, session->locationId,
                                                      m_product.id.value_or(QString()).trimmed());
        rows = co_await loading;
    } catch (...) {
        co_return;  // the rows stay as they were; the failure was already shown
    }
    // An empty answer is treated like a failed one, so the last known rows remain the base for the
    // default size.
    if (!self || rows.isEmpty())
        co_return;
    m_unitProducts = rows;
    // Sizes the failed save created are on the server now: from here on they are updated.
    QStringList claimed;
    // The ids of rows already stored are gathered in a full pass before any matching. Otherwise a
    // new row early in the list could take the stored size of a row further down with the same
    // name.
    for (const EditRow& extra : m_extraRows) {
        if (!extra.isNew && extra.productUnitId)
            claimed << *extra.productUnitId;
    }
    if (m_primaryRow && m_primaryRow->productUnitId)
        claimed << *m_primaryRow->productUnitId;
    for (EditRow& extra : m_extraRows) {
        if (!extra.isNew)
            continue;
        const std::optional<product_size_rows::StoredSize> stored =
            product_size_rows::unclaimedSizeNamed(rows, extra.text.sizeName, claimed);
        if (stored) {
            // These fields change together: save() updates a row only if it has both an origin and
            // a unit id, and resetting the row now restores the stored texts instead of removing
            // it.
            extra.isNew = false;
            extra.productUnitId = stored->productUnitId;
            extra.origin = stored->row;
            // Claimed at once, so a second new row with the same name cannot be tied to the same
            // stored size.
            claimed << stored->productUnitId;
        }
    }
    // No rows revision here, as the texts and the number of rows are unchanged.
    emit changed();
}

// Asks first, then deletes. The key, location and product id are read before the question, so the
// answer applies to what was on screen when it was asked. The session is checked here and not
// through editSession(), because deleting needs no account id.
QCoro::Task<> ProductEditController::deleteProduct()
{
    if (busy())
        co_return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString productId = m_product.id.value_or(QString()).trimmed();
    if (productId.isEmpty()) {
        m_host.showMessage(editorText(form_texts::noProductIdToDelete));
        co_return;
    }
    const std::optional<AccountSession> current = m_container.read(sessionManagerProvider)->currentSession();
    if (!current || current->config.id.isEmpty() || !current->config.locationId) {
        m_host.showMessage(editorText(form_texts::sessionMissing));
        co_return;
    }
    const QString accountKey = current->config.id;
    const qint64 locationId = *current->config.locationId;
    QPointer<ProductEditController> self(this);
    ProductFormHost* host = &m_host;
    auto asking = host->confirmDelete(m_name.trimmed());
    const bool confirmed = co_await asking;
    // self is tested first: the question can stay open long enough for the form to be gone, and
    // then even a yes must do nothing.
    if (!self || !confirmed)
        co_return;
    m_deleting = true;
    emit changed();
    const auto source = m_container.read(productRemoteDataSourceProvider);
    try {
        auto deleting = source->deleteProduct(accountKey, locationId, productId);
        co_await deleting;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        host->showMessage(editorText(form_texts::deleteFailed) + MenuImageImportErrorMessages::describeSave(l10n, failure));
        // Cleared on failure so that the form can be used again; it stays open with its edits.
        m_deleting = false;
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    host->showMessage(editorText(form_texts::productDeleted));
    m_deleting = false;
    emit changed();
    host->close(true);
}

}  // namespace brix
