/*
 * Builds the base frame and scroll area under Qt's parent ownership, and lends the scroll area to
 * pages that stay owned by their tests.
 */
#include "PreviewSetupArea.h"

#include "interface/shell/UiGlobalHolder.h"

namespace camerasettingtest {

PreviewSetupArea::PreviewSetupArea() {
    baseFrame = new QFrame(this);
    setCentralWidget(baseFrame);
    scrollArea = new QScrollArea(baseFrame);
    scrollArea->setGeometry(37, 23, 900, 720);
    scrollArea->setWidgetResizable(false);
    resize(1000, 800);
    UiGlobalHolder::getInstance()->setMainWindow(this);
}

PreviewSetupArea::~PreviewSetupArea() {
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    // The page belongs to its test.
    if (QWidget* page = scrollArea->takeWidget()) {
        page->setParent(nullptr);
    }
}

void PreviewSetupArea::setSetupPageWidget(QWidget* page) {
    // QScrollArea deletes its old widget when it is given a new one, so the shown page is taken
    // out first and survives for its owner.
    if (QWidget* shown = scrollArea->takeWidget()) {
        shown->setParent(nullptr);
    }
    if (page != nullptr) {
        scrollArea->setWidget(page);
        page->show();
    }
}

} // namespace camerasettingtest
