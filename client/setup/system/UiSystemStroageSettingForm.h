#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QString>

#include "QuorSetting.h"
#include "interface/setup/common/IfSystemStorageSetting.h"
#include "setup/UiFormObject.h"
#include "setup/system/UiSystemRaidTableModel.h"
#include "setup/system/UiSystemStorageManagementTableModel.h"
#include "setup/system/UiSystemStorageTableModel.h"
#include "setup/system/UiSystemUsedStorageTableModel.h"

namespace Ui {
class UiSystemStroageSettingForm;
}
class ChedkBoxDelegate;
class ProgressBarDelegate;
class QLineEdit;
class QTableView;
class UiHdCalculatorDialog;
class UiHddSmartDialog;
class UiProgressBarDialog;
class UiSetupButtonWidget;
class UiSystemTableModel;

// The storage page of the recorder selected in the setup tree: the disks in use for recording, the
// retention options (delete recordings and event logs after some days; overwrite, shown only) and the hard
// disk calculator. The form's other tabs (free disks with add and format, the RAID list, the storage level)
// are removed at construction; their tools stay as slots. The page reads and edits the lists of its own
// request object in place and refreshes only by itself. GUI thread only.
class UiSystemStroageSettingForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr const char* traceSource = "setup/system/UiSystemStroageSettingForm";

    UiSystemStroageSettingForm();
    ~UiSystemStroageSettingForm() override;

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void refreshSetting() override;
    void setCurrentTab(int index) override;

    void initTables();
    void refreshStorage();
    void fillStorageTables();
    void loadStorageOptions();
    void adjustTableWidths();
    void resizeTables();

    // A day field that reads as 0 becomes "1". No signal reaches these: line edits have no focus-loss signal,
    // so they are plain functions rather than slots that the form would try to connect by name.
    void on_deleteRecordLineEdit_lostFocus();
    void on_deleteEventLineEdit_lostFocus();

public slots:
    void onResetPushButtonclicked();
    void onDonePushButtonclicked();
    void timerFunction();
    void timerFunction1();
    void timerFunction2();
    void onFormatPushButtonclicked();
    void onFormatPushButtonclicked1();
    void onFormatPushButtonclicked2();
    void on_hdCalculatorPushButton_clicked();
    void onhdSmartPushButtonclicked();
    void onCancelFormatclicked();
    void on_applyPushButton_clicked();
    void on_cancelPushButton_clicked();
    void on_addUsedPushButton_clicked();
    void on_removUsedPushButton_clicked();
    void on_removeRaidPushButton_clicked();
    void on_raidDeletePushButton_clicked();
    void on_raidCreatePushButton_clicked();
    void on_raidResetPushButton_clicked();
    void on_addStroageuPushButton_2_clicked();
    void on_addStroageuPushButton_clicked();
    void on_singleRadioButton_clicked();
    void on_raidRadioButton_3_clicked();
    void on_deleteRecordLineEdit_textChanged(const QString& text);
    void on_deleteEventLineEdit_textChanged(const QString& text);
    void on_deleteRecordedDataCheckBox_clicked();
    void on_deleteEventAndAlarmCheckBox_clicked();
    void on_overWriteEnalbeCheckBox_clicked();
    void on_backToRootPushButton_2_clicked();
    void on_storageTabWidget_currentChanged(int index);
    void on_storageFreeTableView_clicked(const QModelIndex& index);
    void on_storageUsedTableView_clicked(const QModelIndex& index);
    void on_deleteRecordedDataCheckBox_clicked(bool checked);
    void on_deleteEventAndAlarmCheckBox_clicked(bool checked);
    void onFreeSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onUsedSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct StorageView {
        QTableView* view;
        UiSystemTableModel* model;
        ChedkBoxDelegate* checkBoxDelegate;
        ProgressBarDelegate* progressDelegate;
    };

    void removeToolTabs();
    void hideTools();
    void prepareDayField(QLineEdit* field);
    void attachSelectionModels();
    QList<StorageView> storageViews();
    void hideProgressColumns();
    void resizeViewsToContents();
    void showStorageLevel();
    void showReadState();
    void clearStorageOptions();
    void fillTableFromDiskArrayList(UiSystemTableModel& model, QTableView* view, int level);
    void fillTableFromDiskList(UiSystemTableModel& model, int level);
    void addFormatButton(const DiskEntry& disk, int row);
    void clearFormatButtons();
    bool diskListHoldsLevel(bool (*matches)(int32_t level)) const;
    int countOfDisksUpToSingle() const;
    // The checked day fields read as 1 to 365; shows the caution and gives false otherwise.
    bool dayFieldsAreValid();
    void storeStorageOptions();
    bool askToFormat();
    void showFormatProgress();
    void formatDiskListEntries();
    // Stops unless the operator answers Yes to the delete question.
    bool confirmDelete();
    void fitTableWidth(QTableView* view, const UiSystemTableModel& model, int available);
    // Asks the apply question; Yes applies, No restores the read values. False when the operator stays.
    bool settleChangesBeforeLeaving();
    void traceSelection(const char* function, bool enabled);

    UiSystemStorageTableModel freeModel_;
    UiSystemUsedStorageTableModel usedModel_;
    UiSystemStorageManagementTableModel managementModel_;
    UiSystemRaidTableModel raidModel_;
    IfSystemStorageSetting storageSetting_;
    UiHdCalculatorDialog* calculator_;
    UiHddSmartDialog* smartDialog_;
    UiProgressBarDialog* progressDialog_;
    Ui::UiSystemStroageSettingForm* form_;
    ChedkBoxDelegate* freeCheckBoxDelegate_ = nullptr;
    ChedkBoxDelegate* usedCheckBoxDelegate_ = nullptr;
    ChedkBoxDelegate* raidCheckBoxDelegate_ = nullptr;
    ProgressBarDelegate* freeProgressDelegate_ = nullptr;
    ProgressBarDelegate* usedProgressDelegate_ = nullptr;
    ProgressBarDelegate* raidProgressDelegate_ = nullptr;
    StorageRecord* diskList_ = nullptr;
    SettingListHeader* diskArrayList_ = nullptr;
    bool modified_ = false;
    // Whether the last refresh read the disk list whole; its tables stay empty otherwise.
    bool storageRead_ = false;
    int currentTabIndex_ = 0;
    int formattingIndex_ = -1;
    QList<UiSetupButtonWidget*> formatButtons_;
};
