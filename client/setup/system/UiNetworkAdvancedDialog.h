#pragma once

#include <QString>

#include <cstdint>

#include "QuorSetting.h"
#include "setup/UiSetupBaseDialog.h"

class IfSystemNetwork;
class QLineEdit;

// The dialogs that edit one part of the recorder's advanced network block. OK writes the controls into the
// block, sends the whole block, reads it back and shows what the recorder holds; a set the recorder refuses
// shows the caution box and keeps the dialog open with the operator's values. Cancel shows the block again.
// Each dialog opens centred on the main window. GUI thread.
class UiNetworkAdvancedDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    UiNetworkAdvancedDialog(QWidget* parent, const QString& title);

    void setSettingTarget(IfSystemNetwork* target);
    void setSettingBlock(NetworkAdvancedBlock* block);
    // Fills the controls from the block; nothing while no block is set.
    virtual void resetUIFromSDK() = 0;

    void accept() override;
    void reject() override;

public slots:
    // False when the recorder refused the block.
    bool on_buttonBox_accepted();
    void on_buttonBox_rejected();

protected:
    // The edited fields into the block; the others stay as read.
    virtual void writeControls(NetworkAdvancedBlock& block) = 0;
    void showEvent(QShowEvent* event) override;
    // A decimal number, 0 when the text is none.
    static int32_t numberOf(const QString& text);
    // Enabled and writable, or disabled and read only.
    static void openEdit(QLineEdit* edit, bool open);

    NetworkAdvancedBlock* settingBlock = nullptr;

private:
    IfSystemNetwork* network = nullptr;
};
