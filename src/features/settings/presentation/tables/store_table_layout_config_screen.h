#pragma once

#include <optional>

#include "features/settings/presentation/tables/area_table_controllers.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

class QComboBox;
class QStringListModel;

namespace brix {

class LoadFailureView;

class ProgressRing;
class SettingsPageHeader;

// One area tab of the layout page: a click selects it, a double click (or Enter) asks to
// edit it.
class TableLayoutAreaTab : public QAbstractButton {
    Q_OBJECT
public:
    explicit TableLayoutAreaTab(QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

signals:
    void editRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_selected = false;
};

// The grid of table cells: five columns of cells 1.25 times as wide as high, the tables
// first, then empty cells; a click, Enter or Space on a cell activates it.
class TableLayoutGrid : public QWidget {
    Q_OBJECT
public:
    explicit TableLayoutGrid(QWidget* parent = nullptr);

    void setTables(const QList<PosTable>& tables);
    const QList<PosTable>& tables() const { return m_tables; }
    int cellCount() const;
    // Cells react to input only while interactive.
    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }
    QRect cellRect(int index) const;

signals:
    void cellActivated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSizeF cellSize() const;
    void activate(int index);

    QList<PosTable> m_tables;
    bool m_interactive = false;
    int m_current = 0;
};

// "/home/settings/store-setup/table-layout": the floor plan edited area by area. Object
// names: "storeTableLayoutConfigScreen", "tableLayoutAreaTab_<n>", "tableLayoutAddArea",
// "tableLayoutAreasProgress", "tableLayoutGrid", "tableLayoutGridProgress",
// "tableLayoutGridError", "tableLayoutGuide", "tableLayoutFinish", the name dialogs
// "tableLayoutNameDialog…" and the header's "tableLayout…".
class StoreTableLayoutConfigScreen : public QWidget, private TableLayoutView {
    Q_OBJECT
public:
    StoreTableLayoutConfigScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    TableLayoutController& controller() { return *m_controller; }
    TableLayoutGrid* grid() const { return m_grid; }
    bool showsGuide() const;
    // The window is wide enough for the guide panel.
    static bool isWideWindow(const QSize& window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void placeGuide();
    void goBack();
    void showMessage(const QString& text) override;
    QCoro::Task<std::optional<LayoutNameAnswer>> askName(LayoutNameDialogKind kind, QString name) override;

    QPointer<Router> m_router;
    TableLayoutController* m_controller;
    SettingsPageHeader* m_header;
    QWidget* m_areaBar;
    QScrollArea* m_tabScroll;
    QWidget* m_tabs;
    QHBoxLayout* m_tabLayout;
    QList<TableLayoutAreaTab*> m_tabButtons;
    QList<int> m_tabAreaIndexes;       // the area each tab stands for
    QList<PosArea> m_shownAreas;
    std::optional<int> m_extraTabArea;  // a picked area past the first ones, in a tab of its own
    // The place of the area last picked: the back office can send one id for several areas,
    // and the selection is an id.
    int m_pickedArea = -1;
    QComboBox* m_moreAreas;            // every area, when there are more than the tabs show
    QStringListModel* m_moreAreasModel;
    ProgressRing* m_areasProgress;
    QToolButton* m_addArea;
    QStackedWidget* m_gridStack;
    LoadFailureView* m_gridError;
    TableLayoutGrid* m_grid;
    QWidget* m_guide;
    QWidget* m_guideDivider;
    ProviderConsumer m_consumer;
};

}  // namespace brix
