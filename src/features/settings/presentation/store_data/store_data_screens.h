/*
 * Declares the widgets for wiping a shop's data: a menu of link rows and one shared action page
 * that four thin subclasses set up. A subclass takes just the container, router and parent, so the
 * Content describing its page has to be filled in by its own constructor. The shared page also
 * plays the view role for its controller, which is how messages and the yes/no question reach the
 * screen.
 */
#pragma once

#include "features/settings/presentation/store_data/store_data_controller.h"
#include "localization/app_localizations.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brix {

class LoadFailureView;

class SettingsLinkRow;
class SettingsPageHeader;

// "/home/settings/store-data": the four store data pages, each pushed over the menu.
class StoreDataScreen : public QWidget {
    Q_OBJECT
public:
    StoreDataScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    // Turns null by itself when the router is destroyed, so test it before each use.
    QPointer<Router> m_router;
    SettingsPageHeader* m_header;
    QList<SettingsLinkRow*> m_entries;
    ProviderConsumer m_consumer;
};

// The body of the four store data pages: the counts, the confirmation e-mail (the signed-in
// user name), the hint and the delete button. The transaction layout shows the counts as
// alternating rows and a blank user name as "—".
class StoreDataActionPage : public QWidget, private StoreDataView {
    Q_OBJECT
public:
    // What differs from page to page. A new page must set action itself: left out, it stays
    // deleteProducts.
    struct Content {
        QString prefix;  // object names
        TextPair title;
        TextPair hint;
        TextPair button;
        StoreDataCountKinds kinds;
        StoreDataAction action = StoreDataAction::deleteProducts;
        bool transactionLayout = false;
    };

    StoreDataActionPage(ProviderContainer& container, Router* router, Content content, QWidget* parent = nullptr);

    StoreDataActionController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    // The answer arrives through the task, and the strings are passed by reference, so the caller
    // must keep both alive until the task has finished.
    QCoro::Task<bool> confirmDeletion(const QString& title, const QString& text) override;
    void render();
    void rebuildCounts();

    QPointer<Router> m_router;
    Content m_content;
    StoreDataActionController* m_controller;
    SettingsPageHeader* m_header;
    QWidget* m_counts;
    // Starts as null, unlike the pointers around it, which have no initialiser and must be set by
    // the constructor before anything reads them.
    LoadFailureView* m_countsFailure = nullptr;
    QVBoxLayout* m_countsLayout;
    QLabel* m_emailHeader;
    QLabel* m_email;
    QLabel* m_hint;
    QPushButton* m_delete;
    // Declared last and so destroyed first, while m_content and m_router still exist. Keep it at
    // the end when adding members.
    ProviderConsumer m_consumer;
};

class StoreDataProductsScreen : public StoreDataActionPage {
    Q_OBJECT
public:
    StoreDataProductsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class StoreDataCustomersScreen : public StoreDataActionPage {
    Q_OBJECT
public:
    StoreDataCustomersScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class StoreDataTransactionsScreen : public StoreDataActionPage {
    Q_OBJECT
public:
    StoreDataTransactionsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

class StoreDataAllScreen : public StoreDataActionPage {
    Q_OBJECT
public:
    StoreDataAllScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
};

}  // namespace brix
