// Shows the manual backup dialog in its framed panel with all three channel groups, over the recorders of the
// data folder's store (the first with four cameras in the live view's tree), as a program of its own for the
// checks that look at a real screen: "All" of group 1 and boxes 1 and 3 of group 2 ticked. Prints in screen
// coordinates, as "x y width height" each: the panel, groups 1, 2 and 3, the browse button, "OK" and box 1 of
// group 1. Runs until its standard input ends, then ends the connection manager.
#include "RecorderCameraTree.h"
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "core/DVRConnectManager.h"
#include "export/UiBackupDialog.h"
#include "widgets/UiBaseWidget.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

void press(const UiBackupDialog& dialog, const QString& name) {
    dialog.findChild<QAbstractButton*>(name)->click();
}

int showDialog(int output) {
    if (DVRConnectManager::getInstance(true) == nullptr) {
        return 1;
    }
    DVRConnectManager::returnInstance();
    const testsupport::RecorderCameraTree cameraTree({4});
    UiBaseWidget panel(nullptr, QStringLiteral("  Manual Backup"), 8, false, 0);
    auto* dialog = new UiBackupDialog(&panel);
    panel.setContentWidget(dialog);
    panel.setResizable(false);
    panel.show();
    for (const char* name : {"btnAdd", "btnAdd", "ckxAll_g1", "ckx01_g2", "ckx03_g2"}) {
        press(*dialog, QString::fromLatin1(name));
    }
    QApplication::processEvents();
    printPlaces(output, {panel.geometry(), childPlaceOnScreen(*dialog, "group1"),
                         childPlaceOnScreen(*dialog, "group2"), childPlaceOnScreen(*dialog, "group3"),
                         childPlaceOnScreen(*dialog, "btnBrowser"), childPlaceOnScreen(*dialog, "btnOK"),
                         childPlaceOnScreen(*dialog, "ckx01_g1")});
    return runUntilInputEnds();
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showDialog);
}
