#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUuid>

#include <memory>

#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "preview_playback/UiViewItemWidget.h"

namespace viewporttest {

// Port 4 titled "CH 5", 320 x 240 and shown, with every signal it sends written down in order, and a camera
// tree holding recorder 0 with four IP cameras (ids 0 to 3, "Hall", "Stairs", "Dock" and "Gate").
class ViewPortFixture {
public:
    static const QUuid kRecorder;

    ViewPortFixture();

    // Drops data of the port's type onto the middle of the video area.
    void drop(const QByteArray& data);
    // The tree's drag data of camera rows of recorder 0, and of the recorder.
    QByteArray cameraPayload(const QList<int>& rows) const;
    QByteArray recorderPayload() const;

    UiViewItemWidget port{nullptr, QStringLiteral("CH 5"), false, 4};
    // One line per signal: its name and arguments, e.g. "setCamera 0 3 4 {uuid}".
    QStringList sent;

private:
    void writeDown();
    QByteArray payloadOf(const QModelIndexList& nodes) const;

    std::unique_ptr<UiPreviewCameraTreeModel> tree;
};

// Strings (and 32-bit integers) as the drag data's stream writes them.
QByteArray payload(const QStringList& strings);
QByteArray viewChannelPayload(qint32 port);

} // namespace viewporttest
