// Shows the PTZ pad with two of its buttons disabled, as a program of its own for the checks that look at a
// real screen. Prints in screen coordinates, as "x y width height" each: the container of the pad's
// controls, btnUp, btnSetting, the disabled btnDown and the disabled btnZoomOut. Runs until its standard
// input ends.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <unistd.h>

#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "WindowPlaces.h"
#include "preview_playback/UiPtzPanel.h"

namespace {

QWidget* child(const QWidget* parent, const char* name) {
    return parent->findChild<QWidget*>(QString::fromLatin1(name));
}

void printChildPlaces(const QWidget* parent, const QList<const char*>& names) {
    QList<QRect> places;
    for (const char* name : names) {
        places.append(childPlaceOnScreen(*parent, name));
    }
    printPlaces(STDOUT_FILENO, places);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int result = 0;
    {
        UiPtzPanel pad(nullptr);
        qobject_cast<QLabel*>(child(&pad, "labelPtzCh"))->setNum(2);
        qobject_cast<QComboBox*>(child(&pad, "cbxPreset"))->addItems({"1", "2", "3"});
        qobject_cast<QComboBox*>(child(&pad, "cbxPanSpeed"))->addItems({"1", "2"});
        child(&pad, "btnDown")->setEnabled(false);
        child(&pad, "btnZoomOut")->setEnabled(false);
        pad.move(40, 40);
        pad.show();
        QApplication::processEvents();
        printChildPlaces(&pad, {"widget", "btnUp", "btnSetting", "btnDown", "btnZoomOut"});
        result = runUntilInputEnds();
    }
    endConnectionManager();
    return result;
}
