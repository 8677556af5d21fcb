#pragma once

#include "features/settings/presentation/printers/bluetooth_devices_scan_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;

namespace brix {

// "/home/settings/print-invoice/bluetooth-scan": the Bluetooth LE devices near this
// machine, strongest signal first, and the system's paired devices. It chooses nothing.
class BluetoothDevicesScanScreen : public QWidget, private BluetoothDevicesScanView {
    Q_OBJECT
public:
    BluetoothDevicesScanScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ~BluetoothDevicesScanScreen() override;

    BluetoothDevicesScanController& controller() { return *m_controller; }
    // The list's rows: one text per row ("title\nsubtitle" for devices).
    QStringList listedRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void render();
    void fillList(const AppLocalizations& t);

    QPointer<Router> m_router;
    BluetoothDevicesScanController* m_controller;
    QToolButton* m_back;
    QLabel* m_title;
    QToolButton* m_refresh;
    QProgressBar* m_scanning;
    QStackedWidget* m_body;
    QLabel* m_notAvailable;
    QLabel* m_offMessage;
    QPushButton* m_openSettings;
    QListView* m_list;
    QStandardItemModel* m_model;
    ProviderConsumer m_consumer;
};

}  // namespace brix
