#pragma once

#include "QuorSDK.h"
#include "core/IfMonitorSetting.h"
#include "interface/preview_playback/common/IfViewPageSettingManager.h"
#include "interface/shell/IfSystemStatus.h"
#include "interface/shell/UiBase.h"
#include "preview_playback/ProgressBarInfo.h"
#include "preview_playback/TwoWayAudioOwner.h"
#include "preview_playback/UiViewPageWidget.h"
#include "setup/SetupAreaOwner.h"
#include "widgets/UiSplitterToolWidget.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QMutex>
#include <QPersistentModelIndex>
#include <QRect>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <utility>
#include <vector>

class D3DRender;
class DVRConnectManager;
class IPCClient;
class IfAudioPlay;
class IfPOSManager;
class IfPlaybackStreamingControl;
class IfPreviewCameraTree;
class IfPreviewStreamingControl;
class IfSetupTreeView;
class IfStreamingControl;
class IfSystemTimeChecker;
class IfUpdateImageCounter;
class PlaybackToolBar;
class PreviewToolBar;
class SetupToolBar;
struct PreviewCameraItemInfo;
struct PreviewServerItemInfo;
class QAbstractItemModel;
class QFrame;
class QLayout;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTimer;
class QTreeView;
class QVBoxLayout;
struct SnapshotInfo;
class UiCmdCameraTree;
class UiCommonToolBar;
class UiCommandFacade;
class UiCompactToolBar;
class UiEmap;
class UiGlobalMessageWidget;
class UiIntelligentSearchItem;
class UiKeyboard;
class UiLivePlayback;
class UiNewPageTab;
class UiPlaybackBar;
class UiTwoWayAudio;
class UiVisualSearch;

Q_MOC_INCLUDE(<QPrinter>)
Q_DECLARE_OPAQUE_POINTER(UiIntelligentSearchItem*)

namespace Ui {
class MainWindow;
}

// The client's one main window: live preview and playback of up to 36 cameras on view pages, the tool
// windows around them, and the operator's login, language and monitor role. One per process, inside the
// title frame; each process serves one monitor. GUI thread only, except where a member says otherwise: the
// stream callbacks of the streaming controls read the renderer (under frameDrawMutex), the drawing switch,
// the live-view flag and the motion mask on the SDK's threads, and the connection manager's notification
// arrives directly on its thread.
class MainWindow : public QMainWindow, public UiBase, public TwoWayAudioOwner, public SetupAreaOwner {
    Q_OBJECT
public:
    static constexpr int kPortCount = 36;
    static constexpr int kMonitorCount = IfMonitorSetting::kMonitorCount;
    // The mode of the setup page, after live view (0) and playback (1).
    static constexpr int kSetupMode = 2;

    MainWindow(QWidget* parent, int monitor);
    ~MainWindow() override;

