#include "UiStartPanel.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    UiStartPanel panel;
    panel.show();
    return application.exec();
}
