#pragma once

#include <QDateTime>
#include <QFrame>
#include <QModelIndex>
#include <QUuid>

#include <array>
#include <map>
#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"

namespace Ui {
class UiEventSearch;
}

class EventSearchRequest;
class IfEventSearch;
class QStandardItemModel;
class UiProcessDialog;
class UiViewPageWidget;

// The "Event Search" tool window: searches the recorder of the selected view port for the video-loss, motion
// and IVA events of its camera, one day-long window and one page of at most 20 events at a time, lists them
// and asks for playback of a double-clicked event. GUI thread only.
class UiEventSearch : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRawRole = Qt::UserRole + 1;
    static constexpr int kMostRows = 100;

    // The panel takes `logic` as its child; without one it makes its own.
    explicit UiEventSearch(QWidget* parent = nullptr, IfEventSearch* logic = nullptr);
    ~UiEventSearch() override;

    void setViewPage(UiViewPageWidget* page) { viewPage = page; }
    void setPlaybackCallback(KyvEventSearchCallback callback);

signals:
    void playbackEventSearch(QUuid recorder, int camera, QDateTime start, bool play, int port);
    void setEventSearchIndex(int screen);

public slots:
    void onTopLevelChanged(int floating);
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceiveResult(KyvEventSearchInfo* record, QString recorderText);
    void onReceiveError(KyvCode code, KyvCode detail);
    void onDbClickSearchItem(const QModelIndex& index);
    void onStopSearch();
    void onSetEventSearchIndex(int screen);
    void on_dateStart_dateChanged(const QDate& date);
    void on_btnSearch_clicked();
    void on_btnMore_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void connectParts();
    void initialiseEdits();
    void setupTable();
    void setHeaders();
    void warn(const QString& text);
    void warnCode(int code);
    std::array<bool, 3> tickedTypes() const;
    // Gives up the recorder searched last when `wanted` is another one.
    void leaveOtherRecorder(const QUuid& wanted);
    void fillTypes();
    void setWindow(const QDateTime& from, const QDateTime& to);
    QDateTime windowEndAfter(const QDateTime& from) const;
    void resetResults();
    // Lists the page's events and moves each entry past its last one; the number of events.
    int takePage(const QString& recorderText, uint32_t& largestStart);
    void appendRow(const QString& recorderText, const KyvEventSearchHit& hit);
    void showProgress();
    void endSearch(bool moreEnabled);
    void relayConditions(bool floating);
    QString typeText(int type, bool recordWord) const;

    std::unique_ptr<Ui::UiEventSearch> form;
    UiViewPageWidget* viewPage = nullptr;
    IfEventSearch* logic;
    UiProcessDialog* processDialog;
    QStandardItemModel* model;
    std::shared_ptr<EventSearchRequest> request;
    // The requests of recorders searched before, until their services close.
    std::map<QUuid, std::shared_ptr<EventSearchRequest>> requestsLeftOnRecorders;
    QUuid recorder;
    int rowNumber = 1;
    int portIndex = -1;
    int pageFill = 0;
    QDateTime start;
    QDateTime end;
    int screenIndex = 0;
    // The types ticked when the search started, which its later pages ask for.
    std::array<bool, 3> searchedTypes{};
    // A page that arrives after the search was stopped or its recorder went away is not shown.
    bool awaitingPages = false;
};