    // Under frameDrawMutex; may be null.
    D3DRender* getD3DRender() override;
    // Null once the close process has begun.
    QFrame* getSetupBaseFrame() const override;
    QScrollArea* getScrollArea() const override;
    void setSetupTitle(const QString& text) override;
    void setSetupPageWidget(QWidget* widget) override;
    void enableInput(bool enable);
    // One port 0 to 35, all of them for a negative value.
    void clearPosDisplay(int port);
    // The wall's frame path, on the SDK's threads: a picture or status image into the port's cell, audio.
    void drawChannelEvent(KyvHandle stream, int port, const KyvFrameData* frame);
    void playAudioFrame(KyvHandle stream, int port, const KyvFrameData* frame);
    // The port's POS lines that fit the rectangle; empty without any. Under frameDrawMutex.
    QString getCellOverlayText(int port, const QRect& rect);
    // When the port was last drawn, in ms since the epoch; 0 before its first drawing.
    qint64 getPortRedrawTime(int port) const;
    // The page's ports have not moved since the wall was last drawn whole for their places.
    bool portsSettled() const;
    // The SDK's frame callbacks the streaming controls are given.
    static void previewVideoCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);
    static void previewAudioCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);
    static void previewPosCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);
    static int32_t playbackMediaCallback(KyvHandle stream, KyvUserDefinedData userData,
                                         KyvFramePackageHeader* record);
    // Each instant-playback window's; the user data is the port.
    static int32_t livePlaybackMediaCallback(KyvHandle stream, KyvUserDefinedData userData,
                                             KyvFramePackageHeader* record);

    void setMode(int mode);
    void openRoleEmap();
    void openRoleEventLog();
    void openRolePosLog();
    void openRoleAlarmLog();
    // The first instance starts the instances of the monitors whose stored role is live preview or
    // playback and that do not answer its question within a few seconds; after the login, whose user they
    // take.
    void startRoleInstances();
    // False when the operator cancelled the login panel or the close process began before or during it.
    bool login(bool silent);
    void toolBarExchange(int mode);
    // The programs this instance starts for other monitors get -console too.
    void setConsoleFlag(bool console) { consoleFlag_ = console; }
    void previewChangeAction();
    void playbackChangeAction();
    void setupChangeAction();
    void manualUpdate();
    // keepDocked leaves the docked tool windows open; floating ones close only on the first screen.
    void closePageToolWindows(QVBoxLayout* layout, bool keepDocked);
    void restoreDockedToolWindow(QVBoxLayout* layout, UiSplitterToolWidget* widget);

    int getCurrentMode() const { return currentMode_; }
    int getStartMode() const { return startMode_; }
    int getMonitorIndex() const { return monitorIndex_; }
    bool isClosing() const { return closing_; }
    QString getDateTimeFormat();
    IfViewPageSettingManager& getPreviewPageSettings() { return previewPageSettings_; }
    IfViewPageSettingManager& getPlaybackPageSettings() { return playbackPageSettings_; }
    UiNewPageTab* getPageFrame() const { return pageFrame_; }
    UiViewPageWidget* getViewPage() const { return viewPage_; }
    IfPOSManager* getPosManager(int port) const;
    UiCompactToolBar* getCompactToolBar() const { return compactToolBar_; }
    PreviewToolBar* getPreviewToolBar() const { return previewToolBar_; }
    PlaybackToolBar* getPlaybackToolBar() const { return playbackToolBar_; }
    SetupToolBar* getSetupToolBar() const { return setupToolBar_; }
    QVBoxLayout* getPreviewPageLayout() const { return previewPageLayout_; }
    QVBoxLayout* getPlaybackPageLayout() const { return playbackPageLayout_; }
    IfPlaybackStreamingControl* getPlaybackControl() const { return playbackControl_; }
    UiPlaybackBar* getPlaybackBar() const { return playbackBar_; }
    // The tool window of the intelligent and event searches; null until one is first opened.
    UiSplitterToolWidget* getToolKitWindow() const { return toolKitWindow_; }
    // Null until the port's instant playback is first switched on.
    UiLivePlayback* getLivePlaybackWindow(int port) const { return livePlaybackWindows_[port]; }
    IfSystemTimeChecker* getSystemTimeChecker() const { return systemTimeChecker_; }
    UiGlobalMessageWidget* getGlobalMessage() const { return globalMessage_; }
    UiTwoWayAudio* getTwoWayAudio() const { return twoWayAudio_; }
    // 0 normal, 1 compact, 2 full screen, 3 left panel collapsed.
    int getLeftPanelState() const { return leftPanelState_; }
    int getCameraCountOfServer(const QUuid& recorder) const;
    // Recorders still waiting to be greyed after a disconnect.
    const QList<QUuid>& getPendingDisconnectedDvrs() const { return pendingDisconnectedDvrs_; }
    // The camera panel's fixed height on a screen that high.
    static int cameraTreePanelHeight(int screenHeight);

    int execute(const QUuid& recorder, int commandType, int argument1, int argument2,
                BaseCommand* command) override;
    int complete(const QUuid& recorder, int commandType, BaseCommand* command) override;

    QWidget* twoWayAudioPanelParent() override;
    bool isLiveViewShown() const override;
    IfAudioPlay* twoWayAudioPlayer() override;

signals:
    void setSetupCheckStatus(bool checked);
    void setTitleBarVisible(int visible);
    void previewStart(int port, int count);
    void previewStop(int port, int count);
    void setCompactModeSetting(int compact);
    void startVisaulSearch();
    void finishVisaulSearch();
    void receiveAlarmNotify(QUuid recorder);
    void receiveResetAlarmNotify(QUuid recorder);
    void alarmEnlargeCameraNotify(int camera);
    void receiveISPNotify(int value);
    void viewItemFocusChanged(int port, int channel, bool focused, bool single);
    void autoScanBlock(int block);
    void exitAppNotify();
    // The close process has begun: a login panel still open gives way to it.
    void closeProcessBegun();
    void updateSystemTimeSignal();
    void updateSystemStatusSignal();
    void updateMotionStatusSignal();
    void updateRecordStatusSignal();
    void processIPSStatusSignal();
    void updateAlarmStatusSignal();
    void previewStreamError(int port);
    void addDVRNotify(quint64 recorder);
    void deleteDVRNotify(quint64 recorder);
    void modifyDVRNotify(quint64 recorder);
    void deviceDisconnectCallbackSignal(void* handle, void* userData, uint code, void* data, void* extra);
    void deviceDisconnectedSignal(quint64 recorder);
    void receiveDataSearch(QUuid recorder, KyvCode code, void* data, void* extra);
    void receiveAlarmMessage(QUuid recorder, KyvCode code, void* data, void* extra);
    void receiveToolServiceNotify(QUuid recorder, KyvCode code, void* data, void* extra);
    void receiveBackupServiceNotify(QUuid recorder, KyvCode code, void* data, void* extra);
    void enableInputSignal(int mode);
    void UpdateWaitCursor(bool on);
    void cameraTreeUpdate(QUuid recorder);
    void twoWayAudioStop(QUuid recorder);

