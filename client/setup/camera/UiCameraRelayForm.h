#pragma once

#include "setup/camera/UiCameraIoPointForm.h"

namespace Ui {
class UiCameraRelayForm;
}

// The relay tab of an IP camera: the names and descriptions of the camera's relay outputs (the relay block of
// its setting record). A relay's enable flag shows only as the enabled state of its description; Apply sends
// the flags back as they were read. GUI thread.
class UiCameraRelayForm : public UiCameraIoPointForm {
    Q_OBJECT

public:
    explicit UiCameraRelayForm(QWidget* parent);
    ~UiCameraRelayForm() override;
    UiCameraRelayForm(const UiCameraRelayForm&) = delete;
    UiCameraRelayForm& operator=(const UiCameraRelayForm&) = delete;

    void refresh() override;

public slots:
    void onApplyButtonClicked() override;
    void onCancelButtonClicked() override;
    void on_relayCombo_currentIndexChanged(int index);
    void on_relayEnableCheck_clicked(bool checked);
    void on_contentDescriptionEdit_textChanged();

protected:
    void changeEvent(QEvent* event) override;
    CameraIoList* ioBlock() const override;
    bool readBlock() override;
    int sendBlock() override;
    int capabilityCount() override;
    QString entryWord() const override;

private:
    Ui::UiCameraRelayForm* form_ = nullptr;
};
