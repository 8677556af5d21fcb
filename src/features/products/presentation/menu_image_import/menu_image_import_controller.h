#pragma once

#include "features/products/presentation/controllers/product_list_navigation.h"
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace brix {

class ImagePicker;

// What the dialog does for its controller.
class MenuImageImportHost {
public:
    virtual ~MenuImageImportHost() = default;
    virtual void showMessage(const QString& text) = 0;
    // A failed load, said with "Thử lại", which runs `retry`.
    virtual void showLoadFailure(const QString& text, std::function<void()> retry) = 0;
    // The widget the photo picker opens over.
    virtual QWidget* pickerContext() = 0;
};

enum class MenuImageRowField { name, category, note };
enum class MenuImagePriceField { unitName, price };

struct MenuImageProviderChoice {
    const char* value;  // sent as is; "" sends nothing
    TextPair label;
};

// The state of the menu-photo import: the photos and the analysis, the rows under review
// and the import. Every change is announced by `changed`; `rowsRevision` moves only when
// rows or price rows are added, copied or removed, so a view rebuilds its cards only then.
class MenuImageImportController : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxImages = 2;
    static const std::array<MenuImageProviderChoice, 3>& providerChoices();

    MenuImageImportController(ProviderContainer& container, MenuImageImportHost& host, QList<PickedMenuImage> images,
                              std::shared_ptr<ImagePicker> picker, QObject* parent = nullptr);

    MenuImageImportStep step() const { return m_step; }
    const QList<PickedMenuImage>& images() const { return m_images; }
    const QList<MenuImageImportRow>& rows() const { return m_rows; }
    const QList<CatalogPickerItem>& units() const { return m_units; }
    bool loadingUnits() const { return m_loadingUnits; }
    // The failure of the units load in the shop's words; the import asks for them again.
    const std::optional<QString>& unitsError() const { return m_unitsError; }
    bool analyzing() const { return m_analyzing; }
    bool importing() const { return m_importing; }
    int importProgress() const { return m_importProgress; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& provider() const { return m_provider; }
    const std::optional<MenuImageImportResult>& result() const { return m_result; }
    int rowsRevision() const { return m_rowsRevision; }

    QList<MenuImageImportRow> validRows() const;
    int validRowCount() const;
    bool canAnalyze() const { return !m_images.isEmpty() && !m_analyzing; }
    bool canAddImages() const { return !m_analyzing && m_images.size() < kMaxImages; }
    bool canImport() const { return validRowCount() > 0 && !m_importing; }
    // What "Đóng" answers on the result step.
    bool importedAny() const { return m_result && m_result->importedCount > 0; }

    QCoro::Task<> loadUnits();
    QCoro::Task<> analyze();
    QCoro::Task<> addMoreImages();
    void removeImage(int index);
    void setProvider(const QString& value);
    void goBack();

    void setRowText(int row, MenuImageRowField field, const QString& text);
    void setPriceText(int row, int price, MenuImagePriceField field, const QString& text);
    void addSize(int row);
    void removeSize(int row, int price);
    void deleteRow(int row);
    void addRow();
    void copyRow(int row);
    QCoro::Task<> confirmImport();

signals:
    void changed();

private:
    struct Session {
        QString accountKey;
        qint64 accountId = 0;
        qint64 locationId = 0;
    };
    std::optional<Session> session() const;
    void appendImages(const QList<PickedMenuImage>& picked);
    void rowsChanged();

    ProviderContainer& m_container;
    MenuImageImportHost& m_host;
    std::shared_ptr<ImagePicker> m_picker;

    MenuImageImportStep m_step = MenuImageImportStep::upload;
    QList<PickedMenuImage> m_images;
    QList<MenuImageImportRow> m_rows;
    QList<CatalogPickerItem> m_units;
    bool m_loadingUnits = true;
    std::optional<QString> m_unitsError;
    bool m_analyzing = false;
    bool m_importing = false;
    int m_importProgress = 0;
    std::optional<QString> m_error;
    QString m_provider;
    std::optional<MenuImageImportResult> m_result;
    int m_rowsRevision = 0;
};

}  // namespace brix
