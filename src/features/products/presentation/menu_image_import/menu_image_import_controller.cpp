/*
 * Carries a menu-photo import from upload through review to its result: photos are collected and
 * analysed, the rows found are edited, and the valid ones are sent. Changes go into the shared
 * members first and `changed` follows, so a view can simply read the state again. Network and
 * picker calls are coroutines that may resume after the controller is gone, so a QPointer taken at
 * the start is tested after an await before a member is touched. Units load separately, and
 * confirmImport retries a failed load before it sends rows.
 */
#include "features/products/presentation/menu_image_import/menu_image_import_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/menu_image_import/menu_image_import_texts.h"
#include "features/products/presentation/menu_image_import/menu_image_upload_prepare.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "platform/async/detach.h"

#include <QPointer>

namespace brix {

namespace import_texts = menu_import_texts;

const std::array<MenuImageProviderChoice, 3>& MenuImageImportController::providerChoices()
{
    // The first value is empty like the initial m_provider, so the automatic choice is the one in
    // force until setProvider is called.
    static const std::array<MenuImageProviderChoice, 3> choices{{
        {"", import_texts::providerAutomatic},
        {"gemini", import_texts::providerGemini},
        {"openai", import_texts::providerOpenAi},
    }};
    return choices;
}

MenuImageImportController::MenuImageImportController(ProviderContainer& container, MenuImageImportHost& host,
                                                     QList<PickedMenuImage> images,
                                                     std::shared_ptr<ImagePicker> picker, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_host(host),
      m_picker(picker ? std::move(picker) : DesktopImagePicker::instance()),
      m_images(std::move(images))
{
    // Drops surplus photos from the end: with a limit of 2, three given photos leave the first
    // two.
    while (m_images.size() > kMaxImages)
        m_images.removeLast();
}

std::optional<MenuImageImportController::Session> MenuImageImportController::session() const
{
    // An account key, an account id and a location id are all required. The returned Session holds
    // plain values, so callers need no further checks on the optionals.
    const std::optional<AccountSession> current = m_container.read(sessionManagerProvider)->currentSession();
    if (!current || current->config.id.isEmpty() || !current->config.accountId || !current->config.locationId)
        return std::nullopt;
    return Session{current->config.id, *current->config.accountId, *current->config.locationId};
}

QList<MenuImageImportRow> MenuImageImportController::validRows() const
{
    QList<MenuImageImportRow> valid;
    for (const MenuImageImportRow& row : m_rows) {
        if (row.hasValidName())
            valid.append(row);
    }
    return valid;
}

int MenuImageImportController::validRowCount() const
{
    // Uses the same test as validRows but copies no rows, which suits the frequent canImport
    // query.
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const MenuImageImportRow& row) { return row.hasValidName(); }));
}

namespace {
constexpr TextPair kUnitsNotLoaded{"Không tải được đơn vị sản phẩm.", "Could not load the product units."};
}  // namespace

QCoro::Task<> MenuImageImportController::loadUnits()
{
    QPointer<MenuImageImportController> self(this);
    const std::optional<Session> current = session();
    // Without a session the loading flag still has to end, or the view would wait on. The units
    // and any earlier error stay as they were.
    if (!current) {
        m_loadingUnits = false;
        emit changed();
        co_return;
    }
    const auto source = m_container.read(productRemoteDataSourceProvider);
    try {
        auto loading = source->searchCatalogProductUnits(current->accountKey, current->accountId, current->locationId);
        QList<CatalogPickerItem> units = co_await loading;
        if (!self)
            co_return;
        // Units and error change together: a successful load clears the old failure, which is what
        // lets confirmImport go on.
        m_units = std::move(units);
        m_unitsError.reset();
    } catch (...) {
        // Said at once: without the units every row would be refused later.
        const QString text = describeLoadFailure(std::current_exception(), QStringLiteral("MenuImageImportController")).message;
        if (!self)
            co_return;
        m_unitsError = text;
        // The retry may be run long after this coroutine ended, so it holds the guarded pointer.
        // It sets m_loadingUnits before starting, and a second press during that load finds the
        // flag set and does nothing.
        m_host.showLoadFailure(AppLocalizations::of()(kUnitsNotLoaded) + QStringLiteral(" ") + text, [self] {
            if (self && !self->m_loadingUnits) {
                self->m_loadingUnits = true;
                emit self->changed();
                async::detach(self->loadUnits(), QStringLiteral("menu import: units again"));
            }
        });
    }
    m_loadingUnits = false;
    emit changed();
}

