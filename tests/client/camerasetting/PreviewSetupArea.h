#pragma once

#include <QFrame>
#include <QMainWindow>
#include <QScrollArea>

#include "setup/SetupAreaOwner.h"

class D3DRender;

namespace camerasettingtest {

// A main window of the test with a setup area as the main window offers it: a setup base frame, inside it
// (away from its corner) the scroll area that shows the page, and the renderer given to it, if any. It
// registers itself as the client's main window while it lives.
class PreviewSetupArea : public QMainWindow, public SetupAreaOwner {
public:
    PreviewSetupArea();
    ~PreviewSetupArea() override;

    void setSetupPageWidget(QWidget* page) override;
    void setSetupTitle(const QString&) override {}
    QFrame* getSetupBaseFrame() const override { return baseFrame; }
    QScrollArea* getScrollArea() const override { return scrollArea; }
    D3DRender* getD3DRender() override { return renderer; }

    D3DRender* renderer = nullptr;

private:
    QFrame* baseFrame = nullptr;
    QScrollArea* scrollArea = nullptr;
};

} // namespace camerasettingtest
