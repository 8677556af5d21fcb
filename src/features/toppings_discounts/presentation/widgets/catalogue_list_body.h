#pragma once

#include "features/products/presentation/controllers/catalogue_search_list_controller.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_card_list.h"

#include <QCoroTask>
#include <QPixmap>
#include <QStackedWidget>

#include <functional>

class QAbstractItemDelegate;
class QLabel;
class QListView;

namespace brix {

class LoadFailureView;
class ProgressRing;
class PullToRefresh;

// The body of a list page: a centred progress indicator, a centred state view (an icon
// in a rounded tile over a text), or the list, which can always be pulled down (the
// wheel, a drag, F5) to load again, or a failed load with "Thử lại". Object names, after
// `name`: <name>Loading, <name>State, <name>StateText, <name>List (the list view),
// <name>Failure (with <name>FailureMessage and <name>FailureRetry).
class CatalogueListBody : public QStackedWidget {
    Q_OBJECT
public:
    enum class Page { loading, state, list, failure };

    CatalogueListBody(const QString& name, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                      std::function<QCoro::Task<>()> refresh, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    Page page() const { return Page(currentIndex()); }
    QString stateText() const;

    void showLoading();
    // `failed` draws the icon and the text in the error colour (legible on the page's grey).
    void showState(CatalogueCardIcon icon, const QString& text, bool failed);
    void showList();
    // The page for what `list` has: its loading, its failure, `emptyText` under
    // `emptyIcon` when it has no rows, or the list.
    void showBodyOf(const CatalogueSearchListController& list, CatalogueCardIcon emptyIcon, const QString& emptyText);
    // A failed load: the mapped message, and "Thử lại" loads again.
    void showFailure(const QString& message);
    // Colours again after a change of theme.
    void restyle();
    // Side margins of the list.
    void setListMargins(int side);

signals:
    // A click, Enter or Return on a row.
    void rowActivated(int row);

private:
    ProgressRing* m_loading;
    QWidget* m_state;
    QLabel* m_stateIcon;
    QLabel* m_stateText;
    QListView* m_list;
    QWidget* m_listPage;
    PullToRefresh* m_pull;
    LoadFailureView* m_failure;
    std::function<QCoro::Task<>()> m_refresh;
    CatalogueCardIcon m_icon = CatalogueCardIcon::none;
    bool m_failed = false;
};

}  // namespace brix
