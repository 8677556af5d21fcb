/*
 * Runs the form that adds a product: it loads the look-up lists, keeps the price rows and saves. A
 * save first finds or creates the size units, then creates the product, then sends picture,
 * toppings and menus as separate requests in that order. What has been sent is remembered in the
 * m_sent fields, so a save repeated after a failure continues with the product already created.
 * The coroutines guard themselves with a QPointer and check it before touching the controller
 * again, because the form may be closed during a request; a running save still goes on to the
 * server.
 */
#include "features/products/presentation/product_forms/product_create_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/network/repeated_key_answer.h"
#include "core/model/lenient_number.h"
#include "sales/data/datasources/product_bodies.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/product_forms/product_form_texts.h"
#include "features/products/presentation/providers/catalogue_data_source_providers.h"
#include "platform/async/detach.h"

#include <map>

namespace brix {

namespace {
constexpr TextPair kNoProductUnits{"Cửa hàng chưa có đơn vị sản phẩm.", "The store has no product units yet."};
}  // namespace

namespace form_texts = product_form_texts;
using product_forms::SwitchItem;

namespace {

// A copy of the session values the requests need, so a change of account or store during a load or
// save does not mix two sessions.
struct CreateSession {
    QString accountKey;
    qint64 accountId = 0;
    qint64 locationId = 0;
    QString accountNo;
};

// None unless the session has an account key, an account id and a location id; callers then send
// nothing.
std::optional<CreateSession> createSession(ProviderContainer& container)
{
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.accountId || !session->config.locationId)
        return std::nullopt;
    CreateSession out{session->config.id, *session->config.accountId, *session->config.locationId, {}};
    const QString accountNo = session->config.accountNo.value_or(QString()).trimmed();
    // A blank account number falls back to the id: account 42 without a number gives "42".
    out.accountNo = accountNo.isEmpty() ? QString::number(out.accountId) : accountNo;
    return out;
}

std::optional<SystemParameters> storeParameters(ProviderContainer& container)
{
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    return session ? session->config.systemParameters : std::nullopt;
}

// A stock bound: its value when above 0, else "0".
QString stockBound(const std::optional<SystemParameters>& parameters, std::string_view name)
{
    // Zero and negative parameters both come out as "0".
    const double value = product_forms::doubleParameter(parameters, name);
    return value > 0 ? product_forms::realText(value) : QStringLiteral("0");
}

QString createUnitFailedText(const AppLocalizations& l10n, const QString& sizeName)
{
    return l10n(form_texts::couldNotAddProduct) + QStringLiteral(": không tạo được đơn vị «") + sizeName
           + QStringLiteral("».");
}

QString defaultUnitClashText(const QString& sizeName)
{
    return QStringLiteral("Tên size «") + sizeName
           + QStringLiteral("» trùng đơn vị mặc định. Đổi tên size hoặc đơn vị mặc định.");
}

// The steps after the product's creation, in their order.
enum FollowUp { followUpImage = 0, followUpToppings = 1, followUpMenus = 2, followUpCount = 3 };

// What a failed step after the creation leaves undone; the product itself exists.
QString createdButFailedText(const AppLocalizations& l10n, int step, const std::exception_ptr& failure)
{
    // followUpCount is not a step of its own: save passes it when updating an already created
    // product fails, and it selects the general text about changes.
    const TextPair& what = step == followUpImage      ? form_texts::createdButPictureFailed
                           : step == followUpToppings ? form_texts::createdButToppingsFailed
                           : step == followUpMenus    ? form_texts::createdButMenusFailed
                                                      : form_texts::createdButChangesFailed;
    return l10n(what) + QStringLiteral(": ") + MenuImageImportErrorMessages::describeSave(l10n, failure)
           + QLatin1Char(' ') + l10n(form_texts::saveAgainToFinish);
}

}  // namespace

