#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QUuid>

#include <memory>

#include "KyvCode.h"
#include "interface/search/DeviceLogInfo.h"

namespace Ui {
class UiDeviceLogViewer;
}

class IfDeviceLogViewer;
class QStandardItemModel;
class QMenu;
class QTimer;

// The "Device Log Viewer" tool window: one row per recorder with its connection, bandwidth, free space,
// clock, alarm state and cameras without video. Refreshed 2 s after it is built and then every interval the
// operator picks from the context menu (1 to 5 minutes). The gathering runs on IfDeviceLogViewer's thread.
// GUI thread only.
class UiDeviceLogViewer : public QFrame {
    Q_OBJECT

public:
    static constexpr int kFirstRefreshMs = 2000;
    static constexpr int kDefaultIntervalMs = 180000;
    static constexpr int kMinuteMs = 60000;
    static constexpr int kIntervalChoices = 5;

    explicit UiDeviceLogViewer(QWidget* parent = nullptr);
    ~UiDeviceLogViewer() override;

    int interval() const { return intervalMs; }
    // The interval menu, not yet shown; the caller deletes it.
    QMenu* buildIntervalMenu();

signals:
    void refreshInfo();

public slots:
    void onReceiveResult(QList<DeviceLogInfo> rows);
    void onReceiveError(KyvCode code);
    void onUpdateTimerTimeout();
    void onCustomContextMenuRequested(const QPoint& pos);
    void onTopLevelChanged(int floating);
    void onReceiveAlarmNotify(QUuid recorder);

protected:
    void changeEvent(QEvent* event) override;

private:
    void setHeaders();
    void setDetailColumnsHidden(bool hidden);
    void appendRow(const DeviceLogInfo& row);
    void chooseInterval(int milliseconds);

    std::unique_ptr<Ui::UiDeviceLogViewer> form;
    std::unique_ptr<IfDeviceLogViewer> logic;
    QStandardItemModel* model;
    QTimer* refreshTimer;
    int intervalMs = kDefaultIntervalMs;
};
