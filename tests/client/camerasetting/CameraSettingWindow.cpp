// Shows the camera setting page as a program of its own, for the check that looks at a real screen: a main
// window of the program offers a setup area with a one-cell renderer on its setup base frame, as the main
// window's setup mode does. The recorder emulator at the port given as the argument is stored, connected and
// selected, and the page is entered for its camera 0. Prints the preview area in screen coordinates as
// "x y width height"; each line on its standard input then leaves the page and prints "left". Ends when its
// input ends.
#include "EndConnectionManager.h"
#include "SelectedRecorderSession.h"
#include "WindowPlaces.h"
#include "core/CurrentSetupDevice.h"
#include "interface/shell/UiGlobalHolder.h"
#include "render/D3DRender.h"
#include "setup/SetupAreaOwner.h"
#include "setup/camera/UiCameraSettingForm.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsView>
#include <QMainWindow>
#include <QScrollArea>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

class SetupAreaWindow : public QMainWindow, public SetupAreaOwner {
public:
    SetupAreaWindow() : baseFrame(new QFrame(this)), scrollArea(new QScrollArea(baseFrame)) {
        setCentralWidget(baseFrame);
        scrollArea->setGeometry(20, 20, 960, 700);
        renderer = std::make_unique<D3DRender>(baseFrame, 1, false, false);
    }

    void setSetupPageWidget(QWidget* page) override { scrollArea->setWidget(page); }
    void setSetupTitle(const QString&) override {}
    QFrame* getSetupBaseFrame() const override { return baseFrame; }
    QScrollArea* getScrollArea() const override { return scrollArea; }
    D3DRender* getD3DRender() override { return renderer.get(); }

    // The page goes before the renderer.
    void dropPage() { delete scrollArea->takeWidget(); }

private:
    QFrame* baseFrame;
    QScrollArea* scrollArea;
    std::unique_ptr<D3DRender> renderer;
};

int leaveOnEachLine(UiCameraSettingForm& page, int output) {
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        page.leavePage();
        dprintf(output, "left\n");
    });
    return QApplication::exec();
}

int port = 0;

int showPage(int output) {
    setuptest::SelectedRecorderSession session;
    session.open(port);
    if (currentSetupDevice().isNull()) {
        std::fprintf(stderr, "the recorder did not connect\n");
        return 1;
    }
    SetupAreaWindow window;
    UiGlobalHolder::getInstance()->setMainWindow(&window);
    window.setGeometry(30, 30, 1000, 760);
    auto* page = new UiCameraSettingForm(0);
    window.setSetupPageWidget(page);
    window.show();
    QApplication::processEvents();
    page->setCurrentChild(0);
    page->refreshSetting();
    QApplication::processEvents();
    const auto* preview = page->findChild<QGraphicsView*>(QStringLiteral("previewWidget"));
    printPlaces(output, {placeOnScreen(*preview, QRect(1, 1, 400, 300))});
    const int status = leaveOnEachLine(*page, output);
    window.dropPage();
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    setCurrentSetupDevice(QUuid());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: camera-setting-window PORT\n");
        return 2;
    }
    port = std::atoi(argv[1]);
    return runManagerWindowProgram(argc, argv, showPage);
}
