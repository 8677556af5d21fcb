#pragma once

#include "core/model/system_parameters.h"
#include "localization/app_localizations.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "sales/store/store_location_bodies.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace brix {

// One edited field of the store record.
struct StoreInfoField {
    const char* key;         // the record key
    QString StoreLocationRecord::*text;  // its text in the read record
    const char* name;        // object names: storeInfo<Name>Field
    TextPair label;
    int lines = 1;           // visible lines; 1 is a one-line field
};

// The eleven fields in screen order.
const std::vector<StoreInfoField>& storeInfoFields();

// Record key to the field's text as typed.
using StoreInfoForm = QHash<QString, QString>;

// The file dialog the logo is picked with; tests replace it.
extern const Provider<std::shared_ptr<FileOpenDialog>> storeLogoFileDialogProvider;

class StoreInfoView {
public:
    virtual ~StoreInfoView() = default;
    virtual void showSnackBar(const QString& text, std::chrono::milliseconds duration) = 0;
    // The loaded record's texts for the fields.
    virtual void fillFields(const StoreInfoForm& form) = 0;
};

// The store information page's logic: the current store's record read from the back
// office, written back with its logo, and the session's store name and receipt parameters
// brought up to date. Owned by its page; nothing reaches the page once it is gone.
class StoreInfoController : public QObject {
    Q_OBJECT
public:
    StoreInfoController(ProviderContainer& container, StoreInfoView& view, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<StoreLocationRecord>& record() const { return m_record; }
    const std::optional<QString>& logoUrl() const { return m_logoUrl; }
    bool logoRemoved() const { return m_logoRemoved; }
    const QByteArray& pickedBytes() const { return m_pickedBytes; }
    const std::optional<QString>& pickedFileName() const { return m_pickedFileName; }
    // Whether the remove control shows.
    bool canRemoveLogo() const { return !m_logoRemoved && (m_logoUrl || !m_pickedBytes.isEmpty()); }

    QCoro::Task<> load();
    QCoro::Task<> save(StoreInfoForm form);
    // The file dialog for one image; nothing changes when it gives no bytes.
    QCoro::Task<> pickLogo(QWidget* parent);
    void removeLogo();

    // The address of a logo path on the current back office ("blob:" and "data:" kept).
    static std::optional<QString> logoUrlFor(const QString& path, const QString& baseUrl);
    static QStringList skippedFieldLabels(const std::optional<Json>& updateResult, const AppLocalizations& t);
    static QString fieldLabel(const QString& key, const AppLocalizations& t);
    static QString localizedApiMessage(const QString& text, const AppLocalizations& t);
    static QString messageFromError(const std::exception_ptr& error, const AppLocalizations& t);

signals:
    void changed();

private:
    ProviderContainer& m_container;
    StoreInfoView& m_view;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<StoreLocationRecord> m_record;
    std::optional<QString> m_logoUrl;
    bool m_logoRemoved = false;
    QByteArray m_pickedBytes;
    std::optional<QString> m_pickedFileName;
};

}  // namespace brix
