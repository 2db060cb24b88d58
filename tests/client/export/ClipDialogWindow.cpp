// Shows the clip export dialog in its framed panel with a clip source, over the first recorder of the data
// folder's store (four cameras in the live view's tree), as a program of its own for the checks that look at
// a real screen: 20 s of camera 0 from 2024-03-04 09:00:00, estimated once the recorder is connected (or after
// 30 s without). Prints in screen coordinates, as "x y width height" each: the panel, the server field, the
// start date, the required space, the folder button and "Export". Runs until its standard input ends, then
// ends the connection manager.
#include "EndConnectionManager.h"
#include "RecorderCameraTree.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "core/DVRConnectManager.h"
#include "export/UiOutputVideoClipDialog.h"
#include "widgets/UiBaseWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>

#include <cstdio>

namespace {

// The first recorder once it is connected, or its id after 30 s without.
QUuid firstRecorder(DVRConnectManager& manager) {
    if (!QTest::qWaitFor([&manager] { return manager.getDvrConnectionInfoByIndex(0).connected; }, 30000)) {
        std::fprintf(stderr, "the recorder did not connect\n");
    }
    return manager.getDVRIdByIndex(0);
}

int showClipDialog(int output) {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return 1;
    }
    DVRConnectManager::returnInstance();
    const QUuid recorder = firstRecorder(*manager);
    const testsupport::RecorderCameraTree cameraTree({4});
    UiBaseWidget panel(nullptr, QStringLiteral("  Output Video Clip"), 0, false, 0);
    auto* dialog = new UiOutputVideoClipDialog(&panel);
    panel.setContentWidget(dialog);
    panel.setResizable(false);
    const QDateTime start(QDate(2024, 3, 4), QTime(9, 0));
    dialog->setClipSource(recorder, 0, 0, start, start.addSecs(20));
    panel.show();
    QApplication::processEvents();
    printPlaces(output, {panel.geometry(), childPlaceOnScreen(*dialog, "serverLineEdit"),
                         childPlaceOnScreen(*dialog, "startDateEdit"),
                         childPlaceOnScreen(*dialog, "requiredSpaceLineEdit"),
                         childPlaceOnScreen(*dialog, "storagePathToolButton"),
                         childPlaceOnScreen(*dialog, "exportButton")});
    return runUntilInputEnds();
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showClipDialog);
}
