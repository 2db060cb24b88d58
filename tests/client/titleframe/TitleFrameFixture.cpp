/*
 * Builds the title frame alone or around the main window, and takes both down. Teardown first
 * removes the frame from the application's event filters, which does nothing if a test never
 * installed it.
 */
#include "TitleFrameFixture.h"

#include <QApplication>

namespace titleframetest {

void TitleFrameFixture::TearDown() {
    if (frame != nullptr) {
        qApp->removeEventFilter(frame.get());
    }
    destroyWindow();
    frame.reset();
    MainWindowFixture::TearDown();
}

UiWindowTitleFrame* TitleFrameFixture::makeFrame() {
    frame = std::make_unique<UiWindowTitleFrame>();
    return frame.get();
}

UiWindowTitleFrame* TitleFrameFixture::makeFrameAroundWindow() {
    makeFrame();
    makeWindow();
    frame->setMainWindow(window.get());
    // Direct, so the frame has switched its input mode by the time the emission returns.
    QObject::connect(window.get(), &MainWindow::enableInputSignal, frame.get(), &UiWindowTitleFrame::onSeteInputMode,
                     Qt::DirectConnection);
    return frame.get();
}

} // namespace titleframetest
