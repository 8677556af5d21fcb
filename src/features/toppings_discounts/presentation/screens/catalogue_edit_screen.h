#pragma once

#include "features/toppings_discounts/presentation/controllers/topping_discount_form_controllers.h"
#include "features/toppings_discounts/presentation/widgets/catalogue_form_widgets.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brix {

class LoadFailureView;
class ProgressRing;
class Router;

// The texts of an edit page around its fields.
struct CatalogueEditTexts {
    TextPair leading{};
    TextPair title{};
    TextPair deleteQuestion{};
    TextPair deleteText{};
};

// What tells the topping and the discount pages apart around their fields.
struct CatalogueEditLook {
    // Starts the object names: "<prefix>Screen", "<prefix>Loading", "<prefix>Error",
    // "<prefix>Failure", the header's "<prefix>…", "<prefix>Scroll", "<prefix>Delete".
    QString prefix;
    // Names the deletion question's dialog.
    QString deleteDialog;
    // Where a closing page goes when there is nothing to go back to.
    QString listRoute;
    // Names the page in what is logged ("topping editor").
    QString logName;
    CatalogueFormHeader::Leading leading = CatalogueFormHeader::Leading::close;
    CatalogueFormHeader::Action action = CatalogueFormHeader::Action::text;
    CatalogueEditTexts texts;
    int contentTop = 0;
    QString contentName;
};

// An edit page of the catalogue: loading, a failure page, and the form with its header
// ("Lưu" saves and reloads) and "Xoá" (deletes after a question and closes with true).
// The subclass makes its controller, then calls build(), which asks for its fields.
class CatalogueEditScreen : public QWidget, protected CatalogueFormView {
    Q_OBJECT
public:
    ~CatalogueEditScreen() override;

protected:
    CatalogueEditScreen(ProviderContainer& container, Router* router, CatalogueEditLook look, QWidget* parent);

    void build(CatalogueFormController* form, CatalogueEditing* editing);
    // Lays the fields out in the content column, above "Xoá".
    virtual void addFields(QVBoxLayout* column, QWidget* content) = 0;
    virtual void restyleFields() = 0;
    // The fields, when the form is shown.
    virtual void renderFields(const AppLocalizations& t) = 0;
    // The failure page's content: no session, or a failed load.
    virtual void renderFailure(const AppLocalizations& t, bool session) = 0;

    // Something the failure page shows above the failure view.
    virtual void addFailureNote(QVBoxLayout* /*column*/, QWidget* /*page*/) {}

    QPushButton* saveButton() const;
    LoadFailureView* failureView() const { return m_failure; }

    void showEvent(QShowEvent* event) override;
    void showMessage(const QString& text) override;
    void closeForm(bool changed) override;
    QCoro::Task<bool> confirmDelete() override;

    ProviderConsumer m_consumer;

private:
    void render();
    void restyle();

    CatalogueEditLook m_look;
    QPointer<Router> m_router;
    CatalogueFormController* m_form = nullptr;
    CatalogueEditing* m_editing = nullptr;
    QStackedWidget* m_pages = nullptr;
    ProgressRing* m_loading = nullptr;
    CatalogueFormHeader* m_errorHeader = nullptr;
    LoadFailureView* m_failure = nullptr;
    CatalogueFormHeader* m_header = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_started = false;
};

}  // namespace brix
