#pragma once

#include "core/model/location.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brix {

class Router;
class StoreTile;

// Keyboard moves over a page of `count` tiles in 4 columns; none when the key does nothing.
// Right/down from no selection select 0; no move leaves the page.
std::optional<int> moveStoreSelection(int key, std::optional<int> selected, int count);

// The store choice of "/initialization": the active account's stores as tiles, twenty to a
// page, chosen with the mouse or the keyboard (a single store is chosen by itself); a
// choice runs the store start-up sequence behind a blocking progress dialog and opens
// "/home". Vietnamese only.
class InitializationScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 20;
    static constexpr int columns = 4;

    explicit InitializationScreen(ProviderContainer& container, Router* router = nullptr, QWidget* parent = nullptr);
    ~InitializationScreen() override;

    int currentPage() const { return m_page; }
    std::optional<int> selectedIndex() const { return m_selected; }
    int pageCount() const;
    void changePage(int page);

    // Runs the choice; the task ends when the choice has succeeded or failed.
    QCoro::Task<> chooseStore(Location location, bool automatic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void rebuildBody();
    void showCard(QWidget* card);
    void showGrid();
    void select(std::optional<int> index);
    std::vector<Location> pageItems() const;
    void openProgress();
    void closeProgress();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    ProviderConsumer m_consumer;
    std::vector<Location> m_locations;
    bool m_loaded = false;
    int m_page = 0;
    std::optional<int> m_selected;
    bool m_autoDone = false;
    bool m_autoRunning = false;
    // What the body shows now, so a render that changes nothing keeps the focus.
    QString m_bodyKey;

    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_body = nullptr;
    std::vector<StoreTile*> m_tiles;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPointer<QDialog> m_progress;
};

}  // namespace brix
