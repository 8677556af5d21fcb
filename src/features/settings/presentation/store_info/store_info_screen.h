/*
 * Declares the store information page, a widget that is also the view its controller talks to. The
 * view interface is inherited privately, so outside code cannot call fillFields() or
 * showSnackBar() through the page; the controller gets the interface from the constructor.
 */
#pragma once

#include "features/settings/presentation/store_info/store_info_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brix {

class AccountPageHeader;
class AccountPageStates;
class NetworkImageView;

// "/home/settings/store-info": the current store's name, contacts, receipt messages and
// logo, edited on the back office.
class StoreInfoScreen : public QWidget, private StoreInfoView {
    Q_OBJECT
public:
    StoreInfoScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    StoreInfoController& controller() { return *m_controller; }
    // The fields' texts by record key.
    StoreInfoForm form() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text, std::chrono::milliseconds duration) override;
    void fillFields(const StoreInfoForm& form) override;

    void build();
    QWidget* buildForm();
    QWidget* buildLogo(QWidget* parent);
    void addFieldRow(QVBoxLayout* layout, QWidget* parent, const StoreInfoField& field);
    void render();
    void showLogo();
    void showRemoveControl();
    void saveNow();

    // What render() needs to redo one field: the two widgets and the label's wording in both
    // languages.
    struct FieldWidgets {
        QLabel* label = nullptr;
        QWidget* editor = nullptr;  // QLineEdit or QPlainTextEdit
        TextPair text;
    };

    // Weak, since the page does not own the router; it is checked before each use.
    QPointer<Router> m_router;
    // A QObject child of the page, deleted along with it.
    StoreInfoController* m_controller;
    ProviderConsumer m_consumer;
    AccountPageStates* m_states = nullptr;
    AccountPageHeader* m_header = nullptr;
    NetworkImageView* m_logo = nullptr;
    QToolButton* m_removeLogo = nullptr;
    QPushButton* m_chooseLogo = nullptr;
    // Keyed by record key, the link between editors and StoreInfoForm.
    QHash<QString, FieldWidgets> m_fields;
    QWidget* m_userRow = nullptr;
    QLabel* m_userLabel = nullptr;
    QLabel* m_userValue = nullptr;
    QLabel* m_footerNote = nullptr;
    // The labels that share one small, secondary style.
    QList<QLabel*> m_labels;
    QByteArray m_shownBytes;  // the picked logo on show, shared with the controller's copy
};

}  // namespace brix
