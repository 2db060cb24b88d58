#pragma once

#include "interface/preview_playback/PortCellTable.h"
#include "interface/preview_playback/ViewPortChannelTable.h"
#include "preview_playback/ViewPageActionMode.h"
#include "preview_playback/ViewPageNodeUpdateType.h"

#include <QFrame>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QUuid>

#include <memory>
#include <vector>

class DVRConnectManager;
class QAbstractItemModel;
class QGridLayout;
class QSpacerItem;
class UiViewItemWidget;

// One page of the video wall: a fixed set of view ports laid out by division mode, with the selection, the
// one enlarged port and the paging through port groups, and the cameras behind the ports (drops, camera
// availability, the port menu, swapping, audio, digital PTZ and the search rectangle). The renderer draws
// into the ports' video areas; the main window reads the page state and the port rectangles. GUI thread only.
class UiViewPageWidget : public QFrame {
    Q_OBJECT
public:
    enum PageKind {
        LiveViewPage = 0,
        VisualSearchPage = 1,
        SmallLivePreviewPage = 2,
    };

    // The main window's live page.
    UiViewPageWidget(int initialMode, int portCount, QWidget* parent);
    // A visual-search or small live-preview page.
    UiViewPageWidget(int kind, QWidget* parent);
    ~UiViewPageWidget() override;

    int getPageKind() const { return kind_; }
    int getPortCount() const { return static_cast<int>(ports_.size()); }
    int getDivisionMode() const { return divisionMode_; }
    bool isSingleMode() const { return singleMode_; }
    int getStartChannel() const { return startChannel_; }
    int getSingleChannel() const { return singleChannel_; }
    // -1 until the first selection.
    int selectedPort() const { return selectedPort_; }
    bool isPortSelected(int port) const;
    int getAudioPort() const { return audioPort_; }
    int getDigitalPtzPort() const { return digitalPtzPort_; }
    bool areIndicatorsShown() const { return indicatorsShown_; }
    // Null for a port outside the page.
    UiViewItemWidget* getPort(int port) const;

    // Layout.
    void relayout();
    void showSinglePort(int layoutTag, int port);
    void setLayoutState(bool single, int singleChannel, int mode, int startChannel, VIEW_PAGE_ACTION_MODE actionMode);

    // Ports; a port number outside the page reads as empty or hidden and is ignored when set.
    QRect getPortGeometry(int port, bool videoArea) const;
    bool isPortVisible(int port) const;
    // The ports' video areas, selection and visibility for threads other than the GUI thread.
    const PortCellTable& portCells() const { return cells_; }
    QString getPortTitle(int port) const;
    void setPortTitle(int port, const QString& title);
    void setPortEnabled(int port, bool enabled);
    void setDropEnabled(bool enabled);
    void setContextMenuEnabled(bool enabled);
    void setIndicatorsHidden(bool hidden);
    bool isPortIndicatorChecked(int port, int k) const;
    void setPortIndicatorChecked(int port, int k, bool checked);
    void setPortMotion(int port, bool on);

    // The channel table; null on a page without one.
    ViewPortChannelTable* getChannelTable() const { return table_.get(); }
    void setChannelTable(const ViewPortChannelInfo* records, int count);

    // Channel control.
    void setNvrChannels(const QUuid& uuid, int recorderIndex, int count, int firstPort);
    void updatePortTitles(int port, VIEW_PAGE_NODE_UPDATE_TYPE type);
    void setPortStream(int port, int stream, bool byUser);
    void clearDigitalPtzPort();

