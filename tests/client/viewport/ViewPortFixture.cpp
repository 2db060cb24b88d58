/*
 * Sets up one view port and a small camera tree, and lets tests drop data on the port and read
 * back the signals it sends as lines of text. Drag data comes from two sources: the tree model's
 * own mime data for cameras and recorders, or strings written straight to a stream for words the
 * tree would not produce. drop() delivers it with direct events, so the resulting lines are in the
 * list when it returns. The list keeps growing; a test that drops repeatedly clears it or expects
 * the earlier lines too.
 */
#include "ViewPortFixture.h"

#include <QApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>

#include "preview_playback/UiViewOutputWidget.h"

namespace viewporttest {

const QUuid ViewPortFixture::kRecorder("{6f1c2a8e-0d3b-4c55-9e21-7a4b9c0d1e2f}");

namespace {

PreviewCameraItemInfo ipCamera(int id, const QString& name) {
    PreviewCameraItemInfo camera;
    camera.cameraId = id;
    camera.cameraType = 1;
    camera.name = name;
    camera.ipVisible = 1;
    camera.ipEnable = 1;
    camera.streamCount = 2;
    return camera;
}

QString uuidText(const QUuid& uuid) {
    return uuid.toString();
}

} // namespace

ViewPortFixture::ViewPortFixture()
    : tree(std::make_unique<UiPreviewCameraTreeModel>(QStringList{"Title", "Description"})) {
    PreviewServerItemInfo server;
    server.connected = 1;
    server.index = 0;
    server.name = QStringLiteral("NVR-A");
    server.deviceUuid = kRecorder;
    // The cameras are added in the order of their ids, so row and id agree: row 3 is camera 3,
    // "Gate". cameraPayload() takes rows, while the signals carry ids.
    tree->addServerItem(
        server, {ipCamera(0, "Hall"), ipCamera(1, "Stairs"), ipCamera(2, "Dock"), ipCamera(3, "Gate")});
    port.resize(320, 240);
    port.show();
    // Connected last, so signals sent while the port is resized and shown do not end up in the
    // list.
    writeDown();
}

void ViewPortFixture::writeDown() {
    QObject::connect(&port, &UiViewItemWidget::setCamera,
                     [this](int recorder, int camera, int index, QUuid uuid) {
                         sent << QStringLiteral("setCamera %1 %2 %3 %4")
                                     .arg(recorder)
                                     .arg(camera)
                                     .arg(index)
                                     .arg(uuidText(uuid));
                     });
    QObject::connect(&port, &UiViewItemWidget::setNvr,
                     [this](int recorder, int count, int index, QUuid uuid) {
                         sent << QStringLiteral("setNvr %1 %2 %3 %4")
                                     .arg(recorder)
                                     .arg(count)
                                     .arg(index)
                                     .arg(uuidText(uuid));
                     });
    QObject::connect(&port, &UiViewItemWidget::switchViewChannel, [this](int index, int source) {
        sent << QStringLiteral("switchViewChannel %1 %2").arg(index).arg(source);
    });
    QObject::connect(&port, &UiViewItemWidget::sendLivePlayback,
                     [this](int checked) { sent << QStringLiteral("sendLivePlayback %1").arg(checked); });
    QObject::connect(&port, &UiViewItemWidget::sendAudio,
                     [this](int checked) { sent << QStringLiteral("sendAudio %1").arg(checked); });
    QObject::connect(&port, &UiViewItemWidget::showMenu,
                     [this](QPoint at) { sent << QStringLiteral("showMenu %1 %2").arg(at.x()).arg(at.y()); });
    QObject::connect(&port, &UiViewItemWidget::portPress, [this](UiViewItemWidget*) { sent << "portPress"; });
    QObject::connect(&port, &UiViewItemWidget::portDoubleClick,
                     [this](UiViewItemWidget*) { sent << "portDoubleClick"; });
}

void ViewPortFixture::drop(const QByteArray& data) {
    QMimeData mime;
    mime.setData(QStringLiteral("application/vnd.text.list"), data);
    // geometry() is in the coordinates of the video area's parent, which suits events sent to the
    // port as long as the area is its direct child.
    const QPoint middle = port.getOutputWidget()->geometry().center();
    // The enter event goes first, as in a real drag, so the port can judge the data before the
    // drop. Both events only point to the mime data, which outlives them because sendEvent returns
    // after delivery.
    QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&port, &enter);
    QDropEvent event(middle, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&port, &event);
}

QByteArray ViewPortFixture::cameraPayload(const QList<int>& rows) const {
    QModelIndexList nodes;
    for (int row : rows) {
        nodes << tree->index(row, 0, tree->index(0, 0));
    }
    return payloadOf(nodes);
}

QByteArray ViewPortFixture::recorderPayload() const {
    return payloadOf({tree->index(0, 0)});
}

QByteArray ViewPortFixture::payloadOf(const QModelIndexList& nodes) const {
    // mimeData() hands over a new object that the caller must delete; the returned bytes are a
    // copy and outlive it.
    std::unique_ptr<QMimeData> mime(tree->mimeData(nodes));
    return mime->data(QStringLiteral("application/vnd.text.list"));
}

QByteArray payload(const QStringList& strings) {
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // The version is fixed so that the bytes do not change with the Qt library the tests are built
    // against.
    stream.setVersion(QDataStream::Qt_4_8);
    for (const QString& text : strings) {
        stream << text;
    }
    return data;
}

QByteArray viewChannelPayload(qint32 port) {
    QByteArray data = payload({QStringLiteral("ViewChannel")});
    // Append keeps the word already written and adds four bytes, highest first: port 7 becomes 00
    // 00 00 07. Plain WriteOnly would empty the array first.
    QDataStream stream(&data, QIODevice::Append);
    stream << port;
    return data;
}

} // namespace viewporttest
