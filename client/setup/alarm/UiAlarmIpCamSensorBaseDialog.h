#pragma once

#include <QString>

#include <memory>

#include "QuorSetting.h"
#include "interface/setup/alarm/AlarmIpCamSensorWords.h"
#include "setup/UiSetupBaseDialog.h"

class AlarmIpCamPointTable;
class QListWidget;
class QTableWidget;

// What the IP-camera sensor dialogs of an alarm rule share: the trigger dialog and the reset dialog each edit
// the IP-camera sensor levels of their own block of the rule, and a level may be held by one block only.
// The table marks a sensor's chosen level ("High" or "Low", at most one); choosing a level that the other
// block holds asks first and takes it from the other block at once. The own block is written only by
// saveSetting, when the page applies the rule. GUI thread only.
class UiAlarmIpCamSensorBaseDialog : public UiSetupBaseDialog {
    Q_OBJECT

public:
    static constexpr int kHighColumn = 2;
    static constexpr int kLowColumn = 3;

    ~UiAlarmIpCamSensorBaseDialog() override;

    // The single character that marks a chosen level in the table.
    static QString mark();

    // Rebuilds list and table from the camera list and the own block when a camera list is bound. The rule's
    // position in the page's list (-1 for a new rule) is not needed here. Leaves the dialog unmodified.
    void initSetting(int alarmIndex);
    void loadSetting();
    // Writes the marks of every row into the own block and clears modified; nothing when not modified. Words
    // of cameras and sensors without a row keep their values.
    void saveSetting();
    bool isModified() const { return modified_; }

    // Cancel: the table shows the own block again and nothing is pending.
    void reject() override;

signals:
    void alarmModified();

public slots:
    void onListWidgetSelectionChanged();
    void onTableWidgetSelectionChanged();

protected:
    UiAlarmIpCamSensorBaseDialog(QWidget* parent, const QString& title);

    // After the derived dialog built its form on the content widget.
    void bindForm(QListWidget* list, QTableWidget* table);
    void bindBlocks(AlarmIpCamSensorWords own, AlarmIpCamSensorWords other, const CameraSettingList* cameras);
    void showEvent(QShowEvent* event) override;

    // The question asked before a level is taken from the other block: the QMessageBox button pressed.
    virtual int confirmOtherBlockConflict() = 0;
    // The other block lost a level: the page reloads the other dialog.
    virtual void emitOtherBlockModified() = 0;

private:
    enum class CellClick { Nothing, Unmarked, Marked, MarkedAfterClearingOther };

    CellClick clickCurrentCell();
    CellClick chooseLevel(int row, int column);
    void showLoadedMark(int row);
    void traceRows() const;

    std::unique_ptr<AlarmIpCamPointTable> points_;
    QTableWidget* table_ = nullptr;
    AlarmIpCamSensorWords own_;
    AlarmIpCamSensorWords other_;
    const CameraSettingList* cameras_ = nullptr;
    bool modified_ = false;
};
