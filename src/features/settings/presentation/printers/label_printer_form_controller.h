#pragma once

// The logic of the label printer form, shared by the label printer sheet and the add page:
// name, address, label size and product filter, saving, deleting and a test label.

#include "printouts/label_print/pos_label_print_escpos.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "localization/app_localizations.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

// The label sizes offered, in order: "35x22", "75x50", "60x40", "50x30".
const QStringList& labelPrinterSizeIds();

struct LabelPrinterFormOptions {
    LabelPrinterEntry entry;
    // A system printer: its address is its URL and cannot be edited.
    bool addressFixed = false;
    // A new printer: the sheet is titled for adding.
    bool adding = false;
    // Stores the edited entry; a throw keeps the form open.
    std::function<void(const LabelPrinterEntry&)> onSave = {};
    // Given: the form offers "Xóa".
    std::function<void()> onDelete = {};
    // Without it the test label goes to the typed address (port 9100 unless one is given).
    std::function<QCoro::Task<bool>()> onTestPrint = {};
};

class LabelPrinterFormView {
public:
    virtual ~LabelPrinterFormView() = default;
    virtual void showSnackBar(const QString& text) = 0;
    virtual void hideSnackBar() = 0;
    // Closes the form after a save or a delete.
    virtual void finish() = 0;
    // The product picker with the applied ids; none when it gave no answer.
    virtual QCoro::Task<std::optional<QStringList>> pickProducts(QStringList applied) = 0;
};

class LabelPrinterFormController : public QObject {
    Q_OBJECT
public:
    LabelPrinterFormController(PosLabelLanOptions lanOptions, std::shared_ptr<const Clock> clock,
                               LabelPrinterFormOptions options, LabelPrinterFormView& view, QObject* parent = nullptr);

    const LabelPrinterFormOptions& options() const { return m_options; }
    QString name() const { return m_name; }
    QString ip() const { return m_ip; }
    QString labelSizeId() const { return m_labelSizeId; }
    const QStringList& appliedProductIds() const { return m_appliedProductIds; }
    bool isTesting() const { return m_testing; }
    bool canDelete() const { return bool(m_options.onDelete); }

    // The fixed address, else the typed one; trimmed.
    QString effectiveIp() const;
    bool canLanTestPrint() const;
    bool canTestPrint() const;

    void setName(const QString& name) { m_name = name; }
    void setIp(const QString& ip);
    void setLabelSizeId(const QString& id);

    // The entry made of the trimmed name, the effective address, the size and the ids.
    LabelPrinterEntry entry() const;

    void save();
    void remove();
    QCoro::Task<> testPrint();
    QCoro::Task<> pickProducts();

signals:
    void changed();

private:
    void say(const TextPair& text);

    PosLabelLanOptions m_lanOptions;
    std::shared_ptr<const Clock> m_clock;
    LabelPrinterFormOptions m_options;
    LabelPrinterFormView& m_view;
    QString m_name;
    QString m_ip;
    QString m_labelSizeId;
    QStringList m_appliedProductIds;
    bool m_testing = false;
};

// How test labels reach a LAN label printer: port 9100 with a 5 s limit (tests replace it).
extern const Provider<PosLabelLanOptions> labelPrinterTestLanOptionsProvider;

}  // namespace brix
