/*
 * Turns look-up items, store parameters and stored picture addresses into what the product forms
 * show, and opens the picture dialog for them. The helpers keep no state between calls: they work
 * on the lists and values passed in, and only setSwitch changes its argument in place. Missing or
 * unusable input gives an empty result, 0 or false.
 */
#include "features/products/presentation/product_forms/product_form_support.h"

#include "core/model/record_json.h"
#include "features/products/presentation/product_forms/product_form_ports.h"
#include "features/products/presentation/product_forms/product_form_texts.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace brix::product_forms {

std::optional<CatalogPickerItem> pickDefault(const QList<CatalogPickerItem>& items)
{
    for (const CatalogPickerItem& item : items) {
        // Only the exact text "1" counts as marked; of two marked items the earlier one wins.
        if (item.isDefault == QStringLiteral("1"))
            return item;
    }
    if (items.isEmpty())
        return std::nullopt;
    return items.first();
}

double doubleParameter(const std::optional<SystemParameters>& parameters, std::string_view name)
{
    const std::optional<Json> value = systemParameterValue(parameters, name);
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

QString realText(double value)
{
    return record_json::valueText(Json(value));
}

QList<SwitchItem> menusFromCategories(const QList<CatalogPickerItem>& categories)
{
    QList<SwitchItem> menus;
    for (const CatalogPickerItem& category : categories) {
        // Trimming serves only the blank test; the id is stored unchanged, so it still matches the
        // category's own id.
        if (!category.id.trimmed().isEmpty())
            menus.append(SwitchItem{category.id, category.name, false});
    }
    return menus;
}

bool setSwitch(QList<SwitchItem>& items, int index, bool on)
{
    if (index < 0 || index >= items.size())
        return false;
    items[index] = items.at(index).withEnabled(on);
    return true;
}

QStringList enabledIds(const QList<SwitchItem>& items)
{
    QStringList ids;
    for (const SwitchItem& item : items) {
        if (item.enabled)
            ids << item.id;
    }
    return ids;
}

QList<SwitchItem> switchedOn(QList<SwitchItem> items, const QStringList& ids)
{
    // Looked up in a set: thousands of items against thousands of ids would be quadratic.
    const QSet<QString> on(ids.begin(), ids.end());
    // Items whose id is not in the set are switched off, whatever they were before.
    for (SwitchItem& item : items)
        item.enabled = on.contains(item.id);
    return items;
}

// Replaces the address's own http or https host with the base, so a picture stored under another
// host is read from the current server.
std::optional<QString> logoUrl(const std::optional<QString>& address, const QString& baseUrl)
{
    const QString trimmed = address.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(QLatin1String("blob:"), Qt::CaseInsensitive)
        || trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return trimmed;
    const QString base = baseUrl.trimmed();
    if (base.isEmpty())
        return trimmed;
    static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]+"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leadingSlashes(QStringLiteral("^/+"));
    static const QRegularExpression trailingSlashes(QStringLiteral("/+$"));
    QString path = trimmed;
    // The host goes before the leading slashes, because cutting it leaves a path that starts with
    // one. Base "B/" and "//img/a.png" give "B/img/a.png", with exactly one slash at the joint.
    path.remove(schemeAndHost);
    path.remove(leadingSlashes);
    QString root = base;
    root.remove(trailingSlashes);
    return root + QLatin1Char('/') + path;
}


}  // namespace brix::product_forms

namespace brix {

// A missing dialog service, a cancelled dialog and an empty file all give nothing, so the caller
// has a single case to handle.
QCoro::Task<std::optional<OpenedFile>> pickProductPicture(std::shared_ptr<FileOpenDialog> files, QWidget* parent)
{
    if (!files)
        co_return std::nullopt;
    auto opening = files->openFile(parent, QString::fromUtf8(product_form_texts::imageDialogTitle.vi),
                                   {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("gif")});
    std::optional<OpenedFile> file = co_await opening;
    if (!file || file->bytes.isEmpty())
        co_return std::nullopt;
    co_return file;
}

}  // namespace brix