    // Search rectangle and digital zoom of the ports.
    void enableSearchRect(bool selectedOnly);
    void enablePortSearchRect(int port);
    void disablePortSearchRect(int port);
    void disableSearchRect(bool selectedOnly);
    bool getPortCurrentSearchRect(int port, QPointF* topLeft, QPointF* bottomRight) const;
    bool getSelectedSearchRect(QPointF* first, QPointF* second) const;
    bool getPortZoomRect(int port, QPointF* topLeft, QPointF* bottomRight) const;
    bool getPortZoomState(int port, QPointF* origin, QPointF* ratio) const;
    bool isPortZoomActive(int port) const;

signals:
    void clickViewItem(int port);
    void doubleclickViewItem(int port);
    void sendAudioSignal(int port, int on);
    void sendLivePlaybackSignal(int port, int on);
    void sendLivePlaybackShowID(int port);
    void sendResizeEvent();
    void startPreview(int port);
    void switchStreaming(int port);
    void channelInfoUpdated(int port);
    void callUpdatedPosSetting();
    void updateDPTZ(UiViewPageWidget* page, int port);
    void showZoomRect(UiViewPageWidget* page, int port);
    void showSearchRect(UiViewPageWidget* page, int port);
    void channelSwitched(int first, int second);
    // The ports' cells were published anew (portCells), on the GUI thread.
    void portCellsPublished();

public slots:
    // Returns the new start channel, or 0 when nothing changed.
    int switchViewDivisionMode(int view_mode, int NochangeStartCH = 0,
                               VIEW_PAGE_ACTION_MODE actionMode = ViewPageLivePreview);
    void switchToSinglePortFullScreen(UiViewItemWidget* target);
    void onViewPortSelected(UiViewItemWidget* port);
    void onVisualViewPortSelected(UiViewItemWidget* port);
    void switchLivePlaybackStatus(UiViewItemWidget* port);

    void setNvr(int NVR_ID, int numCameras, int channel, QUuid uuid);
    void setCamera(int NVR_ID, int Camera_ID, int channel, QUuid uuid);
    void showContentTextMenu(QPoint globalPoint);
    void switchChannel(int a, int b);
    void setAudio(int port, int on);
    void sendAudio(int enable);
    void sendLivePlayback(int on);
    void onUpdateDPTZ(int channelId);
    void onShowZoomRect(int channelId);
    void onShowSearchRect(int channelId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    void createPorts(int count, const QString& titleFormat, bool indicators);
    void connectPort(UiViewItemWidget* port, bool mainWindowPage);
    void layOutFirstMode(int mode);
    int runLayout(int mode, int NochangeStartCH, int layoutTag, VIEW_PAGE_ACTION_MODE actionMode);
    void clearGrid();
    void placePort(int port, int row, int column, int rowSpan, int columnSpan);
    void fillSquareGrid(int mode);
    void fillLargePortGrid(int mode);
    void placeFillers(int row, int column, int n);
    bool showsAllPortsIn(int mode) const;
    void selectOnly(int port);
    void publishPortCells();
    int senderPort() const;
    QString emptyTitle(int port) const;

    // Availability.
    void updateOnePort(int port, VIEW_PAGE_NODE_UPDATE_TYPE type, const QAbstractItemModel* model);
    void updateAllPorts(VIEW_PAGE_NODE_UPDATE_TYPE type, const QAbstractItemModel* model);
    void applyCamera(int port, VIEW_PAGE_NODE_UPDATE_TYPE type, const QAbstractItemModel* model);
    bool isRecorderReadyInTree(const QAbstractItemModel* model, int row) const;
    // The recorder of that row reports more cameras than it lists: a port of one it does not list keeps it.
    static bool isCameraListCut(const QAbstractItemModel* model, int row);
    void emptyPort(int port, bool emptyRecord);
    bool isRecorderConnected(const QUuid& uuid) const;

    // Port menu and channel work.
    bool isPortUsable(int port) const;
    void runPortMenu(int port, QPoint globalPoint);
    void toggleDigitalPtz(int port);
    void switchDigitalPtzOff(int port);
    void switchDigitalPtzOffIn(int firstPort, int count);
    void takeNewCamera(int port);
    void voiceOff(int port);
    void voiceOn(int port);
    void sendLocalAudioOff() const;
    int channelInfoSpan(int numCameras) const;
    bool showsCamera(int port) const;

    const int kind_;
    DVRConnectManager* connectManager_ = nullptr;
    std::unique_ptr<ViewPortChannelTable> table_;
    std::vector<UiViewItemWidget*> ports_;
    // One selection flag per port (char, so that two flags can be swapped).
    std::vector<char> selected_;
    QGridLayout* grid_ = nullptr;
    QSpacerItem* horizontalFiller_ = nullptr;
    QSpacerItem* verticalFiller_ = nullptr;
    int divisionMode_ = -1;
    bool singleMode_ = false;
    int startChannel_ = 0;
    int singleChannel_ = -1;
    int selectedPort_ = -1;
    int audioPort_ = -1;
    int digitalPtzPort_ = -1;
    bool indicatorsShown_ = true;
    int layoutTag_ = 0;
    VIEW_PAGE_ACTION_MODE actionMode_ = ViewPageLivePreview;
    PortCellTable cells_;
};
