#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "interface/search/IntelligentSearchResult.h"
#include "search/UiIntelligentSearchItem.h"

namespace Ui {
class UiIntelligentSearch;
}

class IfIntelligentSearch;
class QVBoxLayout;
class UiProcessDialog;
class UiViewPageWidget;

// The "Intelligent Search" tool window: motion inside a rectangle that the operator drags on the focused
// port of the playback view page, searched over a span of that port's recording. Each hit becomes a tile
// (one column docked, two when floating); a double-clicked tile asks for playback from its time. While the
// panel lives, the focused port stays in rectangle mode unless the tool window is minimised or closed. GUI
// thread only.
class UiIntelligentSearch : public QFrame {
    Q_OBJECT

public:
    // The panel takes `logic` as its child; without one it makes its own.
    explicit UiIntelligentSearch(QWidget* parent = nullptr, IfIntelligentSearch* logic = nullptr);
    ~UiIntelligentSearch() override;

    // The page whose ports the panel draws on; a page destroyed first is forgotten.
    void setViewPage(UiViewPageWidget* page);
    // The recorder's playback media callback of the main window, which the search registers again whenever
    // it gives the recorder back.
    void setPlaybackCallback(KyvPlaybackMediaCallback callback);

signals:
    void playbackIntelligentSearch(UiIntelligentSearchItem* item);

public slots:
    void onStopSearch();
    void onChangeChannel();
    void onNormalized();
    void onMinimized();
    void onTopLevelChanged(int floating);
    // The tool window was closed: the panel stays for the next opening, but leaves no port in rectangle mode
    // while the operator does not see it (a panel that floats on is still seen).
    void onToolWindowClosed();
    // The tool window shows the panel again.
    void onToolWindowOpened();
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceiveResult(QList<IntelligentSearchResult*>& results);
    void onReceiveError(KyvCode code);
    void onDbClickSearchItem(UiIntelligentSearchItem* item);
    void on_btnSensitivity_clicked();
    void on_dateStart_dateChanged(const QDate& date);
    void on_btnSearch_clicked();
    void on_btnMore_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void connectParts();
    void initialiseEdits();
    void followFocusedPort();
    void warnCode(int code);
    UiIntelligentSearchItem* makeTile(const IntelligentSearchResult& result, const QString& recorderText);
    void addTile(UiIntelligentSearchItem* tile);
    void clearTiles();
    void relayConditions(bool floating);
    void moveTiles(bool floating);
    void attachColumn(QVBoxLayout* column);
    void detachColumn(QVBoxLayout* column);

    std::unique_ptr<Ui::UiIntelligentSearch> form;
    QPointer<UiViewPageWidget> viewPage;
    IfIntelligentSearch* search;
    UiProcessDialog* busyPanel;
    QUuid recorder;
    int tileNumber = 1;
    int currentPort = -1;
    bool floating = false;
    bool minimised = false;
    bool closed = false;
};
