#pragma once

// The logic of the topping and discount forms, without widgets: each page or sheet shows
// its controller's state, forwards what is typed, and answers the controller's questions
// (messages, confirmation, the product picker, closing) through a small view interface.

#include "features/products/data/models/topping_records.h"
#include "localization/app_localizations.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <variant>

namespace brix {

class CatalogueFormView {
public:
    virtual ~CatalogueFormView() = default;
    // A short message in a snack bar.
    virtual void showMessage(const QString& text) = 0;
    // Closes the page or sheet; true tells the list that the catalogue changed.
    virtual void closeForm(bool changed) = 0;
    // The delete question; true only for "Xoá".
    virtual QCoro::Task<bool> confirmDelete() = 0;
    // The applied-product picker with these ids ticked; the ticked ids when it is left,
    // nothing when it went away another way.
    virtual QCoro::Task<std::optional<QStringList>> pickProducts(QStringList /*selectedIds*/)
    {
        co_return std::nullopt;
    }
};

// One option line of a topping form: the server's id of an option it already has.
struct ToppingOptionLine {
    std::optional<QString> id;
    QString name;
    QString price;

    bool operator==(const ToppingOptionLine&) const = default;
};

// The price of an option line: blank is 0, else the catalogue's amount rule; nothing for
// a text that does not read.
std::optional<double> readToppingOptionPrice(const QString& text);

// The option entries a topping write sends, in screen order ({"topping_option_name",
// "price"} and "topping_option_id" for a stored option); lines without a name are
// skipped. Or the message that stops the save: an invalid price, or no named option.
std::variant<Json, TextPair> toppingOptionEntries(const QList<ToppingOptionLine>& lines);

// What the topping forms share: the name, the option lines and the applied products.
class ToppingFormController : public QObject {
    Q_OBJECT
public:
    ToppingFormController(ProviderContainer& container, CatalogueFormView& view, QObject* parent);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QList<ToppingOptionLine>& lines() const { return m_lines; }
    void setLineName(int index, const QString& text);
    void setLinePrice(int index, const QString& text);
    // A line with an empty name and the price "0".
    void addLine();
    // Only while more than one line is left.
    void removeLine(int index);
    bool canRemoveLines() const { return m_lines.size() > 1; }
    const QStringList& selectedProductIds() const { return m_selected; }
    bool isSaving() const { return m_saving; }
    // Grows whenever the fields must be filled again from the controller.
    int formRevision() const { return m_formRevision; }

    // Opens the picker with the current choice; its answer replaces the choice.
    QCoro::Task<> openAppliedProductsPicker();

signals:
    void changed();

protected:
    void refill();

    ProviderContainer& m_container;
    CatalogueFormView& m_view;
    QString m_name;
    QList<ToppingOptionLine> m_lines;
    QStringList m_selected;
    bool m_saving = false;
    int m_formRevision = 0;
};

// The page of one topping: loads it with its linked products, saves the name, the options
// and the applied products, deletes it.
class ToppingEditController final : public ToppingFormController {
    Q_OBJECT
public:
    ToppingEditController(ProviderContainer& container, CatalogueFormView& view, QString toppingId,
                          QObject* parent = nullptr);

    enum class Failure { none, session, load };
    bool isLoading() const { return m_loading; }
    Failure failure() const { return m_failure; }
    // The load failure's text, the failure itself and what failed to load (the topping or
    // the products it is applied to).
    const QString& errorText() const { return m_errorText; }
    const std::exception_ptr& loadError() const { return m_loadError; }
    const TextPair& loadFailedTitle() const { return m_loadFailedTitle; }
    const QString& description() const { return m_description; }
    const QStringList& initialProductIds() const { return m_initial; }
    const QString& toppingId() const { return m_toppingId; }

    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> deleteTopping();

private:
    QString m_toppingId;
    QString m_description;
    QStringList m_initial;
    bool m_loading = true;
    Failure m_failure = Failure::none;
    QString m_errorText;
    std::exception_ptr m_loadError;
    TextPair m_loadFailedTitle{"", ""};
};

// The creation sheet: one option named "mặc định" / "Default" priced "0" at start; saving
// creates the topping, then links the chosen products.
class ToppingCreateController final : public ToppingFormController {
    Q_OBJECT
public:
    ToppingCreateController(ProviderContainer& container, CatalogueFormView& view, QObject* parent = nullptr);

    const QString& description() const { return m_description; }
    void setDescription(const QString& text) { m_description = text; }

    QCoro::Task<> save();

private:
    QCoro::Task<std::optional<QString>> resolveCreatedToppingId(qint64 accountId, QString accountKey,
                                                               std::optional<QString> createdId,
                                                               qint64 locationId, QString name);

    QString m_description;
};

// The discount value rule of the forms: the value, or the message that refuses it.
std::variant<double, TextPair> readDiscountValue(const QString& text, bool isPercent);

// The discount page: loads one discount, saves its name, value and type, deletes it.
class DiscountEditController final : public QObject {
    Q_OBJECT
public:
    DiscountEditController(ProviderContainer& container, CatalogueFormView& view, QString discountId,
                           QObject* parent = nullptr);

    enum class Failure { none, session, load };
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    Failure failure() const { return m_failure; }
    const QString& errorText() const { return m_errorText; }
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& valueText() const { return m_valueText; }
    void setValueText(const QString& text) { m_valueText = text; }
    bool isPercent() const { return m_isPercent; }
    int formRevision() const { return m_formRevision; }

    // Switches between percentage and amount; a readable value is written again for the
    // new side (the number itself stays).
    void toggleType(bool percent);
    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> deleteDiscount();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    CatalogueFormView& m_view;
    QString m_discountId;
    QString m_name;
    QString m_valueText;
    bool m_isPercent = true;
    bool m_loading = true;
    bool m_saving = false;
    Failure m_failure = Failure::none;
    QString m_errorText;
    int m_formRevision = 0;
};

// The discount creation sheet: a name, a value ("0" at start) and the type.
class DiscountCreateController final : public QObject {
    Q_OBJECT
public:
    DiscountCreateController(ProviderContainer& container, CatalogueFormView& view, QObject* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& valueText() const { return m_valueText; }
    void setValueText(const QString& text) { m_valueText = text; }
    bool isPercent() const { return m_isPercent; }
    // Only the flag changes; the value text stays as typed.
    void setPercent(bool percent);
    bool isSaving() const { return m_saving; }

    QCoro::Task<> submit();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    CatalogueFormView& m_view;
    QString m_name;
    QString m_valueText = QStringLiteral("0");
    bool m_isPercent = true;
    bool m_saving = false;
};

}  // namespace brix
