#pragma once

#include <memory>

#include "MainWindowFixture.h"
#include "widgets/UiWindowTitleFrame.h"

namespace titleframetest {

// The title frame, optionally around the real main window with the input switch connected as the start-up
// function connects it. The window goes before the frame, then what the window fixture cleans up.
class TitleFrameFixture : public mainwindowtest::MainWindowFixture {
protected:
    void TearDown() override;

    UiWindowTitleFrame* makeFrame();
    UiWindowTitleFrame* makeFrameAroundWindow();

    template <typename T> T* part(const char* name) const {
        return frame->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<UiWindowTitleFrame> frame;
};

} // namespace titleframetest
