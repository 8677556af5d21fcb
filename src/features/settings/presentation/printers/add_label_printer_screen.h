#pragma once

#include "features/settings/presentation/printers/label_printer_form_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class LabelPrinterFormBody;
class LabelPrinterFormHeader;

// "/home/settings/print-label/add-printer": adds one LAN label printer (name, IPv4 address,
// label size, product filter) to the account's saved label printers, and can send a test
// label to the typed address first. "Lưu" stores it and goes back.
class AddLabelPrinterScreen : public QWidget, private LabelPrinterFormView {
    Q_OBJECT
public:
    AddLabelPrinterScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    LabelPrinterFormController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void hideSnackBar() override;
    void finish() override;
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList applied) override;
    void back();
    void append(const LabelPrinterEntry& entry);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    LabelPrinterFormController* m_controller;
    LabelPrinterFormHeader* m_header = nullptr;
    LabelPrinterFormBody* m_body = nullptr;
};

}  // namespace brix
