#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <array>
#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/search/AlarmRefreshResultInfo.h"

namespace Ui {
class UiAlarmLogViewer;
}

class IfAlarmLogViewer;
class QStandardItemModel;
class UiProcessDialog;

// The "Alarm Log Viewer" tool window. "Event": the newest alarm messages of every connected recorder,
// refreshed every 5 s while no refresh is open, with "Alarm Reset". "Search": one recorder's messages by
// cameras, a span of at most seven calendar days and a keyword, twenty a page (at most the last 100 rows),
// with export. A double-click asks for playback. All recorder traffic runs on IfAlarmLogViewer's thread; the
// answers arrive as alarm-message notifications that the main window relays. GUI thread only.
class UiAlarmLogViewer : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRawRole = Qt::UserRole + 1;
    static constexpr int kRecorderRole = Qt::UserRole;
    static constexpr int kPageSize = 20;
    static constexpr int kMostRows = 100;
    static constexpr int kMaxCameras = 36;
    static constexpr int kRefreshIntervalMs = 5000;
    static constexpr int kFirstRefreshMs = 1000;

    explicit UiAlarmLogViewer(QWidget* parent = nullptr);
    ~UiAlarmLogViewer() override;

    // The main window opens the alarm log window.
    void showAlarmList();

signals:
    void openKeyboard();
    void playbackAlarmLog(QUuid recorder, int camera, QDateTime time, QString title, bool switchMode);
    void alarmReset(QUuid recorder);
    void setAlarmLogIndex(int screen);

public slots:
    void onTopLevelChanged(int floating);
    void onSetAlarmLogIndex(int screen);
    void onReceiveDvrAdded(QUuid recorder);
    void onReceiveDvrDeleted(QUuid recorder);
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceiveDvrConnected(QUuid recorder);
    void onReceivedNotifciation(QUuid recorder, KyvCode code, void* data, void* detail);
    void onCompleteRefresh(QList<AlarmRefreshResultInfo> results);
    void onCompleteSearch(KyvSearchedAlarmMessageResult* result, QString label);
    void onReceiveError(KyvCode code, KyvCode detail);
    void onDbClickEventItem(const QModelIndex& index);
    void onDbClickSearchItem(const QModelIndex& index);
    void onStopSearch();
    void receiveRefreshEvent();
    void on_btnAlarmReset_clicked();
    void on_btnRefresh_clicked();
    void on_cbxServer_currentIndexChanged(int index);
    void on_dateStart_dateChanged(const QDate& date);
    void on_btnKeyboard_clicked();
    void on_btnSearch_clicked();
    void on_btnSave_clicked();
    void on_btnMore_clicked();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The search request with its page record, keyword bytes and camera ids; the device library writes the
    // page while a search runs.
    struct SearchRecords {
        KyvAlarmMessageSearchInfo info{};
        KyvSearchedAlarmMessageResult result{};
        std::array<KyvAlarmMessageEntry, kPageSize> entries{};
        std::array<int32_t, kMaxCameras> cameras{};
        QByteArray keyword;
    };

    void connectParts();
    void setupTables();
    void setHeaders();
    void refreshServerList();
    void fillCameraList(int serverIndex);
    void warnCode(int code);
    void fillRequest(const QDateTime& start, const QDateTime& end);
    // Sends the request for the next page, as it stands.
    void sendSearch();
    void startRefresh();
    void clearEventList();
    void clearSearchList();
    void dropSearchRecorder(const QUuid& recorder);
    void appendRow(QStandardItemModel* model, int& number, const QString& label, const QUuid& recorder,
                   const KyvAlarmMessageEntry& entry);
    void emitPlayback(const QUuid& recorder, QStandardItemModel* model, int row);
    void relayConditions(bool floating);

    std::unique_ptr<Ui::UiAlarmLogViewer> form;
    std::unique_ptr<IfAlarmLogViewer> logic;
    UiProcessDialog* processDialog;
    // Shared, so that it can outlive the panel while a search may still write into it.
    std::shared_ptr<SearchRecords> request;
    QStandardItemModel* eventModel;
    QStandardItemModel* searchModel;
    QList<int> cameraIds;
    int eventRowNumber = 1;
    int searchRowNumber = 1;
    QUuid searchRecorder;
    int screenIndex = 0;
    QTimer refreshTimer{this};
};