ProductCreateController::ProductCreateController(ProviderContainer& container, ProductFormHost& host,
                                                 std::shared_ptr<FileOpenDialog> files, QObject* parent)
    : ProductFormController(container, host, std::move(files), parent)
{
    // save reads the first price row without checking for one, so the list must be filled from the
    // start.
    initNewLayoutState();
}

ProductCreateController::~ProductCreateController() = default;

// The two loads run independently and nobody awaits them. Each keeps its own loading flag and
// error, so failed toppings leave units and categories usable.
void ProductCreateController::start()
{
    async::detach(loadMeta(), QStringLiteral("product creation: look-ups"));
    async::detach(loadExtraData(), QStringLiteral("product creation: toppings"));
}

QCoro::Task<> ProductCreateController::loadMeta()
{
    // Becomes null when the controller is destroyed. After each await it is checked before any
    // member is touched.
    QPointer<ProductCreateController> self(this);
    const std::optional<CreateSession> session = createSession(m_container);
    if (!session) {
        m_loadingMeta = false;
        m_metaError = loadFailureMessage(LoadFailureKind::sessionEnded);
        emit changed();
        co_return;
    }
    m_loadingMeta = true;
    m_metaError.reset();
    emit changed();
    const auto source = m_container.read(productRemoteDataSourceProvider);
    try {
        auto unitsLoad = source->searchCatalogProductUnits(session->accountKey, session->accountId,
                                                           session->locationId);
        QList<CatalogPickerItem> units = co_await unitsLoad;
        if (!self)
            co_return;
        auto categoriesLoad = source->searchCatalogProductCategories(session->accountKey, session->accountId,
                                                                     session->locationId);
        QList<CatalogPickerItem> categories = co_await categoriesLoad;
        if (!self)
            co_return;
        auto taxLoad = source->searchCatalogTaxCategories(session->accountKey, session->accountId,
                                                          session->locationId);
        QList<CatalogPickerItem> taxCategories = co_await taxLoad;
        if (!self)
            co_return;
        // Each is picked, and switched on as a menu, by id: two sharing one would stand for
        // each other.
        ensureKeysDistinct(units, [](const CatalogPickerItem& item) { return item.id; }, "unit");
        ensureKeysDistinct(categories, [](const CatalogPickerItem& item) { return item.id; }, "category");
        ensureKeysDistinct(taxCategories, [](const CatalogPickerItem& item) { return item.id; }, "tax category");
        // Members are assigned only after all three lists have arrived and been checked, so a
        // failure on the way leaves the earlier lists whole.
        m_units = std::move(units);
        m_categories = std::move(categories);
        m_taxCategories = std::move(taxCategories);
        // Built from the member because the local list has just been moved away; this has to
        // follow the assignment of m_categories.
        m_menus = product_forms::menusFromCategories(m_categories);
        // Picks from the lists assigned above, so it cannot run earlier.
        applyStoreDefaults();
        m_loadingMeta = false;
        // The load itself succeeded, but a store without units is still reported through
        // m_metaError.
        if (m_units.isEmpty())
            m_metaError = AppLocalizations::of()(kNoProductUnits);
        emit changed();
    } catch (...) {
        const QString text = describeLoadFailure(std::current_exception(), QStringLiteral("ProductCreateController")).message;
        if (!self)
            co_return;
        m_loadingMeta = false;
        m_metaError = text;
        emit changed();
    }
}

// Used after the look-ups load and again by resetForm, so the next product starts from the same
// defaults without a new request. The parameters are read from the current session at each call.
void ProductCreateController::applyStoreDefaults()
{
    // A list without a default leaves that selection unset.
    const auto pickId = [](const QList<CatalogPickerItem>& items) -> std::optional<QString> {
        const auto item = product_forms::pickDefault(items);
        return item ? std::optional<QString>(item->id) : std::nullopt;
    };
    m_selectedUnitId = pickId(m_units);
    m_selectedCategoryId = pickId(m_categories);
    m_selectedTaxCategoryId = pickId(m_taxCategories);
    const std::optional<SystemParameters> parameters = storeParameters(m_container);
    // Kept as text in the form; save reads it back with parseRealText, not with the reader for
    // typed prices.
    m_vat = product_forms::realText(product_forms::doubleParameter(parameters, "SP_SELL_VAT_VALUE"));
    m_minQty = stockBound(parameters, "SP_INVENTORY_PRODUCT_MIN_QTY");
    m_maxQty = stockBound(parameters, "SP_INVENTORY_PRODUCT_MAX_QTY");
}

