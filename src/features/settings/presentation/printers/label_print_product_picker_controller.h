#pragma once

// The logic of the product picker of a label printer's product filter: the store's
// catalogue searched on the back office 350 ms after the last change of the search text,
// and the ticked product ids in the order they were applied or ticked.

#include "sales/data/dtos/product_dto.h"
#include "platform/async/latest_only.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix {

// "?" for a blank name; one word: its first two characters; more: the first character of
// the first two words; upper-cased.
QString labelProductInitials(const QString& name);

// The products the picker lists: those whose trimmed id is not empty, in the given order.
QList<ProductDto> labelPickerShownProducts(const QList<ProductDto>& products);

class LabelPrintProductPickerController : public QObject {
    Q_OBJECT
public:
    // What the body shows, first matching case.
    enum class Body { loading, failure, rows, empty };

    LabelPrintProductPickerController(ProviderContainer& container, TimerFactory& timers, QStringList appliedIds,
                                      QObject* parent = nullptr);
    ~LabelPrintProductPickerController() override;

    const QList<ProductDto>& shownProducts() const { return m_shown; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& failure() const { return m_failure; }
    Body body() const;

    // The ticked ids: the applied ones first in their order, then those ticked later.
    QStringList selectedIds() const { return m_selected; }
    bool isSelected(const QString& id) const { return m_selected.contains(id); }
    // Ticks or unticks one product; nothing for an empty id.
    void toggle(const QString& id);
    bool allShownSelected() const;
    bool canSelectAll() const { return !m_shown.isEmpty(); }
    // Unticks every shown product when all are ticked, else ticks the shown ones missing.
    void selectAll();

    // The field's text changed: the search runs 350 ms after the last change, trimmed.
    void searchChanged(const QString& text);
    // Loads the catalogue with this trimmed text (never fails outwards).
    QCoro::Task<> load(QString searchText);
    // Pull to refresh: loads the field's current trimmed text.
    QCoro::Task<> refresh();

signals:
    void changed();

private:
    ProviderContainer& m_container;
    TimerFactory& m_timers;
    QStringList m_selected;
    QList<ProductDto> m_shown;
    bool m_loading = true;
    std::optional<QString> m_failure;
    QString m_searchText;
    std::unique_ptr<Timer> m_debounce;
    async::LatestOnly m_loads;
};

// The timers of the picker's search (tests drive them by hand).
extern const Provider<TimerFactory*> labelProductPickerTimersProvider;

}  // namespace brix
