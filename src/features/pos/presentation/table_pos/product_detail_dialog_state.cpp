/*
 * Holds the choice made in the product detail dialog and prices it, without touching any widget.
 * The constructor picks the starting unit and, for an edited line, restores its quantity, note,
 * toppings and discounts. An action that can change the price updates its field, emits changed()
 * and detaches a line discount recomputation, which may wait for the discount source. A generation
 * counter shared by these coroutines lets only the newest one write the amount. save() commits the
 * quantity text first, awaits a recomputation of its own and then builds the order line from the
 * fields.
 */
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"

#include "sales/state/models/pos_order_item_rules.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace brix {

namespace {

constexpr TextPair kCustomPriceUnitName{"Giá tùy chỉnh", "Custom price"};
constexpr TextPair kUnitNotChosen{"Chưa chọn", "Not selected"};

// Prices are doubles, so equality means a difference under 0.01: 25000 and 25000.004 match, 25000
// and 25000.5 do not.
bool productUnitPriceMatches(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

}  // namespace

// Only the id and the price are set. The id is what isCustomPriceSelected() recognises; the name
// stays unset, and save() writes the localized one into the line.
PosProductUnit posCustomPriceUnit(double price)
{
    PosProductUnit unit;
    unit.productUnitId = kPosCustomPriceUnitId;
    unit.price = price;
    return unit;
}

PosProductUnit resolveInitialProductUnit(const PosProduct& product, const std::optional<PosOrderItem>& initialItem)
{
    if (!initialItem)
        return product.defaultUnit();
    const PosOrderItem& line = *initialItem;
    // The first unit found by id (or name) decides: a changed catalogue price means the line
    // keeps its own price as a custom price.
    const auto byFirst = [&](auto&& matches) -> std::optional<PosProductUnit> {
        for (const PosProductUnit& unit : product.units) {
            if (matches(unit))
                return productUnitPriceMatches(unit.price, line.price) ? unit : posCustomPriceUnit(line.price);
        }
        return std::nullopt;
    };
    // An empty optional means that no unit has this id, and only then is the name tried. A unit
    // found at another price already gives an answer: a line at 30000 whose unit now costs 35000
    // stops here with a custom price of 30000.
    if (auto unit = byFirst([&](const PosProductUnit& u) {
            // Two empty ids would compare equal, so units without an id are left to the lookup by
            // name.
            return !u.productUnitId.isEmpty() && u.productUnitId == line.productUnitId;
        }))
        return *unit;
    if (auto unit = byFirst([&](const PosProductUnit& u) { return u.unitName == line.unitName; }))
        return *unit;
    // Reached only when neither id nor name is known to the product any more; the first unit at
    // the line's price wins.
    for (const PosProductUnit& unit : product.units) {
        if (productUnitPriceMatches(unit.price, line.price))
            return unit;
    }
    return posCustomPriceUnit(line.price);
}

// Members initialise in declaration order, m_discounts before m_discountList, so the pointer is
// copied before it is moved and both share one source. The body must read m_product and
// m_initialItem, as the parameters have been moved from.
ProductDetailDialogState::ProductDetailDialogState(PosProduct product, std::optional<PosOrderItem> initialItem,
                                                   bool allowDelete, std::shared_ptr<TablePosDiscountSource> discounts,
                                                   QObject* parent)
    : QObject(parent),
      m_product(std::move(product)),
      m_initialItem(std::move(initialItem)),
      m_allowDelete(allowDelete),
      m_discounts(discounts),
      m_discountList(std::move(discounts))
{
    m_quantityText = formatTablePosQuantityField(m_quantity);
    m_selectedUnit = resolveInitialProductUnit(m_product, m_initialItem);
    hydrateInitialSelection();
    // Restoring a line may have replaced the starting quantity of 1. save() parses this text, so
    // it has to be written again from the restored quantity.
    m_quantityText = formatTablePosQuantityField(m_quantity);
}

void ProductDetailDialogState::hydrateInitialSelection()
{
    if (!m_initialItem)
        return;
    const PosOrderItem& line = *m_initialItem;
    m_quantity = posOrderClampQuantity(line.quantity);
    m_note = line.description.value_or(QString());
    m_selectedDiscountIds.clear();
    // Duplicates are dropped because toggleDiscount() removes one occurrence per tap; a second
    // copy would keep the discount chosen after it was switched off.
    for (const QString& id : line.discountIds) {
        if (!m_selectedDiscountIds.contains(id))
            m_selectedDiscountIds.append(id);
    }
    // The saved amount stands until a recomputation replaces it; none is started from here.
    m_lineDiscountAmount = line.discount;
    // Saved toppings are looked up in the product as it is now and counted under the product's
    // option id. A topping the product no longer offers finds no match and is left out.
    for (const PosToppingOption& chosen : line.toppings) {
        const PosToppingOption* match = nullptr;
        for (const PosTopping& group : m_product.toppings) {
            for (const PosToppingOption& option : group.options) {
                const bool sameId = !option.optionId.isEmpty() && option.optionId == chosen.optionId;
                const bool sameNames =
                    option.toppingName == chosen.toppingName && option.optionName == chosen.optionName;
                // The names take over when the id has changed or is empty, but group name and
                // option name must both agree.
                if (sameId || sameNames) {
                    match = &option;
                    break;
                }
            }
            if (match)
                break;
        }
        // Saved entries for the same option add up, and a quantity below 1 counts as one: entries
        // of 0 and 2 give 3.
        if (match)
            m_toppingCounts[match->optionId] += std::max(1, chosen.quantity);
    }
}

QList<PosToppingOption> ProductDetailDialogState::selectedToppings() const
{
    QList<PosToppingOption> chosen;
    // Walks the product rather than the map, whose keys are sorted by id, so the result keeps the
    // product's order.
    for (const PosTopping& group : m_product.toppings) {
        for (const PosToppingOption& option : group.options) {
            const int count = m_toppingCounts.value(option.optionId, 0);
            if (count < 1)
                continue;
            PosToppingOption copy;
            copy.optionId = option.optionId;
            copy.toppingName = option.toppingName;
            copy.optionName = option.optionName;
            copy.price = option.price;
            copy.quantity = count;
            chosen.append(copy);
        }
    }
    return chosen;
}

// The toppings of one piece; calculateCurrentTotal() multiplies them by the quantity together with
// the unit price.
double ProductDetailDialogState::selectedToppingsTotal() const
{
    double total = 0;
    for (const PosToppingOption& option : selectedToppings())
        total += option.price * option.quantity;
    return total;
}

// A unit of 30000 with two toppings of 5000 and quantity 3 gives (30000 + 10000) × 3 = 120000,
// before any discount.
double ProductDetailDialogState::calculateCurrentTotal() const
{
    return (m_selectedUnit.price + selectedToppingsTotal()) * m_quantity;
}

// The discount belongs to the whole line, so it comes off after the multiplication: 120000 less
// 20000 shows 100000, while a discount of 130000 shows 0.
double ProductDetailDialogState::shownTotal() const
{
    return std::max(0.0, calculateCurrentTotal() - m_lineDiscountAmount);
}

double ProductDetailDialogState::baseUnitPrice() const
{
    if (!m_product.units.isEmpty())
        return m_product.defaultUnit().price;
    return m_selectedUnit.price;
}

double ProductDetailDialogState::customPriceStart() const
{
    // A product without units starts on an empty unit of price 0.
    const double start = m_selectedUnit.price;
    // A negative price and NaN fail the first test, infinity the second; each starts the keypad at
    // 0.
    return start > 0 && std::isfinite(start) ? start : 0;
}

ProductDetailDiscountList::ProductDetailDiscountList(std::shared_ptr<TablePosDiscountSource> source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
}

std::optional<QList<PosDiscount>> ProductDetailDiscountList::held() const
{
    return m_source ? m_source->loaded() : std::nullopt;
}

bool ProductDetailDiscountList::stale() const
{
    return m_source && m_source->stale();
}

// Needs a source, so check hasSource() first. The local copy keeps the source alive during the
// wait, and the guard tells afterwards whether this object still exists.
QCoro::Task<> ProductDetailDiscountList::load()
{
    QPointer<ProductDetailDiscountList> guard(this);
    const auto source = m_source;
    bool failed = false;
    std::exception_ptr failure;
    try {
        auto loading = source->load();
        co_await loading;
    } catch (const std::exception&) {
        failed = true;
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    // Stored before the signal so that a slot can read failure() at once. A successful read stores
    // a null pointer and so clears the earlier failure.
    m_failure = failure;
    emit read(failed);
}

void ProductDetailDialogState::selectUnit(const PosProductUnit& unit)
{
    m_selectedUnit = unit;
    startRecalculation();
}

void ProductDetailDialogState::selectCustomPrice(double price)
{
    m_selectedUnit = posCustomPriceUnit(price);
    startRecalculation();
}

void ProductDetailDialogState::toggleDiscount(const QString& discountId)
{
    // removeOne() returns false when the id was not chosen, and only then is it added.
    if (!m_selectedDiscountIds.removeOne(discountId))
        m_selectedDiscountIds.append(discountId);
    startRecalculation();
}

void ProductDetailDialogState::increaseTopping(const QString& optionId)
{
    // The map's operator[] inserts a missing option at 0, so the first tap gives 1.
    m_toppingCounts[optionId] += 1;
    startRecalculation();
}

void ProductDetailDialogState::decreaseTopping(const QString& optionId)
{
    const int count = m_toppingCounts.value(optionId, 0);
    // The entry goes instead of staying at 0; an option that was never chosen is left as it is.
    if (count <= 1)
        m_toppingCounts.remove(optionId);
    else
        m_toppingCounts[optionId] = count - 1;
    startRecalculation();
}

// Clamps the quantity and rewrites the text to match, without a signal or a recomputation. That
// lets save() use it and await a single recomputation itself.
void ProductDetailDialogState::commitQuantity(double quantity)
{
    m_quantity = posOrderClampQuantity(quantity);
    m_quantityText = formatTablePosQuantityField(m_quantity);
}

void ProductDetailDialogState::setQuantity(double quantity)
{
    commitQuantity(quantity);
    startRecalculation();
}

void ProductDetailDialogState::stepQuantity(double delta)
{
    setQuantity(m_quantity + delta);
}

void ProductDetailDialogState::setQuantityText(const QString& text)
{
    m_quantityText = text;
}

void ProductDetailDialogState::typeQuantity(const QString& text)
{
    if (const auto typed = parseTablePosQuantityField(text)) {
        const double clamped = posOrderClampQuantity(*typed);
        // Keystrokes that leave the quantity as it was start no recomputation.
        if (std::abs(clamped - m_quantity) > 0.0001)
            setQuantity(clamped);
    }
    // Has to come last: setQuantity() replaces the text with its formatted form, and the cashier's
    // own typing must stand while the field is being edited.
    setQuantityText(text);
}

void ProductDetailDialogState::finishQuantity(const QString& text)
{
    if (const auto typed = parseTablePosQuantityField(text))
        setQuantity(*typed);
    else
        setQuantity(m_quantity);
}

void ProductDetailDialogState::setNote(const QString& note)
{
    m_note = note;
}

// The first changed() shows the new choice with the previous discount amount; the recomputation
// emits another once it has the new amount. With no discount chosen it does not wait for the
// source.
void ProductDetailDialogState::startRecalculation()
{
    emit changed();
    brix::async::detach(recalculateLineDiscount(), QStringLiteral("ProductDetailDialogState: line discount"));
}

QCoro::Task<> ProductDetailDialogState::recalculateLineDiscount()
{
    // Raised before the check for an empty choice, so that clearing the discounts also outdates a
    // run still waiting for the source.
    const int generation = ++m_discountGeneration;
    QPointer<ProductDetailDialogState> guard(this);
    if (m_selectedDiscountIds.isEmpty()) {
        m_lineDiscountAmount = 0;
        emit changed();
        co_return;
    }
    // Total and ids are taken together before the wait. If the choice changes meanwhile, the newer
    // run raises the generation and this result is dropped.
    const double total = calculateCurrentTotal();
    const QStringList ids = m_selectedDiscountIds;
    QList<PosDiscount> catalogue;
    std::optional<QList<PosDiscount>> loaded = m_discounts ? m_discounts->loaded() : std::nullopt;
    // A list already held is used without waiting; an empty one counts as not held and is loaded
    // again.
    if (loaded && !loaded->isEmpty()) {
        catalogue = *loaded;
    } else if (m_discounts) {
        const auto source = m_discounts;
        try {
            auto pending = source->load();
            catalogue = co_await pending;
        } catch (...) {
            // Touches no member, as the object may be gone by now; the previous amount stays.
            co_return;
        }
        if (!guard)
            co_return;
    }
    // With two quick taps as generations 4 and 5, a late answer for 4 finds 5 here and stops, so
    // it cannot overwrite the newer amount.
    if (generation != m_discountGeneration)
        co_return;
    m_lineDiscountAmount = computePosLineDiscountAmount(catalogue, ids, total);
    emit changed();
}

QCoro::Task<PosOrderItem> ProductDetailDialogState::save()
{
    QPointer<ProductDetailDialogState> guard(this);
    // Text set through setQuantityText() has not reached m_quantity yet, so the field is read
    // before anything is priced. Unreadable text falls back to the last quantity.
    if (const auto typed = parseTablePosQuantityField(m_quantityText))
        commitQuantity(*typed);
    else
        commitQuantity(m_quantity);
    // Awaited rather than detached, since the line below copies the amount and it has to be worked
    // out for the quantity just committed.
    auto recalculation = recalculateLineDiscount();
    co_await recalculation;
    // The members are gone once the dialog has closed, and there is no line to answer with, so the
    // caller gets an exception.
    if (!guard)
        throw std::runtime_error("ProductDetailDialogState: closed while saving");

    PosOrderItem line;
    line.productId = m_product.productId;
    line.productName = m_product.productName;
    line.productCode = m_product.productCode;
    line.productType = QStringLiteral("1");
    if (isCustomPriceSelected() || m_product.units.isEmpty())
        line.unitName = AppLocalizations::of().text(kCustomPriceUnitName);
    else if (m_selectedUnit.unitName.isEmpty())
        line.unitName = AppLocalizations::of().text(kUnitNotChosen);
    else
        line.unitName = m_selectedUnit.unitName;
    // The price of the size alone: toppings carry their own prices in the line, and the discount
    // is one amount for the whole quantity.
    line.price = m_selectedUnit.price;
    // A product without units stands on the empty unit: it is saved with its default unit id.
    line.productUnitId = isCustomPriceSelected() || m_product.units.isEmpty() ? m_product.resolvedDefaultProductUnitId()
                                                                              : m_selectedUnit.productUnitId;
    line.quantity = m_quantity;
    line.toppings = selectedToppings();
    const QString note = m_note.trimmed();
    // A note of blanks only leaves the description unset.
    if (!note.isEmpty())
        line.description = note;
    line.discount = m_lineDiscountAmount;
    line.discountIds = m_selectedDiscountIds;
    co_return line;
}

}  // namespace brix
