/*
 * Turns order lines into the words and numbers that go on a receipt or a label, and touches
 * neither printers nor saved counts. The receipt side maps each order line to one printable line.
 * The label side first narrows the lines to a printer's products, then plans how many labels each
 * line still needs and builds one item per label, with the unit and topping texts worked out once
 * per line. The functions keep no state: the counts already printed and the print time come in as
 * arguments, so the caller stores the new counts after a successful print.
 */
#include "features/pos/presentation/table_pos/printing/order_panel_print_rules.h"

#include "printouts/invoice_print/printable_invoice_composer.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "localization/app_localizations.h"

#include <algorithm>
#include <utility>

namespace brix {

namespace {

constexpr TextPair kPaidTitle = TextPair::same("HÓA ĐƠN THANH TOÁN");
constexpr TextPair kEditedInvoiceTitle = TextPair::same("HÓA ĐƠN BÁN HÀNG");
constexpr TextPair kProvisionalTitle = TextPair::same("PHIẾU TẠM TÍNH");

QString printText(const TextPair& pair)
{
    return AppLocalizations::of().text(pair);
}

// The caller passes text already in lower case, because the comparison is exact. The ASCII form
// counts as a default only when the flag asks for it.
bool isDefaultOptionName(const QString& lowered, bool withAsciiForm)
{
    return lowered == QString::fromUtf8("mặc định") || lowered == QLatin1String("default") ||
           (withAsciiForm && lowered == QLatin1String("mac dinh"));
}

}  // namespace

QString orderPanelReceiptTitle(bool paid, bool editingInvoice)
{
    // Paid is tested first, so an edited invoice that comes with paid data gets the paid title.
    if (paid)
        return printText(kPaidTitle);
    return printText(editingInvoice ? kEditedInvoiceTitle : kProvisionalTitle);
}

std::vector<PrintableInvoiceDetail> orderPanelPrintableDetails(const QList<PosOrderItem>& items)
{
    std::vector<PrintableInvoiceDetail> details;
    details.reserve(items.size());
    for (const PosOrderItem& item : items) {
        PrintableInvoiceDetail detail;
        detail.productName = item.productName;
        detail.unitName = item.unitName;
        detail.quantity = item.quantity;
        detail.unitPrice = item.price;
        detail.lineTotal = item.lineTotal();
        detail.note = item.description;
        if (!item.toppings.isEmpty())
            detail.toppingLines = composeInvoiceToppingLines(item.toppings);
        detail.discountAmount = item.discount;
        // The percentage is taken from the price before discount, toppings included. With a price
        // of 50, toppings of 10 and a quantity of 2, gross is 120, and a discount of 12 gives 10
        // percent. A gross of zero leaves the percentage unset, which avoids a division by zero.
        const double gross = (item.price + item.toppingsPerUnit()) * item.quantity;
        if (item.discount > 0 && gross > 0)
            detail.discountPercent = item.discount / gross * 100;
        details.push_back(std::move(detail));
    }
    return details;
}

QStringList orderPanelLabelToppingTexts(const PosOrderItem& item)
{
    QStringList texts;
    if (!item.unitName.isEmpty())
        texts << item.unitName;
    struct Group {
        QString name;
        QStringList options;
    };
    QList<Group> groups;
    for (const PosToppingOption& option : item.toppings) {
        // Groups keep the order in which their names first appear. Names are compared untrimmed
        // here, so two names that differ by a trailing space form two groups.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& group) { return group.name == option.toppingName; });
        if (it == groups.end()) {
            groups.append(Group{option.toppingName, {}});
            // The append may move the list's storage, so the iterator is taken again before the
            // option is added.
            it = groups.end() - 1;
        }
        it->options << option.optionName;
    }
    bool anyTopping = false;
    for (const Group& group : groups) {
        const QString name = group.name.trimmed();
        QStringList options;
        for (const QString& option : group.options) {
            if (!option.trimmed().isEmpty())
                options << option.trimmed();
        }
        QStringList shown;
        for (const QString& option : options) {
            if (!isDefaultOptionName(option.toLower(), true))
                shown << option;
        }
        QString text;
        // Options other than the defaults are listed after the name, as in "Size: L, XL". A named
        // group with nothing but defaults shows its name alone, and a group without a name falls
        // back to its options as entered, defaults included.
        if (!shown.isEmpty())
            text = name.isEmpty() ? shown.join(QStringLiteral(", ")) : name + QStringLiteral(": ") + shown.join(QStringLiteral(", "));
        else if (!name.isEmpty())
            text = name;
        else
            text = options.join(QStringLiteral(", "));
        if (!text.isEmpty()) {
            texts << text;
            anyTopping = true;
        }
    }
    if (!anyTopping && !item.toppings.isEmpty()) {
        for (const PosToppingOption& option : item.toppings) {
            QStringList parts;
            for (const QString& part : {option.toppingName.trimmed(), option.optionName.trimmed()}) {
                if (!part.isEmpty())
                    parts << part;
            }
            if (!parts.isEmpty())
                texts << parts.join(QStringLiteral(": "));
        }
    }
    return texts;
}

QList<PosOrderItem> filterOrderItemsForLabelPrinting(const QList<PosOrderItem>& items, const QStringList& productIds)
{
    // No product list means no restriction. Once there is a list, a line with a blank product id
    // is dropped.
    if (productIds.isEmpty())
        return items;
    QList<PosOrderItem> kept;
    for (const PosOrderItem& item : items) {
        if (!item.productId.trimmed().isEmpty() && productIds.contains(item.productId))
            kept << item;
    }
    return kept;
}

OrderPanelLabelRun buildOrderPanelLabelItems(const QList<PosOrderItem>& items, const PosLabelCounts& printed,
                                             const QString& tableName, bool reprintAll, const QDateTime& printedAt)
{
    OrderPanelLabelRun run;
    run.planned = planPosLabelPrintLines(items, printed, reprintAll);
    // Counted over all the given items, not just the planned lines, so a later run that prints a
    // few added labels still shows the full total.
    const int total = totalPosLabelCount(items);
    for (const PosLabelPrintLine& line : run.planned) {
        const QStringList toppingTexts = orderPanelLabelToppingTexts(line.item);
        const double lineTotal = line.item.lineTotal();
        // Spreads the line total over its units: 90 for a quantity of 3 prints 30 on each label. A
        // quantity of zero or less keeps the line total as it is.
        const double unitPrice = line.item.quantity > 0 ? lineTotal / line.item.quantity : lineTotal;
        const QString note = line.item.description.value_or(QString()).trimmed();
        for (int j = 0; j < line.toPrint; ++j) {
            PosLabelItem label;
            label.productName = line.item.productName;
            label.toppingTexts = toppingTexts;
            label.note = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
            label.unitPrice = unitPrice;
            label.tableName = tableName;
            // Numbering continues after the labels already printed. With a start index of 2, one
            // label printed and two to print, the new labels get 4 and 5.
            label.index = line.startIndex + line.alreadyPrinted + j + 1;
            label.total = total;
            label.printedAt = printedAt;
            run.labels << label;
        }
    }
    return run;
}

}  // namespace brix
