#pragma once

// The frames every report screen shares: the device classification, the page frame, the
// surface card, the desktop split layout with the reports menu on the left, the header
// shell with its back button, and the two-tab hub ("Báo cáo" / "Tra cứu").

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace brix {

class Router;

enum class ReportsDeviceType { mobile, tablet, desktop };

// Width >= 1200: desktop; else shortest side >= 500: tablet; else phone.
ReportsDeviceType reportsViewportFromSize(const QSize& size);
// The classification of the window that shows `widget` (its own size before it has one).
ReportsDeviceType reportsViewportOf(const QWidget* widget);

// Back to the previous page when the router can go back, else to "/reports".
void exitReportDetail(Router* router);

// The content centred with at most 1120 / 920 / unlimited width and side margins of
// 28 / 20 / 0 on the reports' grey ground; follows the window's device type unless fixed.
class ReportsPageFrame : public QWidget {
public:
    explicit ReportsPageFrame(QWidget* content, QWidget* parent = nullptr);
    void setFixedDeviceType(ReportsDeviceType type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QWidget* m_content;
    QBoxLayout* m_row;
    std::optional<ReportsDeviceType> m_fixed;
};

// A card around content: rounded with a border and a bottom margin on desktop and tablet,
// flat and square on phones.
class ReportsSurfaceCard : public QWidget {
public:
    explicit ReportsSurfaceCard(QWidget* content, QWidget* parent = nullptr);
    void setFixedDeviceType(ReportsDeviceType type);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QWidget* m_card;
    QVBoxLayout* m_outer;
    std::optional<ReportsDeviceType> m_fixed;
};

// The reports menu in a 320-wide left pane (the selected report highlighted; a tile
// replaces the location with its route) beside the content. The pane shows only while the
// window is a desktop, so the same screen serves every size. A report opened from the pane
// keeps the keyboard on its own tile, not on the pane's first one.
// Object names: "reportsSplitMenu", "reportsSplitTile_<id>".
class DesktopReportsSplitLayout : public QWidget {
public:
    DesktopReportsSplitLayout(Router* router, QWidget* content, QString selectedId = {}, QWidget* parent = nullptr);
    bool showsMenu() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();

    QPointer<Router> m_router;
    QWidget* m_menu;
    QPointer<QPushButton> m_selected;
    bool m_focusPlaced = false;
};

// The header (back arrow, title, trailing view) over the body; the body sits in a surface
// card except on phones. Esc also leaves. Object names: "reportBackButton", "reportTitle".
class ReportHubScreenShell : public QWidget {
public:
    ReportHubScreenShell(Router* router, const QString& title, QWidget* body, QWidget* trailing,
                         QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<Router> m_router;
    QLabel* m_title;
};

// Two tabs, "Báo cáo" and "Tra cứu", and the "Lọc ngày" button at the right end of the tab
// bar. Starts on "Báo cáo". Object names: "reportTabs", "reportFilterButton".
class ReportHubWithTabs : public QWidget {
public:
    ReportHubWithTabs(QWidget* reportTab, QWidget* lookupTab, std::function<void()> onFilter,
                      QWidget* parent = nullptr);
    int currentIndex() const;
    void setCurrentIndex(int index);

private:
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
};

// The tune button that opens a report's date filter.
QToolButton* reportFilterIconButton(const QString& objectName, std::function<void()> onFilter,
                                    QWidget* parent = nullptr);

}  // namespace brix
