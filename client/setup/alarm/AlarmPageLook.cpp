/*
 * Supplies a style sheet and prepares keyboard buttons; the buttons get their icon even when no
 * main window is registered, but then a click does nothing through this code.
 */
#include "setup/alarm/AlarmPageLook.h"

#include <QIcon>
#include <QMainWindow>
#include <QPushButton>

#include "interface/shell/UiGlobalHolder.h"

QString alarmTableStyleSheet() {
    return QStringLiteral("QTableWidget:active, QTableWidget:!active{\n     selection-background-color: rgb(208, "
                          "187, 251);\n     selection-color:black;\n}");
}

// The main window's class lives above this library; its slot is reached by name.
void bindSoftKeyboardButtons(std::initializer_list<QPushButton*> buttons) {
    QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow();
    for (QPushButton* button : buttons) {
        button->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
        if (mainWindow != nullptr) {
            // The slot name is resolved at run time, so renaming it still compiles. Binding a
            // button twice would run the slot twice per click.
            QObject::connect(button, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
        }
    }
}
