#include "UiStartPanel.h"

#include <QApplication>
#include <QFontDatabase>

namespace {

// The panel's style asks for "Tahoma"; Debian's metric-compatible one lies outside the font folders.
const char* const kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    for (const char* file : kTahomaFiles) {
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    UiStartPanel panel;
    // A tool window does not end the program when it is closed; the panel's must.
    panel.setAttribute(Qt::WA_QuitOnClose);
    panel.show();
    return application.exec();
}
