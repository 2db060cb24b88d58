#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QUuid>

#include "interface/preview_playback/common/PreviewCameraItemInfo.h"
#include "interface/preview_playback/common/PreviewServerItemInfo.h"

class UiPreviewCameraTreeItem;

// The live view's camera tree: recorders at the top, their cameras below them and an "Audio" node below each
// visible camera. Each node keeps numbered data columns whose meaning depends on its kind (column 0); views
// see one column and read the others through the item roles 32 to 46, which the view pages, the PTZ logic,
// the e-map, search and export rely on. It is the drag source of the live view ("application/vnd.text.list").
// GUI thread only; readers outside the main window hold UiGlobalHolder's camera-tree lock.
class UiPreviewCameraTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr const char* kMimeType = "application/vnd.text.list";

    UiPreviewCameraTreeModel(const QStringList& headers, QObject* parent = nullptr);
    ~UiPreviewCameraTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // 0, or 2 to make every draggable node editable; other values are ignored.
    void setTreeMode(int mode);
    // Adds a recorder node at the record's index with its cameras, without telling any view; the owner
    // fills a model this way before a view shows it.
    void addServerItem(const PreviewServerItemInfo& server, const QList<PreviewCameraItemInfo>& cameras);

    // The display text of recorder row a, its camera row b, that node's child row c; -1 ends the path.
    QString getItemText(int recorder, int camera, int child) const;
    int getServerChildCount(int recorder) const;
    // -1 when the camera row is not below the recorder's number of cameras.
    int getCameraId(int recorder, int camera) const;
    QModelIndex getServerIndex(const QModelIndex& index) const;
    void getCameraItem(int recorder, int camera, PreviewCameraItemInfo& item) const;
    void getCameraItems(const QUuid& recorder, QList<PreviewCameraItemInfo>& list) const;
    void getServerSensorItems(const QUuid& recorder, int& count, QList<PreviewAlarmIoItem>& list) const;
    void getServerRelayItems(const QUuid& recorder, int& count, QList<PreviewAlarmIoItem>& list) const;

private:
    UiPreviewCameraTreeItem* itemOf(const QModelIndex& index) const;
    QString kindOf(const QModelIndex& index) const;
    // The node itself or its nearest ancestor of kind "NVR".
    const UiPreviewCameraTreeItem* recorderOf(const UiPreviewCameraTreeItem* node) const;
    QModelIndex recorderIndexOf(const QUuid& recorder) const;
    void readCamera(const QModelIndex& camera, PreviewCameraItemInfo& item) const;
    void getServerIoItems(const QUuid& recorder, const QString& rootKind, int& count,
                          QList<PreviewAlarmIoItem>& list) const;
    void addCamera(UiPreviewCameraTreeItem* recorder, const PreviewServerItemInfo& server,
                   const PreviewCameraItemInfo& camera);
    // Column 2 and the camera picture from an enable flag; false for a flag neither 0 nor 1.
    static bool setEnableState(UiPreviewCameraTreeItem* node, int enable, bool withIcon);
    static void addAudio(UiPreviewCameraTreeItem* camera, const PreviewServerItemInfo& server, int cameraId,
                         int enable, int audio);

    UiPreviewCameraTreeItem* rootItem;
    int treeMode = 0;
};
