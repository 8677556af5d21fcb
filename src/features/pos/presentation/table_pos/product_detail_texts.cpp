/*
 * Turns the dialog's state into the words and highlight flags of its cards and save button. The
 * methods work from the state at the time of the call and keep no result, so the view has to ask
 * again after changed(). The state is held by reference and must outlive this object.
 */
#include "features/pos/presentation/table_pos/product_detail_texts.h"

#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"
#include "localization/app_localizations.h"

namespace brix {

namespace {

constexpr TextPair kTextsUnitNotChosen{"Chưa chọn", "Not selected"};
constexpr TextPair kTextsCustomPrice{"Giá tùy chỉnh", "Custom price"};
constexpr TextPair kTextsEnterPrice{"Nhập giá", "Enter price"};

}  // namespace

QString ProductDetailTexts::basePriceText() const
{
    return QString::fromUtf8("Giá gốc ") + formatVnd(m_state.baseUnitPrice());
}

// With a base price of 30000, a unit of 35000 shows a surplus of 5000; a unit at or below the base
// shows none.
ProductDetailCardContent ProductDetailTexts::unitCard(const PosProductUnit& unit) const
{
    const double base = m_state.baseUnitPrice();
    const QString title = unit.unitName.isEmpty() ? AppLocalizations::of().text(kTextsUnitNotChosen) : unit.unitName;
    const QString subtitle = unit.price > base
                                 ? QStringLiteral("+") + NumberFormatter::formatNumber(unit.price - base) + QStringLiteral("đ")
                                 : QString::fromUtf8("Miễn phí");
    // Compared by id: while a custom price is chosen the selected id is kPosCustomPriceUnitId, so
    // the catalogue sizes lose their highlight.
    return {title, subtitle, unit.productUnitId == m_state.selectedUnit().productUnitId};
}

ProductDetailCardContent ProductDetailTexts::customPriceCard() const
{
    const auto& l10n = AppLocalizations::of();
    // A product without units shows its typed price here.
    const bool shown = m_state.isCustomPriceSelected() || (m_state.product().units.isEmpty() && m_state.selectedUnit().price > 0);
    // One flag decides both the text and the highlight, so the card asks for a price exactly while
    // it is not highlighted.
    return {l10n.text(kTextsCustomPrice),
            shown ? formatVnd(m_state.selectedUnit().price) : l10n.text(kTextsEnterPrice), shown};
}

QList<ProductDetailToppingGroup> ProductDetailTexts::toppingGroups() const
{
    QList<ProductDetailToppingGroup> groups;
    for (const PosTopping& group : m_state.product().toppings) {
        if (group.options.isEmpty())
            continue;
        ProductDetailToppingGroup listed;
        // groups.size() counts the groups listed so far, so a skipped group leaves no gap: an
        // unnamed group after one without options is "Topping 1".
        listed.name = group.toppingName.trimmed().isEmpty() ? QStringLiteral("Topping %1").arg(groups.size() + 1)
                                                            : group.toppingName;
        // Copied by value, so the substitute name stays on the card; selectedToppings() still
        // gives the order line the product's own name.
        for (PosToppingOption option : group.options) {
            if (option.optionName.trimmed().isEmpty())
                option.optionName = listed.name;
            listed.options.append(option);
        }
        groups.append(listed);
    }
    return groups;
}

// Shows the price until the option is chosen, then the count, such as "x2". The highlight also
// makes ProductDetailCard show its minus button.
ProductDetailCardContent ProductDetailTexts::toppingCard(const PosToppingOption& option) const
{
    const int count = m_state.toppingCounts().value(option.optionId, 0);
    return {option.optionName, count > 0 ? QStringLiteral("x%1").arg(count) : QStringLiteral("+") + formatVnd(option.price),
            count > 0};
}

ProductDetailCardContent ProductDetailTexts::discountCard(const PosDiscount& discount) const
{
    // The type is compared in upper case, so "percent" counts too; every other type is shown as an
    // amount of money.
    const QString subtitle = discount.type.toUpper() == QStringLiteral("PERCENT")
                                 ? formatOrderSummaryPercent(discount.value) + QStringLiteral("%")
                                 : NumberFormatter::formatCurrency(discount.value);
    return {discount.name, subtitle, m_state.selectedDiscountIds().contains(discount.id)};
}

QString ProductDetailTexts::saveLabel() const
{
    return m_state.isEditMode() ? QString::fromUtf8("Lưu thay đổi") : QString::fromUtf8("Thêm vào đơn");
}

QString ProductDetailTexts::struckTotalText() const
{
    // Both tests are needed: right after the last discount is switched off the old amount is still
    // there, and a chosen discount may come to 0. An empty text makes the save button paint the
    // price alone.
    const bool discounted = !m_state.selectedDiscountIds().isEmpty() && m_state.lineDiscountAmount() > 0;
    return discounted ? formatVnd(m_state.calculateCurrentTotal()) : QString();
}

QString ProductDetailTexts::totalText() const
{
    return formatVnd(m_state.shownTotal());
}

}  // namespace brix
