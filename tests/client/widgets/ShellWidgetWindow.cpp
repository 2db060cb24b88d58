// Shows one of the holder's widgets as a program of its own, for the checks that look at a real window:
// "keyboard" shows the keyboard for a focused line edit, "startpanel" puts the start-up form centred on the
// first screen. Prints the widget's native window id, then runs until its standard input ends, and releases
// the holder's widgets before the application goes.
#include "RunUntilInputEnds.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiKeyboard.h"
#include "widgets/UiStartPanel.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstring>

namespace {

QWidget* showKeyboard(QLineEdit& edit) {
    edit.move(700, 500);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    UiKeyboard* keyboard = UiGlobalHolder::getInstance()->getKeyboard();
    keyboard->show(&edit, true);
    return keyboard;
}

QWidget* showStartPanel() {
    UiStartPanel* panel = UiGlobalHolder::getInstance()->getStartPanel();
    panel->moveToScreen(0);
    panel->setCentered(true);
    panel->show();
    panel->setStep(0);
    return panel;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "keyboard") != 0 && std::strcmp(argv[1], "startpanel") != 0)) {
        std::fprintf(stderr, "usage: shell-widget-window keyboard|startpanel\n");
        return 2;
    }
    int status = 0;
    {
        QApplication application(argc, argv);
        QLineEdit edit;
        QWidget* window = std::strcmp(argv[1], "keyboard") == 0 ? showKeyboard(edit) : showStartPanel();
        QApplication::processEvents();
        std::printf("%llu\n", static_cast<unsigned long long>(window->winId()));
        std::fflush(stdout);
        status = runUntilInputEnds();
        UiGlobalHolder::getInstance()->releaseWidgets();
    }
    return status;
}