QCoro::Task<> ProductCreateController::loadExtraData()
{
    QPointer<ProductCreateController> self(this);
    const std::optional<CreateSession> session = createSession(m_container);
    // Returns without an error of its own, since loadMeta, started alongside, already reports the
    // ended session.
    if (!session)
        co_return;
    m_loadingToppings = true;
    m_toppingsError.reset();
    emit changed();
    const auto source = m_container.read(toppingRemoteDataSourceProvider);
    try {
        auto loading = source->searchToppings(session->accountKey, session->accountId, session->locationId,
                                              QString(), 1000);
        const QList<ToppingListRow> rows = co_await loading;
        if (!self)
            co_return;
        // Toppings are switched on by id: two sharing one would be linked as one.
        ensureKeysDistinct(rows, [](const ToppingListRow& row) { return row.id; }, "topping");
        // Replaces the whole list with each topping switched off, so a second load would drop the
        // choices made so far.
        m_toppings.clear();
        for (const ToppingListRow& row : rows)
            m_toppings.append(SwitchItem{row.id, row.name, false});
        m_loadingToppings = false;
        emit changed();
    } catch (...) {
        const QString text = describeLoadFailure(std::current_exception(), QStringLiteral("ProductCreateController")).message;
        if (!self)
            co_return;
        m_loadingToppings = false;
        m_toppingsError = text;
        emit changed();
    }
}

// Leaves exactly one row, the primary one, which stands for the default size. removePriceRow
// refuses to take it away, so the list never becomes empty. The revision rises when rows are
// added, removed or reset, not when their text changes.
void ProductCreateController::initNewLayoutState()
{
    m_priceRows.clear();
    m_priceRows.append(PriceRow{{QString(), QString(), QStringLiteral("0")}, true});
    ++m_rowsRevision;
}

// An index outside the list is ignored. As with the other two setters, neither the revision nor
// the changed signal moves on an edit.
void ProductCreateController::setRowSizeName(int row, const QString& text)
{
    if (row >= 0 && row < m_priceRows.size())
        m_priceRows[row].text.sizeName = text;
}

void ProductCreateController::setRowCode(int row, const QString& text)
{
    if (row >= 0 && row < m_priceRows.size())
        m_priceRows[row].text.code = text;
}

void ProductCreateController::setRowPrice(int row, const QString& text)
{
    if (row >= 0 && row < m_priceRows.size())
        m_priceRows[row].text.price = text;
}

// A row left without a size name is skipped by save, so adding one and not filling it in does no
// harm.
void ProductCreateController::addPriceRow()
{
    m_priceRows.append(PriceRow{{QString(), QString(), QStringLiteral("0")}, false});
    ++m_rowsRevision;
    emit changed();
}

void ProductCreateController::removePriceRow(int row)
{
    // Row 0 is protected by its index and by its flag; an index past the end is ignored.
    if (row <= 0 || row >= m_priceRows.size() || m_priceRows.at(row).isPrimary)
        return;
    m_priceRows.removeAt(row);
    ++m_rowsRevision;
    emit changed();
}

void ProductCreateController::resetForm()
{
    m_name.clear();
    m_description.clear();
    m_bigSalePrice = QStringLiteral("0");
    m_wholesalePrice = QStringLiteral("0");
    m_shortDescription.clear();
    // Brings back units, category, tax category, VAT and stock bounds from what is already loaded.
    applyStoreDefaults();
    m_avatarBytes.reset();
    m_avatarFileName.reset();
    // The next save is a new product.
    forgetCreatedProduct();
    initNewLayoutState();
    emit changed();
}

