#pragma once

#include <QString>

#include "MainWindowFixture.h"
#include "QuorSDK.h"
#include "ScratchFolder.h"

namespace mainwindowtest {

// The window in live view with a four-port page of connected cameras on screen, whose renderer reads its
// status images relative to a scratch folder (the working folder during the test).
class FourPortWallFixture : public MainWindowFixture {
protected:
    static constexpr int kPorts = 4;

    void SetUp() override;
    void TearDown() override;

    UiViewPageWidget* page() const { return window->getViewPage(); }
    ViewPortChannelInfo& node(int port) const { return (*page()->getChannelTable())[port]; }

    testsupport::ScratchFolder scratch;

private:
    QString previousFolder;
};

// A wall port as a stream's user data.
KyvUserDefinedData portData(int port);

} // namespace mainwindowtest
