#pragma once

// The logic of the topping and discount forms, without widgets: each page or sheet shows
// its controller's state, forwards what is typed, and answers the controller's questions
// (messages, confirmation, the product picker, closing) through a small view interface.

#include "core/account/account_session.h"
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
#include <functional>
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
std::variant<QList<ToppingOptionWrite>, TextPair> toppingOptionEntries(const QList<ToppingOptionLine>& lines);

enum class CatalogueLoadFailure { none, session, load };

// What an edit page asks of its controller.
class CatalogueEditing {
public:
    virtual ~CatalogueEditing() = default;
    virtual QCoro::Task<> load() = 0;
    virtual QCoro::Task<> save() = 0;
    // Asks, deletes, and closes the page after a deletion.
    virtual QCoro::Task<> remove() = 0;
};

// What every topping and discount form shares: the name, the saving flag, the checks
// before a write, the write and the deletion; and, for the edit pages, the loading state.
class CatalogueFormController : public QObject {
    Q_OBJECT
public:
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool isSaving() const { return m_saving; }
    // Grows whenever the fields must be filled again from the controller.
    int formRevision() const { return m_formRevision; }

    // The loading state of an edit page (a creation form never loads).
    using Failure = CatalogueLoadFailure;
    bool isLoading() const { return m_loading; }
    Failure failure() const { return m_failure; }
    // The load failure's text and the failure itself.
    const QString& errorText() const { return m_errorText; }
    const std::exception_ptr& loadError() const { return m_loadError; }

signals:
    void changed();

protected:
    // `logName` names the form in what is logged.
    CatalogueFormController(ProviderContainer& container, CatalogueFormView& view, QString logName, QObject* parent);

    // The session a write goes out under; none while a write is running, or after saying
    // what stops it: a blank name (`enterName`), the form's own refusal, or no session.
    std::optional<AccountSession> sessionForWrite(const TextPair& enterName, const TextPair* refusal,
                                                  bool needsAccountId);
    // How a write ended: its failure, none when it went through. (Wrapped: a task's value
    // that is a bare exception_ptr would be taken for the task's own failure.)
    struct WriteOutcome {
        std::exception_ptr failure;
    };
    // Runs the write with the saving flag up: how it ended, or none when the form went away
    // meanwhile.
    QCoro::Task<std::optional<WriteOutcome>> runWrite(std::function<QCoro::Task<>()> write);
    // After a write: says `failed` with the failure's kind, or says `done` and answers true.
    bool settleWrite(const std::exception_ptr& failure, const TextPair& failed, const TextPair& done);
    // `lead`, ": " and the failure in the shop's words (the back office's reason when it
    // refused with one, else the kind); its internals go to the log.
    QString failureSentence(const TextPair& lead, const std::exception_ptr& error) const;
    // An edit page's save: the write, what came of it, then the page read again.
    QCoro::Task<> saveEdits(std::function<QCoro::Task<>()> write, CatalogueEditing* editing);
    // Asks, deletes, says how it went and closes the form after a deletion.
    QCoro::Task<> confirmAndDelete(std::function<QCoro::Task<>(AccountSession)> deletion, TextPair failed,
                                   TextPair deleted);
    // The loading state of an edit page: none without a session (that failure is shown),
    // else the session with the page loading.
    std::optional<AccountSession> beginLoad();
    void failLoad(std::exception_ptr error);
    void say(const TextPair& text);
    void refill();

    ProviderContainer& m_container;
    CatalogueFormView& m_view;
    QString m_logName;
    QString m_name;
    bool m_saving = false;
    int m_formRevision = 0;
    bool m_loading = false;
    CatalogueLoadFailure m_failure = CatalogueLoadFailure::none;
    QString m_errorText;
    std::exception_ptr m_loadError;
};

// What the topping forms share: the option lines and the applied products.
class ToppingFormController : public CatalogueFormController {
    Q_OBJECT
public:
    const QList<ToppingOptionLine>& lines() const { return m_lines; }
    void setLineName(int index, const QString& text);
    void setLinePrice(int index, const QString& text);
    // A line with an empty name and the price "0".
    void addLine();
    // Only while more than one line is left.
    void removeLine(int index);
    bool canRemoveLines() const { return m_lines.size() > 1; }
    const QStringList& selectedProductIds() const { return m_selected; }

    // Opens the picker with the current choice; its answer replaces the choice.
    QCoro::Task<> openAppliedProductsPicker();

protected:
    using CatalogueFormController::CatalogueFormController;

    // The checks before a topping write: the name, the options, the session.
    std::optional<AccountSession> sessionForToppingWrite(QList<ToppingOptionWrite>& entries);

    QList<ToppingOptionLine> m_lines;
    QStringList m_selected;
};

// The page of one topping: loads it with its linked products, saves the name, the options
// and the applied products, deletes it.
class ToppingEditController final : public ToppingFormController, public CatalogueEditing {
    Q_OBJECT
public:
    ToppingEditController(ProviderContainer& container, CatalogueFormView& view, QString toppingId,
                          QObject* parent = nullptr);

    // What failed to load: the topping or the products it is applied to.
    const TextPair& loadFailedTitle() const { return m_loadFailedTitle; }
    const QString& description() const { return m_description; }
    const QStringList& initialProductIds() const { return m_initial; }
    const QString& toppingId() const { return m_toppingId; }

    QCoro::Task<> load() override;
    QCoro::Task<> save() override;
    QCoro::Task<> deleteTopping();
    QCoro::Task<> remove() override { return deleteTopping(); }

private:
    QString m_toppingId;
    QString m_description;
    QStringList m_initial;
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

// What the discount forms share: the value and its type, read by the value rule.
class DiscountFormController : public CatalogueFormController {
    Q_OBJECT
public:
    const QString& valueText() const { return m_valueText; }
    void setValueText(const QString& text) { m_valueText = text; }
    bool isPercent() const { return m_isPercent; }

protected:
    using CatalogueFormController::CatalogueFormController;

    // The checks before a discount write: the name, the value, the session; the value read.
    std::optional<AccountSession> sessionForDiscountWrite(bool needsAccountId, double& value);
    QString typeCode() const;

    QString m_valueText;
    bool m_isPercent = true;
};

// The discount page: loads one discount, saves its name, value and type, deletes it.
class DiscountEditController final : public DiscountFormController, public CatalogueEditing {
    Q_OBJECT
public:
    DiscountEditController(ProviderContainer& container, CatalogueFormView& view, QString discountId,
                           QObject* parent = nullptr);

    // Switches between percentage and amount; a readable value is written again for the
    // new side (the number itself stays).
    void toggleType(bool percent);
    QCoro::Task<> load() override;
    QCoro::Task<> save() override;
    QCoro::Task<> deleteDiscount();
    QCoro::Task<> remove() override { return deleteDiscount(); }

private:
    QString m_discountId;
};

// The discount creation sheet: a name, a value ("0" at start) and the type.
class DiscountCreateController final : public DiscountFormController {
    Q_OBJECT
public:
    DiscountCreateController(ProviderContainer& container, CatalogueFormView& view, QObject* parent = nullptr);

    // Only the flag changes; the value text stays as typed.
    void setPercent(bool percent);

    QCoro::Task<> submit();
};

}  // namespace brix
