// Shows the manual backup dialog in its framed panel with all three channel groups, over the recorders of the
// data folder's store (the first with four cameras in the live view's tree), as a program of its own for the
// checks that look at a real screen: "All" of group 1 and boxes 1 and 3 of group 2 ticked. Prints in screen
// coordinates, as "x y width height" each: the panel, groups 1, 2 and 3, the browse button, "OK" and box 1 of
// group 1. Runs until its standard input ends, then ends the connection manager.
#include "RecorderCameraTree.h"
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "core/DVRConnectManager.h"
#include "export/UiBackupDialog.h"
#include "widgets/UiBaseWidget.h"

#include <QAbstractButton>
#include <QApplication>

#include <unistd.h>

#include <cstdio>

namespace {

QRect onScreen(const QWidget* parent, const QString& name) {
    const auto* child = parent->findChild<QWidget*>(name);
    return QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
}

// The manager logs to standard output, so the line goes to where standard output was at the start.
void printPlaces(int output, const QList<QRect>& places) {
    for (const QRect& place : places) {
        dprintf(output, "%d %d %d %d ", place.x(), place.y(), place.width(), place.height());
    }
    dprintf(output, "\n");
}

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
    printPlaces(output, {panel.geometry(), onScreen(dialog, "group1"), onScreen(dialog, "group2"),
                         onScreen(dialog, "group3"), onScreen(dialog, "btnBrowser"), onScreen(dialog, "btnOK"),
                         onScreen(dialog, "ckx01_g1")});
    return runUntilInputEnds();
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showDialog);
}
