#pragma once

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QTimer>
#include <QUuid>

#include "QuorSDK.h"
#include "core/DvrConnectionInfo.h"
#include "setup/NVRInfoDialog.h"
#include "setup/NVRListTableModel.h"
#include "setup/UiFormObject.h"
#include "setup/UiSearchNvrProgressDialog.h"

namespace Ui {
class UiNVRManagementForm;
}
class DVRConnectManager;
class QTableView;

// The setup page of the client's recorder list: the connection manager's entries with their status, Add,
// Edit and Delete through the manager, and the search of the local network for recorders. The page never
// writes the list itself; it sends changes to the manager and rebuilds its table on the manager's signals.
// GUI thread only, except deviceSearchCallBack, which runs on the SDK's discovery threads and only fills the
// process-wide hand-over.
class UiNVRManagementForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr int kSearchTimerMilliseconds = 50;
    static constexpr int kSearchTicks = 600;

    UiNVRManagementForm();
    ~UiNVRManagementForm() override;

    void refreshSetting() override;

    static int32_t deviceSearchCallBack(KyvHandle device, KyvHandle service, int32_t event, void* data, int32_t code);

public slots:
    void on_addNvrButton_clicked();
    void on_editPushButton_clicked();
    void on_removeNvrButton_clicked();
    void onNvrListSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void on_nvrListTableView_clicked(const QModelIndex& index);
    void on_nvrSearchTableView_clicked(const QModelIndex& index);
    void updateDeviceListInfo();
    void deviceAdded(QUuid recorder);
    void deviceRemoving(QUuid recorder);
    void deviceRemovedINI(QUuid recorder);
    void deviceRemoved(QUuid recorder);
    void deviceModified(QUuid recorder);
    void deviceDisconnedtedHandle(QUuid recorder);
    void deviceConnectedHandle(QUuid recorder);
    void resizeTable();

    void on_searchPushButton_clicked();
    void onSearchTimerTimeout();
    void onCancelSearch();
    void addAllSearchResult();
    void onNvrSearchListSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

signals:
    void deleteDeviceConnectInfo(DvrConnectionInfo info);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool obtainManager();
    void bindToManager();
    void prepareTable(QTableView* view, NVRListTableModel& model, const QList<int>& hiddenColumns);
    bool refusedWhileListChanges();
    int selectedRow(const QTableView* view) const;
    void showEntryDialog();

    Ui::UiNVRManagementForm* form_;
    DVRConnectManager* manager_ = nullptr;
    QList<DvrConnectionInfo> listCopy_;
    NVRListTableModel recorderModel_;
    NVRListTableModel searchModel_;
    NVRInfoDialog entryDialog_;
    UiSearchNvrProgressDialog progressDialog_;
    QTimer searchTimer_;
    int searchTicks_ = 0;
    KyvHandle searchHandle_ = nullptr;
};