QCoro::Task<> MenuImageImportController::analyze()
{
    QPointer<MenuImageImportController> self(this);
    // A second call during an analysis returns here, so two answers can't compete for m_rows.
    if (m_images.isEmpty() || m_analyzing)
        co_return;
    const std::optional<Session> current = session();
    if (!current) {
        m_host.showMessage(AppLocalizations::of().text(import_texts::signInFirst));
        co_return;
    }
    m_analyzing = true;
    m_error.reset();
    emit changed();
    // A photo removed meanwhile does not change what this analysis sends.
    const QList<PickedMenuImage> photos = m_images;
    const auto source = m_container.read(productRemoteDataSourceProvider);
    try {
        QList<MenuImageUpload> uploads;
        for (const PickedMenuImage& photo : photos) {
            // Photos are prepared one after another, keeping the uploads in the order of the list.
            // A photo that can't be prepared throws and ends the whole analysis in the catch
            // below.
            auto preparing = prepareMenuImageForUpload(photo);
            uploads.append(co_await preparing);
            if (!self)
                co_return;
        }
        const std::optional<QString> provider =
            m_provider.isEmpty() ? std::nullopt : std::optional<QString>(m_provider);
        auto analysing = source->analyzeMenuImage(current->accountKey, current->accountId, std::move(uploads),
                                                  current->locationId, provider);
        const QList<Json> products = co_await analysing;
        if (!self)
            co_return;
        // Cleared before any signal goes out, so a view that reads canAnalyze on `changed` already
        // finds the button usable.
        m_analyzing = false;
        // An answer without products is no failure of the call, but the step stays at upload with
        // a message, since there would be nothing to review.
        if (products.isEmpty()) {
            m_error = AppLocalizations::of().text(import_texts::noProductsFound);
            emit changed();
            co_return;
        }
        // Replaces earlier rows, including edits made before goBack. Rows and step are both set
        // before rowsChanged, so one signal shows the review with its new cards.
        m_rows = MenuImageImportLogic::rowsFromApiProducts(products);
        m_step = MenuImageImportStep::review;
        rowsChanged();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        m_analyzing = false;
        m_error = MenuImageImportErrorMessages::humanize(AppLocalizations::of(), failure);
        emit changed();
    }
}

void MenuImageImportController::appendImages(const QList<PickedMenuImage>& picked)
{
    // An empty pick changes nothing, so an error on screen stays.
    if (picked.isEmpty())
        return;
    m_error.reset();
    for (const PickedMenuImage& image : picked) {
        // The limit is tested for each photo at the time it is added: with one photo held and
        // three picked, only the first of the three is taken.
        if (m_images.size() >= kMaxImages)
            break;
        m_images.append(image);
    }
    emit changed();
}

QCoro::Task<> MenuImageImportController::addMoreImages()
{
    QPointer<MenuImageImportController> self(this);
    if (m_analyzing || m_images.size() >= kMaxImages)
        co_return;
    // The local shared pointer keeps the picker alive through the awaits, even when the controller
    // and its own m_picker are destroyed meanwhile.
    const auto picker = m_picker;
    QWidget* context = m_host.pickerContext();
    bool multipleFailed = false;
    try {
        auto picking = picker->pickMultiImage(context, menu_image_picker::kImageQuality);
        const QList<PickedMenuImage> picked = co_await picking;
        if (!self)
            co_return;
        appendImages(picked);
    } catch (...) {
        // C++ allows no co_await inside a catch handler, so the failure is only noted here and the
        // fallback to a single photo runs after the block.
        multipleFailed = true;
    }
    // A multiple pick that worked, even an empty one, ends here; the single picker opens only
    // after an exception.
    if (!multipleFailed || !self)
        co_return;
    auto single = pickProductMenuImage(context, MenuPhotoSource::gallery, picker);
    const std::optional<PickedMenuImage> one = co_await single;
    if (!self || !one)
        co_return;
    appendImages({*one});
}

void MenuImageImportController::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    m_error.reset();
    emit changed();
}

void MenuImageImportController::setProvider(const QString& value)
{
    // The provider is fixed while an analysis runs, and choosing the same value again sends no
    // signal.
    if (m_analyzing || m_provider == value)
        return;
    m_provider = value;
    emit changed();
}

void MenuImageImportController::goBack()
{
    // Only the review step leads back. The rows are kept until another analysis replaces them.
    if (m_importing || m_step != MenuImageImportStep::review)
        return;
    m_step = MenuImageImportStep::upload;
    emit changed();
}

void MenuImageImportController::rowsChanged()
{
    // The revision moves before the signal, so a view comparing it inside its `changed` handler
    // sees the new number and rebuilds its cards.
    ++m_rowsRevision;
    emit changed();
}

