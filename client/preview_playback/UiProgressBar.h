#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QUuid>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/preview_playback/SnapshotResult.h"
#include "preview_playback/ProgressBarInfo.h"
#include "preview_playback/ScaleType.h"

class DVRConnectManager;
class IfProgressBarItemThread;
class KineticScaler;
class QLabel;
class QTableWidget;
class QVBoxLayout;
class UiProgressBarItem;
class UiSegmentEventFilter;

// The time line of the playback page: a time scale over one row per camera (a name and the camera's recorded
// periods along the time axis). Dragging or flicking the scale or a row scrolls the play time, which it
// reports as seek requests; it zooms the axis in five steps, keeps two segment handles per row that mark a
// clip, and can be minimised to the scale. Four rows are visible; only visible rows the recorder account may
// view fetch data, in the four sets of day slots the time line allocates once and lends by row position.
// Everything runs on the GUI thread but handSearchAnswerToRow, which the search callback calls on the SDK's.
class UiProgressBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kVisibleRows = 4;
    static constexpr int kSlotSets = 4;
    static constexpr int kNameColumnWidth = 150;

    UiProgressBar(QWidget* parent, KyvEventSearchCallback callback);
    ~UiProgressBar() override;

    QDateTime currentDateTime() const { return curDateTime; }
    void insertItem(int row, const QString& title, const QUuid& recorder, int recorderIndex, int camera,
                    bool takeTime);
    void removeItem(int row);
    void clearItems();
    void swapItems(int a, int b);
    void setItemsActive(bool on);
    void setPlayRate(int rate);
    void setForwardPlay(bool forward) { forwardPlay = forward; }
    void setMinimized(bool minimize);
    void adjustColumnWidth();
    void setSegmentMode(bool on);
    // The row whose handles the operator drags: the row of the camera a clip export takes (the enlarged
    // port's), or -1 for the first visible row. The row is scrolled into view while its handles show.
    void setSegmentRow(int row);
    void resetSegmentLabels();
    QList<ProgressBarInfo>* progressBarInfoList() { return &cameraRows; }
    QList<QVector<QDateTime>>* segmentTimeList();

    // Hands a time-line search answer to the row thread its request belongs to, while that thread is still
    // one of the rows'; false, touching nothing the request points to, when it is not.
    bool handSearchAnswerToRow(KyvCode code, const KyvEventSearchInfo* record, int value);

    KineticScaler* scaler() const { return kineticScaler; }
    QTableWidget* rowTable() const { return itemTable; }
    UiProgressBarItem* item(int row) const;
    // The left handle of row r at 2r, the right one at 2r + 1.
    QLabel* segmentHandle(int index) const { return segmentHandles.value(index); }

signals:
    void curDateTimeChanged(QDateTime time);
    void scaleTypeChanged(ScaleType type);
    void widthResized(int width);
    void scrollStart();
    void scrollProgressBar(QDateTime time);
    void scrollEnd(int value = 0);
    void playbackPlay();
    void playbackStop();
    void playbackRewind();

public slots:
    void onSetCurDateTime(QDateTime time, bool playing);
    void onScaleTypeChanged();
    void onRiseScaleType();
    void onFallScaleType();
    void onKineticScalerXPosChanged(QDateTime time, int dx);
    void onSegmentLabelMoved(QLabel* handle, int x);
    void onShowSegmentLabelToolTip(QLabel* handle, bool pressed);
    void onScrollBarValueChanged(int value);
    void onUpdateCurDateTime(QDateTime time);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using SlotSet = std::array<SnapshotResult, 5>;

    void buildHeaderTable();
    void buildRowTable();
    void connectScaler();
    void allocateSlotSets();
    QLabel* nameLabel(const QString& text) const;
    QLabel* createHandle(UiProgressBarItem* row, const char* side);
    bool mayView(const QUuid& recorder, int camera) const;
    bool hasCamera(const UiProgressBarItem* row) const;
    bool isVisibleRow(int row) const;
    void connectRow(UiProgressBarItem* row);
    void activateInsertedRow(UiProgressBarItem* row, int position);
    void forgetRowThread(IfProgressBarItemThread* thread);
    void saveHandle(QLabel* handle, QDateTime& time, int& x);
    void emptyAllSlots();
    int timeColumnWidth() const;
    void placeHandles(int row);
    void placeAllHandles();
    int handleRow() const;
    void showSegmentHandles();
    void setBoundaries(int row);
    QDateTime timeAt(const QLabel* handle, int x) const;
    void jumpToSegmentStart(const QDateTime& time);

    QVBoxLayout* layout = nullptr;
    QTableWidget* headerTable = nullptr;
    QTableWidget* itemTable = nullptr;
    KineticScaler* kineticScaler = nullptr;
    UiSegmentEventFilter* segmentFilter = nullptr;
    KyvEventSearchCallback searchCallback = nullptr;
    DVRConnectManager* connectionManager = nullptr;
    QVector<QLabel*> segmentHandles;
    QList<ProgressBarInfo> cameraRows;
    QList<QVector<QDateTime>> segmentTimes;
    std::array<SlotSet, kSlotSets> slotSets{};
    std::array<std::unique_ptr<uint8_t[]>, kSlotSets * 5> slotBuffers;
    QDateTime curDateTime;
    QDateTime referenceDateTime;
    int secondsPerPixelValue = 72;
    int firstVisibleRow = 0;
    int segmentRow = -1;
    bool segmentMode = false;
    bool forwardPlay = true;
    QDateTime jumpHoldOff;
    QDateTime savedLeftTime;
    QDateTime savedRightTime;
    int savedLeftX = 0;
    int savedRightX = 0;
    bool minimized = false;
    bool rowsNeedTime = false;

    // Guards the moving of the segment handles.
    QMutex handleMutex;
    // Guards the row threads: the search callback hands answers only to threads listed here.
    QMutex rowThreadsMutex;
    QList<IfProgressBarItemThread*> rowThreads;
};
