#pragma once

// A main window whose setup area is a frame that the test sizes.

#include <QFrame>
#include <QMainWindow>

#include "setup/SetupAreaOwner.h"

namespace setuptest {

class FramedSetupArea : public QMainWindow, public SetupAreaOwner {
public:
    void setSetupPageWidget(QWidget*) override {}
    void setSetupTitle(const QString&) override {}
    QFrame* getSetupBaseFrame() const override { return const_cast<QFrame*>(&frame); }
    QScrollArea* getScrollArea() const override { return nullptr; }
    D3DRender* getD3DRender() override { return nullptr; }

    QFrame frame;
};

} // namespace setuptest
