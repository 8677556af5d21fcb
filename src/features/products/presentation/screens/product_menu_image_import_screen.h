#pragma once

#include "features/products/presentation/menu_image_import/menu_image_import_controller.h"
#include "features/products/presentation/product_forms/product_form_widgets.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brix {

class FlowLayout;
class MenuImageReviewCard;
class ProgressRing;

// The menu-photo import dialog: photos and analysis, review of the rows found, result.
// Object names: "menuImportScreen", "menuImportClose", "menuImportTitle",
// "menuImportStep_<0..2>", "menuImportBody"; upload: "menuImportProvider_<i>",
// "menuImportChoosePhotos", "menuImportThumb_<i>", "menuImportRemoveImage_<i>",
// "menuImportAddTile", "menuImportError"; review: "menuImportUnitsLoading",
// "menuImportRowCount", "menuImportValidChip", "menuImportMissingChip", "menuImportAddRow",
// "menuImportProgress", "menuImportProgressLabel", "menuImportEmpty", the cards'
// "menuImportCard_<i>" with "menuImportToggle_<i>", "menuImportCopy_<i>",
// "menuImportDelete_<i>", "menuImportName_<i>", "menuImportNameHint_<i>",
// "menuImportAddSize_<i>", "menuImportSize_<i>_<j>", "menuImportPrice_<i>_<j>",
// "menuImportRemoveSize_<i>_<j>", "menuImportCategory_<i>", "menuImportNote_<i>"; result:
// "menuImportResultTitle", "menuImportResultSummary", "menuImportErrorDetails"; footer:
// "menuImportCancel", "menuImportAnalyze", "menuImportBack", "menuImportConfirm",
// "menuImportDone". A failed units load is said in a snack bar whose "Thử lại" is
// "menuImportUnitsRetry".
class ProductMenuImageImportScreen final : public ProductFormOverlay, private MenuImageImportHost {
    Q_OBJECT
public:
    ProductMenuImageImportScreen(QWidget* window, ProviderContainer& container, QList<PickedMenuImage> images,
                                 std::shared_ptr<ImagePicker> picker = {});
    ~ProductMenuImageImportScreen() override;

    MenuImageImportController& controller() { return *m_controller; }
    // true or false from "Đóng" on the result step; nothing when cancelled or closed.
    std::function<void(std::optional<bool>)> onAnswer;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMessage(const QString& text) override;
    void showLoadFailure(const QString& text, std::function<void()> retry) override;
    QWidget* pickerContext() override { return this; }

    void answer(std::optional<bool> value);
    void buildUploadPage();
    void buildReviewPage();
    void buildResultPage();
    void render();
    void renderUpload();
    void renderReview();
    void renderResult();
    void rebuildThumbs();
    void rebuildCards();
    void arrangeCards();
    void openPreview(int index);

    MenuImageImportController* m_controller;
    ProductFormLook m_look;
    QToolButton* m_close = nullptr;
    QList<QLabel*> m_steps;
    QStackedWidget* m_body = nullptr;

    QList<QWidget*> m_providerButtons;
    QButtonGroup* m_providerGroup = nullptr;
    QPushButton* m_choosePhotos = nullptr;
    QWidget* m_thumbBox = nullptr;
    FlowLayout* m_thumbFlow = nullptr;
    QLabel* m_uploadError = nullptr;
    QList<PickedMenuImage> m_shownImages;
    bool m_thumbsShown = false;
    bool m_thumbsBusy = false;

    QLabel* m_rowCount = nullptr;
    QLabel* m_validChip = nullptr;
    QLabel* m_missingChip = nullptr;
    QPushButton* m_addRow = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressLabel = nullptr;
    QFrame* m_empty = nullptr;
    QWidget* m_cardBox = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QList<MenuImageReviewCard*> m_cards;
    QHash<QString, bool> m_collapsed;  // by row id
    int m_shownRevision = -1;

    QLabel* m_resultIcon = nullptr;
    QLabel* m_resultTitle = nullptr;
    QLabel* m_resultSummary = nullptr;
    QLabel* m_errorHeading = nullptr;
    QLabel* m_errorDetails = nullptr;

    QPushButton* m_cancel = nullptr;
    QPushButton* m_analyze = nullptr;
    ProgressRing* m_analyzeRing = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_done = nullptr;

    bool m_started = false;
};

// Opens the import dialog over `host`'s window with the picked photos; true or false from
// "Đóng" on the result step, nothing when it was cancelled or closed.
QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget* host, ProviderContainer& container,
                                                                  QList<PickedMenuImage> images,
                                                                  std::shared_ptr<ImagePicker> picker = {});

}  // namespace brix