void MenuImageImportController::setRowText(int row, MenuImageRowField field, const QString& text)
{
    if (m_importing || row < 0 || row >= m_rows.size())
        return;
    MenuImageImportRow& target = m_rows[row];
    switch (field) {
    case MenuImageRowField::name:
        target.productName = text;
        break;
    case MenuImageRowField::category:
        target.categoryName = text;
        break;
    case MenuImageRowField::note:
        target.note = text;
        break;
    }
    // Emits `changed` directly instead of calling rowsChanged: typing must not move the revision,
    // or the cards would be rebuilt under the cursor.
    emit changed();
}

void MenuImageImportController::setPriceText(int row, int price, MenuImagePriceField field, const QString& text)
{
    // The order of the tests matters: the row index is proved valid before m_rows.at(row) is used
    // to check the price index.
    if (m_importing || row < 0 || row >= m_rows.size() || price < 0 || price >= m_rows.at(row).prices.size())
        return;
    MenuImagePriceRow& target = m_rows[row].prices[price];
    if (field == MenuImagePriceField::unitName)
        target.unitName = text;
    else
        target.price = text;
    emit changed();
}

void MenuImageImportController::addSize(int row)
{
    if (m_importing || row < 0 || row >= m_rows.size())
        return;
    m_rows[row].prices.append(MenuImageImportLogic::createEmptyPrice());
    rowsChanged();
}

void MenuImageImportController::removeSize(int row, int price)
{
    if (m_importing || row < 0 || row >= m_rows.size())
        return;
    QList<MenuImagePriceRow>& prices = m_rows[row].prices;
    // A row keeps its last price row.
    if (prices.size() <= 1 || price < 0 || price >= prices.size())
        return;
    prices.removeAt(price);
    rowsChanged();
}

void MenuImageImportController::deleteRow(int row)
{
    if (m_importing || row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    rowsChanged();
}

void MenuImageImportController::addRow()
{
    if (m_importing)
        return;
    m_rows.append(MenuImageImportLogic::createEmptyRow());
    rowsChanged();
}

void MenuImageImportController::copyRow(int row)
{
    if (m_importing || row < 0 || row >= m_rows.size())
        return;
    // The copy goes right below its source. For the last row, row + 1 equals the size, which
    // insert accepts as an append.
    m_rows.insert(row + 1, MenuImageImportLogic::cloneRow(m_rows.at(row)));
    rowsChanged();
}

QCoro::Task<> MenuImageImportController::confirmImport()
{
    QPointer<MenuImageImportController> self(this);
    if (m_importing)
        co_return;
    // The import works on this copy of the valid rows; rows without a valid name are left out and
    // do not count in its total.
    const QList<MenuImageImportRow> valid = validRows();
    if (valid.isEmpty())
        co_return;
    const std::optional<Session> current = session();
    if (!current)
        co_return;
    if (m_unitsError) {
        // The units are asked for again; rows are never sent without them.
        auto reloading = loadUnits();
        co_await reloading;
        // loadUnits doesn't throw for a failed request but records and shows it, so m_unitsError
        // tells whether the reload worked. If it is still set, the review stays open.
        if (!self || m_unitsError)
            co_return;
    }
    // From here the row setters, goBack and a second confirmImport refuse to act until the flag is
    // cleared below.
    m_importing = true;
    m_importProgress = 0;
    emit changed();
    const auto source = m_container.read(productRemoteDataSourceProvider);
    // The import may add sizes to the units it is given; the copy outlives this object.
    auto units = std::make_shared<QList<CatalogPickerItem>>(m_units);
    // The import can go on after the controller is gone, so its progress callback tests the
    // guarded pointer, and the units it is given belong to the shared copy rather than to m_units.
    auto importing = MenuImageImportLogic::importRows(
        current->accountKey, current->accountId, *source, AppLocalizations::of(), current->locationId,
        [self](int percent) {
            if (!self)
                return;
            self->m_importProgress = percent;
            emit self->changed();
        },
        *units, valid);
    MenuImageImportResult result;
    try {
        result = co_await importing;
    } catch (...) {
        // Rows fail one by one inside the import; anything else still ends on the result step.
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        result.totalCount = int(valid.size());
        result.errors.append(MenuImageImportErrorMessages::humanize(AppLocalizations::of(), failure));
    }
    if (!self)
        co_return;
    // Takes over the units as the import left them, including sizes it added. Flag, result and
    // step are then set before the single signal, so no view sees the result step without a
    // result.
    m_units = *units;
    m_importing = false;
    m_result = std::move(result);
    m_step = MenuImageImportStep::result;
    emit changed();
}

}  // namespace brix
