#pragma once

#include "common_widgets/load_failure_view.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brix {

class ProgressRing;
class Router;

// The groups a group may be put under: every group of the tree but `editedId` and the
// groups below it (which would close a loop), with their depth.
QList<CustomerCategoryFlatRow> customerCategoryParentChoices(const QList<CustomerCategoryNode>& tree,
                                                             const QString& editedId);

// Creates a group (no `categoryId`) or edits one: its parent, name and description.
// Object names: "customerCategoryFormScreen", "customerCategoryFormLoading",
// "customerCategoryFormError", "customerCategoryFormBack", "customerCategoryFormTitle",
// "customerCategoryFormParent", "customerCategoryFormName", "customerCategoryFormDescription",
// "customerCategoryFormSave".
class CustomerCategoryFormScreen : public QWidget {
    Q_OBJECT
public:
    CustomerCategoryFormScreen(ProviderContainer& container, Router* router, std::optional<QString> categoryId,
                               std::optional<QString> parentId, QWidget* parent = nullptr);

    bool isEdit() const { return !m_categoryId.isEmpty(); }
    const QString& parentKey() const { return m_parentKey; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    QCoro::Task<> save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> bootstrap();
    void render();
    void showMessage(const QString& text);
    void goBack();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    QString m_categoryId;
    QString m_parentKey = QStringLiteral("0");
    QString m_defaultMarker = QStringLiteral("0");
    bool m_loading = true;
    bool m_saving = false;
    bool m_started = false;
    std::optional<LoadFailure> m_loadError;
    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_spinner = nullptr;
    QToolButton* m_errorBack = nullptr;
    LoadFailureView* m_error = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_parentCaption = nullptr;
    QComboBox* m_parent = nullptr;
    QLabel* m_nameCaption = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_descriptionCaption = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_save = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
