#pragma once

#include <QPixmap>
#include <QString>

class QAbstractItemModel;
class QModelIndex;

// The live-view camera tree's icon strips: 20 x 20 frames side by side. nvr.png and camera.png hold enabled
// (x 0), enabled highlighted (x 20), disabled (x 40) and disabled highlighted (x 60); voice.png on (x 0) and
// off (x 20). GUI thread.
class UiCameraTreeIcons {
public:
    static constexpr int kFrameSize = 20;
    static constexpr int kEnabledFrame = 0;
    static constexpr int kEnabledHighlightedFrame = 20;
    static constexpr int kDisabledFrame = 40;
    static constexpr int kDisabledHighlightedFrame = 60;
    static constexpr int kVoiceOnFrame = 0;
    static constexpr int kVoiceOffFrame = 20;

    static QPixmap frame(const QString& image, int x);
    // The node's decoration becomes that frame of the strip.
    static void setFrame(QAbstractItemModel& model, const QModelIndex& node, const QString& image, int x);
    // The frame of a recorder or camera in that state ("enable" or not), highlighted or normal.
    static int stateFrame(const QString& state, bool highlighted);
};
