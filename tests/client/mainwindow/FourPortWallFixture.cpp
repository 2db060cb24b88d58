#include "FourPortWallFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <array>


namespace mainwindowtest {

namespace {

constexpr int kLiveView = 0;
constexpr int kFourPortDivision = 1;

} // namespace

void FourPortWallFixture::SetUp() {
    makeWindow();
    window->toolBarExchange(kLiveView);
    previousFolder = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(scratch.path()));
    page()->switchViewDivisionMode(kFourPortDivision, 0, ViewPageLivePreview);
    std::array<ViewPortChannelInfo, kPorts> nodes;
    for (int port = 0; port < kPorts; ++port) {
        nodes[port].NVR_ID = 0;
        nodes[port].NVR_CH_ID = port;
        nodes[port].nvrUuid = QUuid::createUuid();
        nodes[port].cameraEnable = 1;
        nodes[port].connetOrDisplayMode = ViewPortChannelInfo::kConnect;
    }
    page()->setChannelTable(nodes.data(), kPorts);
    // The page frame sits in the window's right side. Xvfb has no window manager to grow a full-screen
    // window: it is given the screen's geometry itself.
    window->setGeometry(QGuiApplication::primaryScreen()->geometry());
    window->showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void FourPortWallFixture::TearDown() {
    MainWindowFixture::TearDown();
    QDir::setCurrent(previousFolder);
}

KyvUserDefinedData portData(int port) {
    return reinterpret_cast<KyvUserDefinedData>(static_cast<intptr_t>(port));
}

} // namespace mainwindowtest
