#pragma once

#include <QDateTime>
#include <QFrame>
#include <QModelIndex>
#include <QString>
#include <QUuid>

#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"

namespace Ui {
class UiEventLogViewer;
}

class IfEventLogViewer;
class QStandardItemModel;
class UiProcessDialog;
struct EventLogSearchRecords;

// The "Event Log" tool window: reads a recorder's event log by type, a span of at most seven calendar days and
// a keyword, twenty entries a page, lists them (at most the last 100), exports the table and asks for
// playback of a double-clicked entry. The pages arrive as data-search notifications that the main window
// relays. GUI thread only.
class UiEventLogViewer : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRawRole = Qt::UserRole + 1;
    static constexpr int kRecorderRole = Qt::UserRole;
    static constexpr int kMostRows = 100;

    explicit UiEventLogViewer(QWidget* parent = nullptr);
    ~UiEventLogViewer() override;

signals:
    void openKeyboard();
    void playbackEventLog(QUuid recorder, int camera, QDateTime time, QString title, bool switchMode);
    void setEventLogIndex(int screen);

public slots:
    void onTopLevelChanged(int floating);
    void onReceiveDvrAdded();
    void onReceiveDvrDeleted(QUuid recorder);
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceivedNotifciation(QUuid recorder, KyvCode code, void* data, void* detail);
    void onReceiveResult(KyvSearchedEventLogResult* result, QString recorderText);
    void onReceiveError(KyvCode code, KyvCode detail);
    void onDbClickSearchItem(const QModelIndex& index);
    void onStopSearch();
    void onSetEventLogIndex(int screen);
    void on_dateStart_dateChanged(const QDate& date);
    void on_btnKeyboard_clicked();
    void on_btnSearch_clicked();
    void on_btnSave_clicked();
    void on_btnMore_clicked();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectParts();
    void setupTable();
    void setHeaders();
    void fillTypes();
    void fillServers();
    void warn(const QString& text);
    void warnCode(int code);
    void fillRequest(const QDateTime& start, const QDateTime& end);
    void resetResults();
    void dropRecorder(const QUuid& recorder);
    void appendRow(const QString& recorderText, const KyvEventLogEntry& entry);
    QString typeText(int type) const;
    void relayConditions(bool floating);

    std::unique_ptr<Ui::UiEventLogViewer> form;
    IfEventLogViewer* logic;
    UiProcessDialog* processDialog;
    // The request with its result record and keyword; shared with the keeper of a search that could not be
    // stopped when the panel goes.
    std::shared_ptr<EventLogSearchRecords> request;
    QStandardItemModel* model;
    int rowNumber = 1;
    QUuid recorder;
    int screenIndex = 0;
};
