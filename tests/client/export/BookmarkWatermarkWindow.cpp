// Shows the bookmark dialog over the data folder's stores and the watermark result dialog over a result file
// with a failed and a passed camera, each in its framed panel, side by side, as a program of its own for the
// checks that look at a real screen. Works in a folder of its own (the result file and a link to the program
// folder's pictures). Prints in screen coordinates, as "x y width height" each: the bookmark panel, its
// table, the watermark panel, its list, its large light and the first bookmark's tick box. Runs until its standard input ends, then ends the
// connection manager.
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "core/DVRConnectManager.h"
#include "export/UiBookMarkDialog.h"
#include "export/UiWaterMarkDialog.h"
#include "setup/UiSetupCheckBoxWidget.h"
#include "widgets/UiBaseWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QRect firstTickBox(const UiBookMarkDialog* dialog) {
    const auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("bookmarkTableWidget"));
    const auto* cell = qobject_cast<UiSetupCheckBoxWidget*>(table->cellWidget(0, 0));
    const QCheckBox* box = cell->getCheckBox();
    return placeOnScreen(*box);
}

// A working folder with the result file and the program folder's pictures.
bool enterResultFolder(const QTemporaryDir& folder) {
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/images");
    QFile results(folder.filePath(QStringLiteral("DeviceList.txt")));
    if (!QFile::link(pictures, folder.filePath(QStringLiteral("images"))) || !results.open(QIODevice::WriteOnly)) {
        return false;
    }
    results.write("NVR Lobby-NVR\nCamera Entrance\nWatermark failed\nCamera Parking\nWatermark success\n");
    results.close();
    return QDir::setCurrent(folder.path());
}

int showDialogs(int output) {
    if (DVRConnectManager::getInstance(true) == nullptr) {
        return 1;
    }
    DVRConnectManager::returnInstance();
    const QTemporaryDir folder;
    if (!folder.isValid() || !enterResultFolder(folder)) {
        return 1;
    }
    UiBaseWidget bookmarkPanel(nullptr, QStringLiteral("  Bookmark"), 0, false, 0);
    auto* bookmarks = new UiBookMarkDialog(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)), &bookmarkPanel);
    bookmarkPanel.setContentWidget(bookmarks);
    bookmarkPanel.setResizable(false);
    bookmarkPanel.move(20, 20);
    bookmarkPanel.show();
    UiBaseWidget watermarkPanel(nullptr, QStringLiteral("  WaterMark"), 0, false, 0);
    auto* watermark = new UiWaterMarkDialog(&watermarkPanel);
    watermarkPanel.setContentWidget(watermark);
    watermarkPanel.move(720, 20);
    watermarkPanel.show();
    QApplication::processEvents();
    printPlaces(output, {bookmarkPanel.geometry(), childPlaceOnScreen(*bookmarks, "bookmarkTableWidget"),
                         watermarkPanel.geometry(), childPlaceOnScreen(*watermark, "listWidget"),
                         childPlaceOnScreen(*watermark, "iconLabel"), firstTickBox(bookmarks)});
    return runUntilInputEnds();
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showDialogs);
}
