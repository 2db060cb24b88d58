#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

#include "QuorCapability.h"
#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class UiSystemHardwareDeviceDialog;
}
class IfSystemHardwareDevice;
class QCheckBox;
class QPushButton;
class UiSystemHardwareDeviceForm;

// The editor of one POS device of the recorder selected in the setup tree: name, protocol, skipped lines,
// text colour, local serial port or remote source, at most four camera channels (each used by one device
// only) and eight text filters. It edits the records in the list buffer of the page's request object and
// saves through it. A save the recorder refuses keeps the dialog open with the operator's values. GUI thread.
class UiSystemHardwareDeviceDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kChannelBoxes = 36;
    static constexpr int kColourButtons = 10;
    static constexpr int kMostChannels = 4;

    explicit UiSystemHardwareDeviceDialog(QWidget* parent = nullptr);
    ~UiSystemHardwareDeviceDialog() override;

    void setHardwareDevice(IfSystemHardwareDevice* hardwareDevice);
    // -1 for a new device.
    void setDeviceIndex(int index);
    // Above 35 shows all 36 boxes.
    void setCameraCount(int count);
    void setCapability(const HardwareDeviceCapability* capability);
    void setOwnerPage(UiSystemHardwareDeviceForm* page);
    // Reads the list again and shows the device.
    void reloadDevice();
    void loadDevice();
    // 0 local, 1 remote; the values come from the stored record.
    void setPortMode(int mode);

    void accept() override;
    void reject() override;

public slots:
    void on_colorPushButton_clicked();
    void onCheckBoxclicked(bool checked);
    void on_posLocalRadioButton_clicked(bool checked);
    void on_posRemoteRadioButton_clicked(bool checked);
    void onLineEdittextChanged(const QString& text);
    void oncomboBoxcurrentIndexChanged(int index);
    void on_spinBox_valueChanged(int value);
    void on_prevPushButton_clicked();
    void on_nextPushButton_clicked();
    // False when the recorder refused the save.
    bool on_buttonBox_accepted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Centred on the main window at every showing, wherever the operator dragged it last time.
    void showEvent(QShowEvent* event) override;

private:
    void setUpColourButtons();
    void connectInputs();
    void buildChannelBoxes();
    void clearInputs();
    bool selectCurrentRecord();
    void markPortsOfOtherDevices();
    void lockChannelsOfOtherDevices();
    void showProtocol();
    void showChannels();
    void showColour();
    void selectFirstFreeLocalPort();
    void selectColour(int index);
    void collectRecord(PosDeviceRecord& record);
    void moveTo(int index);
    int deviceCount() const;
    PosDeviceRecord* devices() const;

    Ui::UiSystemHardwareDeviceDialog* form_;
    IfSystemHardwareDevice* hardwareDevice_ = nullptr;
    PosDeviceTableRecord* deviceList_ = nullptr;
    PosDeviceRecord* current_ = nullptr;
    QList<QPushButton*> colourButtons_;
    int selectedColour_ = -1;
    int deviceIndex_ = -1;
    bool modified_ = false;
    QList<QCheckBox*> channelBoxes_;
    int cameraCount_ = kChannelBoxes;
    UiSystemHardwareDeviceForm* ownerPage_ = nullptr;
    const HardwareDeviceCapability* capability_ = nullptr;
    std::array<uint32_t, kColourButtons> colourTable_;
};
