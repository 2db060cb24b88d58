#pragma once

#include <QUuid>

#include <array>

#include "core/DvrConnectionInfo.h"
#include "setup/UiSetupBaseDialog.h"

namespace Ui {
class NVRInfoDialog;
}
class DVRConnectManager;

// The entry of a new recorder or the change of a listed one: server name (read-only), address, port, user
// name and password. Apply hands the entry to the connection manager, an add through a direct call and a
// change queued to the manager's thread; an add is refused while the manager lists 1024 entries. The
// recorder list page owns one dialog and shows it without waiting. GUI thread only.
class NVRInfoDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 1024;
    static constexpr int kSlotCount = 16;

    explicit NVRInfoDialog(QWidget* parent);
    ~NVRInfoDialog() override;

    // Fills the fields from the entry; a row of 0 or more edits that entry, -1 adds a new one.
    void setDvrConnectionInfo(const DvrConnectionInfo& entry, int row);
    // Empties the fields for a new entry.
    void clearDvrConnectionInfo();
    void readDvrConnectionInfo(DvrConnectionInfo* entry) const;

public slots:
    void accept() override;
    // The Clear button.
    void apply() override;
    void vKeyboard();

signals:
    void addDeviceConnectInfo(DvrConnectionInfo info);
    void modifyDeviceConnectInfo(DvrConnectionInfo info);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void connectToManager();
    void relabelButtons();
    bool limitRefusesAdd();

    Ui::NVRInfoDialog* form_;
    int row_ = -1;
    DVRConnectManager* manager_ = nullptr;
    QUuid entryId_;
    int slotIndex_ = 0;
    std::array<DvrConnectionInfo, kSlotCount> slots_{};
};