// Each exit of save after m_saving is set has to come through here while the form lives; otherwise
// the guard at the top of save would turn away all further saves.
void ProductCreateController::finishSave()
{
    m_saving = false;
    emit changed();
}

// The five values describe one product and are dropped together. A leftover id would make the next
// save update the old product, and a leftover sent value could make it skip a step.
void ProductCreateController::forgetCreatedProduct()
{
    m_createdProductId.reset();
    m_sentBody = Json();
    m_sentAvatar.reset();
    m_sentToppingIds.reset();
    m_sentMenuIds.reset();
}

// Checks the input, settles the size units, creates or updates the product, then runs the
// follow-up steps. Each failure shows one message and leaves the form open, with the progress kept
// for the next attempt.
QCoro::Task<> ProductCreateController::save(bool continueAfterSave)
{
    // A second press while a save is running is ignored.
    if (m_saving)
        co_return;
    m_continueAfterSave = continueAfterSave;
    const AppLocalizations& l10n = AppLocalizations::of();
    const PriceRow primary = m_priceRows.first();
    if (primary.text.sizeName.trimmed().isEmpty()) {
        m_host.showMessage(l10n(form_texts::firstSizeNameRequired));
        co_return;
    }
    if (m_name.trimmed().isEmpty()) {
        m_host.showMessage(l10n(form_texts::productNameRequired));
        co_return;
    }
    // Only the primary price is checked here. Prices of further rows travel as typed text in
    // input.sizes.
    const std::optional<double> price = product_bodies::parseTypedPrice(primary.text.price);
    if (!price) {
        m_host.showMessage(l10n(form_texts::invalidPrice));
        co_return;
    }
    const std::optional<CreateSession> session = createSession(m_container);
    if (!session)
        co_return;

    // Set after the checks above, so their early returns have no flag to clear.
    m_saving = true;
    emit changed();
    QPointer<ProductCreateController> self(this);
    // Held apart from the controller, but used only while self is still set, because the host
    // belongs to the open form.
    ProductFormHost* host = &m_host;
    const auto source = m_container.read(productRemoteDataSourceProvider);
    // What the save sends is read now: closing the form does not stop it.
    const QList<PriceRow> rows = m_priceRows;
    const QStringList toppingIds = product_forms::enabledIds(m_toppings);
    const QStringList menuIds = product_forms::enabledIds(m_menus);
    const std::optional<QByteArray> avatar = m_avatarBytes;
    const std::optional<QString> avatarName = m_avatarFileName;
    // Set when an earlier save in this form created the product and a later step failed; this save
    // then continues with it.
    std::optional<QString> productId = m_createdProductId;
    const Json sentBody = m_sentBody;
    const std::optional<QByteArray> sentAvatar = m_sentAvatar;
    const std::optional<QStringList> sentToppingIds = m_sentToppingIds;
    const std::optional<QStringList> sentMenuIds = m_sentMenuIds;
    bool answeredWithoutId = false;
    // These texts were written by the form itself from store parameters ("1.125" is a VAT of
    // 1.125), not typed: read as plain numbers.
    const auto written = [](const QString& text) { return parseRealText(text).value_or(0); };
    product_bodies::CreateInput input;
    input.name = m_name;
    input.primary = primary.text;
    input.price = *price;
    input.bigSalePrice = written(m_bigSalePrice);
    input.wholesalePrice = written(m_wholesalePrice);
    input.taxPercent = written(m_vat);
    input.minStockQty = written(m_minQty);
    input.maxStockQty = written(m_maxQty);
    // A missing or unreadable unit or category is sent as 0, while a missing tax category stays
    // unset.
    input.defaultUnitId = product_bodies::parseIntegerId(m_selectedUnitId).value_or(0);
    input.categoryId = product_bodies::parseIntegerId(m_selectedCategoryId).value_or(0);
    input.taxCategoryId = product_bodies::parseIntegerId(m_selectedTaxCategoryId);
    input.description = m_description;
    input.shortDescription = m_shortDescription;
    // A copy of its own, so the look-up below still works after the form is closed.
    QList<CatalogPickerItem> units = m_units;

    try {
        {
            // Units settled in this save by lower-cased size name: rows "L" and "l" share one unit
            // and ask for it at most once.
            std::map<QString, qint64> unitByName;
            // Row 0 is the default size and already travels as input.primary.
            for (int i = 1; i < rows.size(); ++i) {
                const QString sizeName = rows.at(i).text.sizeName.trimmed();
                if (sizeName.isEmpty())
                    continue;
                const QString key = sizeName.toLower();
                std::optional<qint64> unitId;
                if (const auto known = unitByName.find(key); known != unitByName.end())
                    unitId = known->second;
                if (!unitId) {
                    for (const CatalogPickerItem& unit : units) {
                        if (unit.name.trimmed().toLower() == key) {
                            unitId = product_bodies::parseIntegerId(unit.id);
                            break;
                        }
                    }
                }
                if (!unitId) {
                    auto creating = source->createCatalogProductUnit(session->accountKey, session->accountId,
                                                                     session->locationId, sizeName);
                    unitId = co_await creating;
                    if (unitId) {
                        // Known from now on: a later save in this form does not create it again.
                        const CatalogPickerItem created(QString::number(*unitId), sizeName, std::nullopt);
                        units.append(created);
                        if (self)
                            m_units.append(created);
                    }
                }
                // The server gave no id for the unit. The save stops before sending any product
                // request, so the rows can be corrected and saved again.
                if (!unitId) {
                    if (self) {
                        host->showMessage(createUnitFailedText(l10n, sizeName));
                        finishSave();
                    }
                    co_return;
                }
                unitByName[key] = *unitId;
                // The default unit belongs to the primary row, so a further size cannot use it
                // too. Units created for earlier rows remain in m_units and are found by name next
                // time.
                if (*unitId == input.defaultUnitId) {
                    if (self) {
                        host->showMessage(defaultUnitClashText(sizeName));
                        finishSave();
                    }
                    co_return;
                }
                input.sizes.append({sizeName, *unitId, rows.at(i).text.price, rows.at(i).text.code});
            }
            // Built once all unit ids are known, since it carries them. The same body is compared
            // with the one sent earlier to see whether anything was edited.
            const Json body = product_bodies::productCreateBody(input);

            // Three cases: no product yet, create it; a product whose body has changed, update it;
            // a product with the same body, send nothing here and go straight to the follow-up
            // steps.
            if (!productId) {
                auto creating = source->createProduct(session->accountKey, session->accountId, body,
                                                      session->locationId);
                productId = co_await creating;
                // Clears the records first, so that none of the sent values can belong to another
                // product.
                if (productId && self) {
                    forgetCreatedProduct();
                    m_createdProductId = productId;
                    m_sentBody = body;
                }
                // An answer without an id counts as added, but the follow-up steps need the id and
                // are left out; the closing message then says so.
                answeredWithoutId = !productId;
            } else if (body != sentBody) {
                // Saved again after a failed step: the edits made since go the way the product
                // editor sends them, the product's own fields, then each size by its own request.
                auto updating = source->updateProduct(session->accountKey, session->accountId,
                                                      product_bodies::productFieldsOfCreateBody(body),
                                                      session->locationId, *productId);
                co_await updating;
                // The stored size rows are read first because the writes below are worked out
                // against them, for the default row as well as for the others.
                auto reading = source->getProductUnitProducts(session->accountKey, session->locationId, *productId);
                const QList<Json> stored = co_await reading;
                auto writingDefault = source->updateProductUnitProducts(
                    session->accountKey, session->accountId, session->locationId,
                    product_bodies::defaultRowOfCreatedProduct(primary.text, *price, input.defaultUnitId, stored),
                    *productId);
                co_await writingDefault;
                // A size that is to be new gets a create request, one already stored an update,
                // each awaited before the next.
                for (const product_bodies::SizeRowWrite& size : product_bodies::sizeWritesOfCreateBody(body, stored)) {
                    if (size.create) {
                        auto creating = source->createProductUnitProducts(session->accountKey, session->accountId,
                                                                          session->locationId, size.row, *productId);
                        co_await creating;
                    } else {
                        auto writing = source->updateProductUnitProducts(session->accountKey, session->accountId,
                                                                         session->locationId, size.row, *productId);
                        co_await writing;
                    }
                }
                // Recorded only after all the writes went through. If one fails, the old body
                // stays and the next save sends the edits again.
                if (self)
                    m_sentBody = body;
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) {
            // An id here means the product exists and only its update failed, so the text says
            // that it was created. Without one, creating a unit or the product itself failed.
            host->showMessage(productId ? createdButFailedText(l10n, followUpCount, failure)
                                        : MenuImageImportErrorMessages::describeSave(l10n, failure));
            finishSave();
        }
        co_return;
    }

    if (productId) {
        // Steps already done are sent again only when what they carry changed since.
        const bool retry = sentBody != Json();
        // Declared outside the try so that the handler can name the step that failed.
        int step = followUpImage;
        try {
            // Suppose the picture went up and the toppings failed. The next save skips the picture
            // if its bytes are the same, sends the toppings because nothing is recorded for them,
            // then sends the menus.
            for (; step < followUpCount; ++step) {
                // Without a picked picture there is no upload. The bytes are compared, not the
                // file name, so the same picture under another name is not sent again.
                if (step == followUpImage && avatar && !avatar->isEmpty() && avatar != sentAvatar) {
                    auto uploading = source->updateProductImage(session->accountKey, avatarName, *avatar, *productId);
                    co_await uploading;
                    if (self)
                        m_sentAvatar = avatar;
                } else if (step == followUpToppings && (!retry || toppingIds != sentToppingIds)) {
                    // On a first save the list goes out even when empty. On a retry it goes out if
                    // it changed or had not been sent successfully.
                    auto linking = source->updateProductToppings(session->accountKey, session->accountId,
                                                                 session->accountNo, session->locationId,
                                                                 *productId, toppingIds);
                    co_await linking;
                    if (self)
                        m_sentToppingIds = toppingIds;
                } else if (step == followUpMenus && (!retry || menuIds != sentMenuIds)) {
                    // Menu choices are stored through the favourites request, under the same rule
                    // as the toppings.
                    auto linking = source->updateProductFavourites(session->accountKey, session->accountId,
                                                                   menuIds, session->locationId, *productId);
                    co_await linking;
                    if (self)
                        m_sentMenuIds = menuIds;
                }
            }
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (self) {
                host->showMessage(createdButFailedText(l10n, step, failure));
                finishSave();
            }
            co_return;
        }
    }

    if (!self)
        co_return;
    // All steps are done, so the next save in this form has to start a new product.
    forgetCreatedProduct();
    QString message = l10n(form_texts::productAdded);
    // The hint appears only when there was a picture, topping or menu to attach; otherwise nothing
    // is missing.
    if (answeredWithoutId && ((avatar && !avatar->isEmpty()) || !toppingIds.isEmpty() || !menuIds.isEmpty()))
        message += QStringLiteral(" ") + l10n(form_texts::extrasNotAttached);
    host->showMessage(message);
    // Clears the saving flag before the form is either emptied for the next product or closed.
    // Closing comes last, and the controller is not touched after it.
    finishSave();
    if (m_continueAfterSave)
        resetForm();
    else
        host->close(true);
}

}  // namespace brix