public slots:
    void showGlobalMessage(QString text);
    void showGlobalMessage();
    void onChangeDateFormat(QString format);
    void onUpdateWaitCursor(bool on);
    void onSetEmapIndex(int index);
    void onSetEventLogIndex(int index);
    void onSetPosLogIndex(int index);
    void onSetAlarmLogIndex(int index);
    void exitApplication();
    void loginWithDifferentUser();
    void onStopLivePreview(int stop);

    void onSystemSuspend();
    void onSystemResume();

    void recvCmd(int command, QString text);
    void begeinCloseProcess();
    void SwitchToSetupPage();
    void vKeyboard();
    void onReceivedNotification(QUuid recorder, int service, KyvCode code, void* data, void* extra);
    void onReceivePreviewNotification(QUuid recorder, KyvCode code, void* data, void* extra);
    void onReceiveDataSearchNotification(QUuid recorder, KyvCode code, void* data, void* extra);
    void onReceiveAlarmNotification(QUuid recorder, KyvCode code, void* data, void* extra);
    void onReceiveToolServiceNotification(QUuid recorder, KyvCode code, void* data, void* extra);
    void onReceiveBackupServiceNotification(QUuid recorder, KyvCode code, void* data, void* extra);

    void on_btnPreview_clicked();
    void on_btnPlayback_clicked();
    void on_stackModeControl_currentChanged(int page);
    void on_tabModeControl_currentChanged(int tab);
    void EnableCompact();
    void sendComapctModeSetting();
    void onSetScreenIndex(int screen);
    void leftTabCornerButtonClicked();
    void getCloseToolWidget(int flag);
    void onSplitterFloatWindowSwitchEnd(UiSplitterToolWidget* window, int flag);

    void startStreaming(int port);
    void startStreaming();
    void stopStreaming(int port);
    void stopStreaming();
    void waitProcessStreaming();
    void pauseStreaming(int port);
    void pauseStreaming();
    void switchStreaming(int port);
    void switchQuality(int port);
    void setBoundStreaming(int start, int count);
    void setBoundStreaming(int start);
    void startPreView(int port);
    void startPreView();
    void stopPreView(int port);
    void stopPreView();
    void startPlayback(int port, int flag);
    void startPlayback(int port);
    void startPlayback();
    void stopPlayback(int port);
    void stopPlayback();
    void setAudio(int port, int on);
    void updateDisplay(int mode);
    void updateDisplay();
    void onReceiveViewPageItemDClick(int port);
    void onReceivePreviewStreamError(int port);
    void updateChannel(int port);
    void updatePos(int port);
    void updateCheck();
    void onUpdateDPTZ(UiViewPageWidget* page, int port);
    void onShowZoomRect(UiViewPageWidget* page, int port);
    void onShowSearchRect(UiViewPageWidget* page, int port);

    void onPageAdd(int previous, int page, bool reset);
    void onPageAdd(int previous, int page);
    void onExtraPageAdd(QUuid& recorder, int channel, QDateTime time, QString name, bool open);
    bool onPageClose(int page);
    void onPageChanged(int previous);
    void onPageResized();
    // A port's state or cell may have changed: the update-image counter looks at once.
    void wakeImageCounter();
    void onPortCellsPublished();
    void keepPresentedInVideoAreas();
    void onPageViewItemClick(int port);
    void onPageChannelInfoChanged(int port);
    void onPageSwitchChannel(int portA, int portB);
    void closeExtraPage();
    void closeLastPageAttribute();
    void updateViewPageInfo(QUuid recorder, VIEW_PAGE_NODE_UPDATE_TYPE type, bool restart);
    int storeViewPage(int page);
    int storePreviewPage(int page);
    int storePreviewPage();
    int storePlaybackPage(int page);
    int storePlaybackPage();
    void recoveryViewPage();
    void recoveryPreviewPage();
    void recoveryPreviewPage(bool apply);
    void recoveryPlaybackPage();
    void recoveryPlaybackPage(bool apply);
    void switchPreviewPage();
    void switchPlaybackPage();
    void switchChannel();

    void onbtnLivePlayback_click(int port, int flag);
    void switchShowPanel(int port);
    void repaintLivePlayback();
    void switchLivePlaybackChannel(int portA, int portB);
    void updateProgressBarChannelInfo(int port);
    void setupProgressBar();
    void updateProgressBar(int port);
    void switchProgressBar(int portA, int portB);

    void updateSystemStatus();
    void updateMotionStatus();
    void updateRecordStatus();
    void updateAlarmStatus();
    void updateSystemTime();
    void onCloseISPDialog(int result);

    void onReceiveAlarmReset(QUuid recorder);
    void openAlarmLog();
    void closeAlarmLog();
    void onPlaybackAlarmLog(QUuid recorder, int channel, QDateTime time, QString name, bool open);

    void addDvrToPreviewCameraTree(QUuid recorder);
    void removeDvrFromPreviewCameraTree(QUuid recorder);
    void updatePreviewCameraTree(QUuid recorder, int channel);
    void updatePreviewCameraTree(QUuid recorder);
    void previewCameraTreeViewDisconnected(QUuid recorder);
    void previewCameraTreeViewDisconnected();
    void previewCameraTreeViewCustomContextMenuRequested(QPoint point);
    void previewCameraTreeViewDoubleClicked(QModelIndex index);
    void previewCameraTreeViewExpand(QModelIndex index);
    void previewCameraTreeViewClicked(QModelIndex index);
    void previewCameraTreeViewCollapsed(QModelIndex index);

    void onSendFactoryMode();
    void onSendSaveMode();
    void autoScanSlot();
    void fullscreen();
    void autoScan();
    void switchAutoScan();
    void openEventLog();
    void closeEventLog();
    void onPlaybackEventLog(QUuid recorder, int channel, QDateTime time, QString name, bool open);
    void openDeviceLog();
    void closeDeviceLog();
    void onDeviceLogPinned();
    void onDeviceLogDock();
    void onDeviceLogFloating();
    void previewEmap(int silent);
    void previewEmap();
    void switchEmapMode(int mode);
    void closeEMap();
    void snapshotAction();
    void snapshotDialogClosed(bool saved);
    void openPtz();
    void closePtz();
    void switchPtzChannel(bool force);
    void switchPtzChannel();
    void openIntelligentSearch();
    void switchIntelligentSearchChannel();
    void onPlaybackIntelligentSearch(UiIntelligentSearchItem* item);
    void openEventSearch();
    void onPlaybackEventSearch(QUuid recorder, int channel, QDateTime time, bool open, int port);
    void switchVisualSearchChannel();
    void openVisualSearch();
    void closeVisualSearch();
    void closeVisualSearchPage();
    void goVisualSearch(QDateTime time);
    void visualSearchPrePage();
    void visualSearchNextPage();
    void visualSearchCallPlay();
    void visualSearchRestoreToPlayback(QDateTime* time);
    void visualSearchRestoreToPlayback();
    void visualSearchRefreshTimeSpace(QDateTime time, int space);
    void print(QPrinter* printer);
    void printAction();
    void clearLastSearchPanel(bool all);
    void closeToolKit();

    void openPosLog();
    void closePosLog();
    void openPlaybackFromPOSLog(QUuid recorder, int channel, QDateTime time);
    void updatePosViewLine(UiViewPageWidget* page);
    void openBookMark();
    void closeBookMark();
    void openPlaybackFromBookmark(QUuid recorder, QDateTime time);
    void openWaterMark();
    void deleteOutputVideoClip();
    void openVideoOutputClipFromPlaybackBar(QList<ProgressBarInfo>* bars, QList<QVector<QDateTime>>* periods);
    void openSavetide();
    void backupAction();
    void closeBackupDialog();

    void deleteTwoWayAudioThread(QUuid recorder);
    void deleteTwoWayAudioThread();
    void openTwoWayAudio(QUuid recorder, uint value);
    void openTwoWayAudio(QUuid recorder);
    void deleteTwoWayAudio(QUuid recorder);
    void deleteTwoWayAudio();
    void goPlaybackChangeAction();
    void goPreviewChangeAction();

    void sendCmdToIPC(int routing, int command, QString& text);
    void sendCmdToIPC(int routing, int command);

    void onAlarmEnlargeCamera(int camera);
    void onReceiveISPNotify(int value);
    void processIPSStatus();
    void vKeyboardEscButtonClicked();
    void audio();
    void updatePosSetting();
    void openOutputVideoClip();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Construction.
    void initToolBar();
    void initLeftPanelWidth();
    void loadLanguage();
    void initRightLayout();
    bool initVisualPage();
    void initLeftTabItem();
    void initPreviewPageLayout();
    void initPlaybackPageLayout();
    void initSetupPageLayout();
    void connectCompactToolBar();
    void createRenderer();
    bool rendererFailed();
    // Under frameDrawMutex.
    void fitRendererToMode();
    void startStatusTicker();
    void initTwoWayAudio();
    void releaseTwoWayAudio();
    int screenWidth() const;

    // Live-view camera tree.
    int initPreviewCameraTree();
    void connectPreviewCameraTree();
    void fetchCameraItems(const QUuid& recorder, int argument, UiCmdCameraTree* command);
    void UpdateCameraItems(const QUuid& recorder, int cameraId, UiCmdCameraTree* command);
    // Worker thread: the camera at that row of the tree, read afresh when it has that id.
    void appendTreeCamera(const PreviewServerItemInfo& server, int row, int freshCameraId,
                          IfPreviewCameraTree& tree, QList<PreviewCameraItemInfo>& cameras);
    void rebuildPreviewCameraTree(const QUuid& recorder, UiCmdCameraTree* command, bool expand);
    void deleteCameraTreeObjects();
    void sendCameraTreeCommand(const QUuid& recorder, int commandType, int argument);
    void renumberPreviewCameraTree();
    void greyPreviewCameraTreeRecorder(const QModelIndex& recorderNode);
    int monitorScreenHeight() const;

    // Local-channel commands.
    // Command 1004: the four steps, then 1008 from the first instance.
    void onMonitorRolesChanged();
    void announceMonitorRolesApplied();
    void reloadMonitorSetting();
    void closeRoleWindows();
    void remapRoleWindows();
    void applyMonitorRoles();
    UiSplitterToolWidget* applyMonitorRole(int monitor, int role);
    void forgetDockedToolWindow(UiSplitterToolWidget* window);
    void startMonitorInstance(int monitor, int mode);
    int unansweredRoleMonitors() const;
    void takeMonitorAnswer(const QString& text);
    void startUnansweredRoleInstances();
    void applyLanguageFont();
    void muteAllPorts();
    void replayHeldCommands();
    void refreshCameraTreeFromIpc(const QString& text);
    void loginUserFromIpc(const QString& text);
    void setMinimizedFromIpc(const QString& text);
    void showFrameOfFirstInstance();
    void createKeyboard();
    void showKeyboard();
    void closeKeyboard();

    // Tool windows: the alarm, event and device logs, the PTZ pad and the E-Map.
    void connectToolWindowButtons();
    int createAlarmLogWindow();
    bool createEventLogWindow();
    bool createDeviceLogWindow();
    bool createPtzWindow();
    // The pad's "PTZ Settings" popup; a mode change away from live view closes it, not the pad.
    void closePtzPresetWindow();
    void deleteEmapWindow();
    void deleteLogAndPtzWindows();
    // Docks the window in the current page's column with that floating rectangle, floating it out at once
    // while the column is not shown.
    void openOnOwnMonitor(UiSplitterToolWidget* window, const QRect& floating);
    // Floats the window anew, fixed, over the whole of the monitor's screen.
    void openOnOtherMonitor(UiSplitterToolWidget* window, int monitor);
    bool isPageColumnHidden() const;
    QRect deviceLogFloatingRect() const;

    // The close process and the teardown.
    void deleteToolWindows();
    // The playback bar under the view page, wired both ways to the playback control.
    void createPlaybackBar();
    void releasePlaybackBar();
    // Null when the port has none; the frame callback's thread reads the windows under livePlaybackMutex_.
    UiLivePlayback* takeLivePlaybackWindow(int port);
    UiLivePlayback* livePlaybackWindow(int port);
    void placeLivePlayback(int port);
    void switchLivePlaybackOn(int port);
    void switchLivePlaybackOff(int port);
    // The current page's record of the port; null without one.
    ViewPortChannelInfo* portNode(int port) const;
    ProgressBarInfo progressBarInfo(int port) const;
    // The port's time-line row counted from the page's start channel.
    int progressBarOffset(int port) const;
    // The time line's segment handles go to the row of the camera a clip export takes: the enlarged port's or
    // the one port's.
    void followClipRow();
    void stopTimersAndCounters();
    void releaseRenderer();
    void stopAudio();
    // The close could not save the live pages: the operator is told in a box.
    void warnPagesNotSaved();
    void stopAllStreams();
    // The streaming controls, then the audio player they write into.
    void releaseStreamingControls();
    void stopConnectionManager();
    void waitForConnectionManager();
    void releasePageFrames();

    // Pages.
    // Every stored port takes its recorder's place in the list by uuid. Ports of `removed` are cleared; a
    // port of another recorder that is not listed keeps its camera, shown as not connected.
    void resolvePageRecorders(const QUuid& removed = QUuid());
    void releasePages();
    // The port's POS manager, made on first use; null for a port outside the page.
    IfPOSManager* takePosManager(int port);

    // Streaming: the page's binding (single port or division) on the control of the mode; one port's stream
    // and, on the page's audio port, its audio.
    void bindPageStreams();
    void streamPort(IfStreamingControl& control, int port);
    bool isInstantPlaybackOpen(int port) const;

    // Camera-tree context menus, run modal at the global point `at`.
    void showRecorderMenu(const QUuid& recorder, const QPoint& at);
    void showCameraMenu(const QModelIndex& index, const QUuid& recorder, bool granted, const QPoint& at);
    void showAudioMenu(const QModelIndex& index, const QUuid& recorder, bool granted, const QPoint& at);

    void setRightViewWidget(QWidget* widget);
    // Snapshot, print, full screen, auto scan: the tool-bar buttons and the full-screen exit button.
    void connectPageActionButtons();
    bool renderWallSnapshot(SnapshotInfo& info);
    bool saveWallSnapshot(SnapshotInfo& info, const QString& fileName, int format);
    void leaveFullScreen(UiCommonToolBar& bar);
    void enterFullScreen(UiCommonToolBar& bar);
    void setAutoScanChecked(bool checked);
    void allowPortEditing(bool allowed);
    // Setup.
    void openOwnSetupPage();
    // Starts the outside setup program, or raises its window when it runs.
    void startSetupProgram();
    // Modes and docking.
    static void warnUnauthorized();
    // The stack's page of the mode; a page other than setup's first leaves the setup tree's page.
    void showModePage(int page);
    void enterViewMode(int entryMode);
    void deleteLivePlaybackWindows();
    void hidePlaybackBar();
    void takeCameraTreePanel(QVBoxLayout* layout);
    // Live view's in mode 0, playback's otherwise.
    QVBoxLayout* currentPageLayout() const;
    // The layout's widgets other than the camera-tree panel, the page's tool bar and the filler.
    QList<UiSplitterToolWidget*> pageToolWindows(QVBoxLayout* layout) const;
    void closeOtherToolWindows(QVBoxLayout* layout, const UiSplitterToolWidget* kept);
    void rememberDockedToolWindow(QVBoxLayout* layout, UiSplitterToolWidget* widget);
    void retranslateToolWindows();
    static void emitSystemTime(void* window);
    static void emitMotionStatus(void* window);
    // Frames and redraws.
    void onPosFrame(KyvHandle stream, int port, const KyvFrameData* frame);
    void addPosText(int port, const QString& text);
    void onPlaybackEnd(KyvHandle stream, int port, const KyvFrameData* frame);
    void drawStatusFrame(int port, int frameType, quint64 drawnSignature);
    void drawPortFrame(int port, const KyvFrameData* frame, quint64 drawnSignature);
    void refreshCell(const PortCellTable::Cell& cell, int port);
    void showSelection(UiViewPageWidget* page, int port, int region);
    void redrawPortOverlays(const UiViewPageWidget& page, int port);
    // What a redraw of the port draws: a status image's frame type, or refreshes a stream's cell, or nothing.
    int portRedrawKind(const UiViewPageWidget& page, int port) const;
    static quint64 statusSignature(int kind, const QRect& rect, bool selected);
    void redrawEveryPort();
    // A connected live port's kind: its cell, or the no-data image once its stream has stalled.
    int livePortKind(int port) const;
    // A playback port's kind: the no-data image until its stream has brought a picture.
    int playbackPortKind(int port) const;
    // A mode change: no port has shown a picture of the new mode yet.
    void forgetPictureTimes(int mode);
    // Empties the port's cell (all cells for -1), so that the counter draws its status image anew.
    void clearPortDrawing(int port);
    // The page frames are drawn into, with one visual-search use taken when it is that page; may be null.
    UiViewPageWidget* takeDrawingPage(bool* visualSearch);
    void releaseDrawingPage(bool visualSearch);
    // POS log, bookmark, clip export and backup windows; false, with nothing made, when memory ran out.
    bool createPosLogWindow();
    bool createBookmarkWindow();
    bool createClipWindow();
    bool createBackupWindow();
    void deleteExportWindows();
    void connectExportButtons();

    // The tool kit of the intelligent and event searches, and the playing of their results.
    void connectSearchActions();
    bool createToolKit();
    void closeToolKitWindow();
    bool toolKitHolds(const char* panelClass) const;
    void replaceToolKitPanel(QWidget* panel, const QString& title);
    void dockToolKitBack();
    void floatToolKitWhenCollapsed();
    bool confirmResultPort(const QUuid& recorder, int channel, int port, const QString& mismatch);
    void playResultOnPort(int port, const QDateTime& time);

    // Visual search: its window holds the panel, its page of thumbnails takes the page frame's place and the
    // renderer while it is shown.
    UiVisualSearch* visualSearchPanel() const;
    bool createVisualSearchWindow();
    void beginVisualSearch(const QDateTime& time);
    void continueVisualSearch(const QDateTime& time);
    void setVisualSearchTitle(const QDateTime& time);
    bool showVisualSearchPage();
    bool buildVisualSearchPage();
    void buildVisualSearchBar(UiBaseWidget* page);
    void clearVisualSearchCells();
    QDateTime selectedThumbnailTime();
    void playSelectedPortAt(int port, const QDateTime& time);
    void forgetVisualSearchDocking();
    void finishVisualSearch();
    // The tool kit's panels take the visual search's place through this.
    void deleteVisualSearchWindow();
    void waitForPlaybackView();
    bool restorePlaybackView();
    void bringRendererToWall();
    void takeDownVisualSearchPage();
    // Teardown: the window and the page go, the renderer does not come back.
    void releaseVisualSearch();
    void restartVisualSearch();

    Ui::MainWindow* ui_;
    DVRConnectManager* connectManager_ = nullptr;
    IPCClient* ipcClient_ = nullptr;
    IfMonitorSetting monitorSetting_;
    IfMonitorSetting::MonitorInfo* monitorInfo_ = nullptr;

    // The POS-manager lock guards the creation and clearing of posManagers_.
    QMutex posManagerMutex_;
    QMutex overlayTextMutex_;
    QMutex redrawTimeMutex_;
    QMutex globalMessageMutex_;
    QMutex visualSearchMutex_;
    // Guards dateTimeFormat_.
    QMutex dateFormatMutex_;
    QMutex autoScanMutex_;
    // Guards the writes of livePlaybackWindows_ and the frame callback's reads.
    QMutex livePlaybackMutex_;

    // Ms since the epoch; stamped by the frame path without a lock, checked under redrawTimeMutex_.
    std::atomic<qint64> lastRedrawTimes_[kPortCount] = {};
    // The status image each port shows, with its cell (statusSignature); 0 when it shows something else.
    std::atomic<quint64> drawnStatus_[kPortCount] = {};
    // When each port last showed a picture of the current mode (0: none yet): a live port whose stream has
    // stalled, and a playback port whose stream has not opened, show the no-data image, never an old picture.
    std::atomic<qint64> lastPictureTimes_[kPortCount] = {};

    IfPreviewStreamingControl* previewControl_ = nullptr;
    IfPlaybackStreamingControl* playbackControl_ = nullptr;
    // Read and replaced only under frameDrawMutex.
    D3DRender* renderer_ = nullptr;
    // Under frameDrawMutex, set with renderer_: it draws the setup area, where no wall frame belongs.
    bool setupAreaRenderer_ = false;
    IfPOSManager* posManagers_[kPortCount] = {};

    QTimer* autoScanTimer_ = nullptr;
    // Restarted by each move of the page's ports; runs once they have settled.
    QTimer* presentedAreaTimer_ = nullptr;
    // GUI thread: each port's video area (empty while hidden) when the wall was last drawn whole.
    std::vector<QRect> settledAreas_;
    IfAudioPlay* audioPlayer_ = nullptr;
    UiTwoWayAudio* twoWayAudio_ = nullptr;
    IfUpdateImageCounter* imageCounter_ = nullptr;

    IfViewPageSettingManager previewPageSettings_;
    IfViewPageSettingManager playbackPageSettings_;

    // Under dateFormatMutex_.
    QString dateTimeFormat_;
    std::atomic<bool> closing_{false};
    // Between the system's suspend and its resume: a mode change's delayed stream start must not undo the
    // suspend's stop.
    bool systemSuspended_ = false;
    // Set while the constructor runs: the start panel lets events through then, and the local channel's
    // commands wait here until the window is whole.
    bool building_ = true;
    QList<std::pair<int, QString>> heldCommands_;
    // The two-way audio's receive callback reads it on the SDK's thread.
    std::atomic<int> currentMode_{0};
    int startMode_ = 0;
    int monitorIndex_ = 0;

    int emapMonitor_ = 0;
    int eventLogMonitor_ = 0;
    int posLogMonitor_ = 0;
    int alarmLogMonitor_ = 0;
    int emapRemembered_ = 0;
    int eventLogRemembered_ = 0;
    int posLogRemembered_ = 0;
    int alarmLogRemembered_ = 0;
    int monitorUse_[kMonitorCount] = {};
    // Runs while the first instance waits for the answers of its other monitors' instances; null otherwise.
    QTimer* roleInstanceQuery_ = nullptr;
    bool consoleFlag_ = false;
    // Looks for the outside setup program's window while it starts; null otherwise.
    QTimer* setupWindowSearch_ = nullptr;

    // Read by the stream callbacks.
    std::atomic<bool> viewActive_{false};
    bool onPrimaryScreen_ = true;
    bool compactMode_ = false;
    int leftPanelState_ = 0;
    bool closingToolWindows_ = false;

    PreviewToolBar* previewToolBar_ = nullptr;
    PlaybackToolBar* playbackToolBar_ = nullptr;
    SetupToolBar* setupToolBar_ = nullptr;
    UiCompactToolBar* compactToolBar_ = nullptr;

    QWidget* rightViewWidget_ = nullptr;
    QVBoxLayout* rightLayout_ = nullptr;
    IfSetupTreeView* setupTreeView_ = nullptr;

    UiSplitterToolWidget* alarmLogWindow_ = nullptr;
    UiSplitterToolWidget* eventLogWindow_ = nullptr;
    UiSplitterToolWidget* posLogWindow_ = nullptr;
    UiSplitterToolWidget* ptzWindow_ = nullptr;
    UiSplitterToolWidget* deviceLogWindow_ = nullptr;
    UiSplitterToolWidget* emapWindow_ = nullptr;
    QWidget* cameraTreePanel_ = nullptr;
    QTreeView* cameraTreeView_ = nullptr;

    UiPlaybackBar* playbackBar_ = nullptr;
    UiViewPageWidget* viewPage_ = nullptr;
    UiViewPageWidget* visualSearchView_ = nullptr;
    UiNewPageTab* pageFrame_ = nullptr;

    QFrame* previewOuterFrame_ = nullptr;
    QVBoxLayout* previewOuterLayout_ = nullptr;
    QFrame* previewInnerFrame_ = nullptr;
    QVBoxLayout* previewPageLayout_ = nullptr;
    QWidget* previewFiller_ = nullptr;
    QFrame* playbackOuterFrame_ = nullptr;
    QVBoxLayout* playbackOuterLayout_ = nullptr;
    QFrame* playbackInnerFrame_ = nullptr;
    QVBoxLayout* playbackPageLayout_ = nullptr;
    QWidget* playbackFiller_ = nullptr;
    QFrame* setupTreeFrame_ = nullptr;
    QLayout* setupTreeLayout_ = nullptr;

    UiSplitterToolWidget* dockedPreviewToolWindow_ = nullptr;
    UiSplitterToolWidget* dockedPlaybackToolWindow_ = nullptr;
    UiKeyboard* keyboard_ = nullptr;
    IfSystemTimeChecker* systemTimeChecker_ = nullptr;
    IfSystemStatus systemStatus_;
    // Under globalMessageMutex_.
    UiGlobalMessageWidget* globalMessage_ = nullptr;
    // Guards the docking of tool windows.
    QMutex toolWindowLock_;
    UiCommandFacade* commandFacade_ = nullptr;

    // Bit n for port n; the live video callback sets motion bits on the SDK's threads.
    std::atomic<quint64> motionMask_{0};
    quint64 recordStatusMask_ = 0;
    quint64 otherStatusMask_ = 0;
    bool alarmTrigger_ = false;
    int enlargeCamera_ = 0;
    std::atomic<bool> livePreviewStopped_{false};

    // Read by the stream callbacks: frames are dropped while it is 0.
    std::atomic<int> renderEnabled_{1};
    UiSplitterToolWidget* visualSearchWindow_ = nullptr;
    // The thumbnails of the visual-search level shown; the cells after them have no slice. Read by the
    // image counter's thread.
    std::atomic<int> visualSearchThumbnails_{0};
    bool visualSearchOpen_ = false;
    int visualSearchViewUsers_ = 0;
    bool visualSearchViewClosing_ = false;
    // The page holding visualSearchView_; both are written under visualSearchMutex_.
    UiBaseWidget* visualSearchPage_ = nullptr;
    // Whether the left tab showed when the visual-search page hid it.
    bool visualSearchTabShown_ = true;
    UiSplitterToolWidget* toolKitWindow_ = nullptr;

    UiEmap* emapView_ = nullptr;
    UiBaseWidget* ptzPresetWindow_ = nullptr;
    QPushButton* fullScreenExitButton_ = nullptr;
    QImage printImage_;
    bool savedAcceptDrops_ = false;
    // Under autoScanMutex_: the operator switched auto scan on; its timer runs only in live view.
    bool autoScanning_ = false;

    UiBaseWidget* bookmarkWindow_ = nullptr;
    UiBaseWidget* waterMarkWindow_ = nullptr;
    UiBaseWidget* clipWindow_ = nullptr;
    UiBaseWidget* backupWindow_ = nullptr;

    UiLivePlayback* livePlaybackWindows_[kPortCount] = {};
    int lastProgressBarchannel_ = -1;

    QAbstractItemModel* cameraTreeModel_ = nullptr;
    QObject* cameraTreeEventFilter_ = nullptr;
    QPersistentModelIndex highlightedTreeIndex_;
    bool cameraTreeBusy_ = false;
    QList<QUuid> pendingDisconnectedDvrs_;
    // Sent and not yet completed.
    QSet<UiCmdCameraTree*> cameraTreeCommands_;
};

// The device library's search callback of the time line's rows and of the event search: routed by the kind
// at the start of the request's user data.
intptr_t searchResultCallback(intptr_t code, intptr_t data, intptr_t detail);
