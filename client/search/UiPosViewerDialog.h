#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QUuid>

#include <memory>

#include "KyvCode.h"
#include "QuorSDK.h"

namespace Ui {
class UiPosViewerDialog;
}

class IfPosViewer;
class QTableWidgetItem;
class UiProcessDialog;
struct PosSearchContext;
struct PosSearchRequest;

// The operator's POS log panel: searches one recorder's POS text lines of the ticked cameras in a span of at
// most seven calendar days, optionally by keyword, twenty lines a page, and lists at most the 100 newest;
// exports the table and asks for playback of a double-clicked line. Its fields stand beside their labels
// while its tool window floats (layout mode 1) and below them while docked (mode 0). The pages arrive as
// data-search notifications that the main window relays. GUI thread only.
class UiPosViewerDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int kRecorderRole = Qt::UserRole;
    static constexpr int kTimeRole = Qt::UserRole + 1;
    static constexpr int kRecorderIdRole = Qt::UserRole + 2;
    static constexpr int kAddressRole = Qt::UserRole + 3;
    static constexpr int kPortRole = Qt::UserRole + 4;
    static constexpr int kCameraRole = Qt::UserRole + 5;
    static constexpr int kMostRows = 100;

    explicit UiPosViewerDialog(QWidget* parent = nullptr);
    ~UiPosViewerDialog() override;

    // 1 floating, 0 docked; the current mode changes nothing.
    void setLayoutMode(int mode);

signals:
    void openSoftKeyboard();
    void openPlayback(QUuid recorder, int camera, QDateTime time);
    void setPosLogIndex(int screen);

public slots:
    void onReceiveDvrAdded();
    void onReceiveDvrDeleted(QUuid recorder);
    void onReceiveDvrConnected(QUuid recorder);
    void onReceiveDvrDisconnected(QUuid recorder);
    void onReceivedNotifciation(QUuid recorder, KyvCode code, void* data, void* detail);
    void onReceiveError(KyvCode code, KyvCode detail);
    void onSetFloattingWindowEnabled(int floating);
    void onShowSearchResult(KyvSearchedPosResult* result, QString recorderText);
    void onStopSearch();
    void onSortColumn(int column);
    void onSetPosLogIndex(int screen);
    void on_serverComboBox_currentIndexChanged(int index);
    void on_startDateEdit_dateChanged(const QDate& date);
    void on_btnKeyboard_clicked();
    void on_searchButton_clicked();
    void on_resultMoreButton_clicked();
    void on_resultSaveButton_clicked();
    void on_resultPrintButton_clicked();
    void on_searchResultTableWidget_doubleClicked(const QModelIndex& index);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectParts();
    void warnCode(int code);
    void refreshServerList();
    void loadCameraList(int serverIndex);
    // The ids of the ticked cameras into the request; their number.
    uint32_t fillCameras();
    void fillRequest(const QDateTime& start, const QDateTime& end, uint32_t cameraCount);
    void setHeaders();
    void resetTable();
    void resetSearch();
    void appendRow(const QString& recorderText, const KyvPosEntry& entry, const PosSearchContext* context);
    QTableWidgetItem* cell(const QString& text, bool leftAligned) const;
    void keepLastRows();
    void applySort();
    void moveRows(int mode);

    std::unique_ptr<Ui::UiPosViewerDialog> form;
    IfPosViewer* logic;
    UiProcessDialog* processDialog;
    // The request with its keyword and cameras; shared with the keeper of a search that could not be stopped
    // when the panel goes.
    std::shared_ptr<PosSearchRequest> request;
    int layoutMode = 1;
    // The ids of the camera box's entries, in entry order.
    QList<int> cameraIds;
    KyvTime lastEntryTime{};
    QUuid searchedRecorder;
    bool sortAscending = true;
    int rowCounter = 0;
    int sortColumn = -1;
};
