/*
 * Registers the main window before the manager starts and removes it before the base teardown, so
 * the holder keeps no dangling pointer.
 */
#include "SetupDialogFixture.h"

#include "interface/shell/UiGlobalHolder.h"

namespace setuptest {

void SetupDialogFixture::SetUp() {
    mainWindow.setGeometry(100, 80, 800, 600);
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    ASSERT_NE(startManager(), nullptr);
}

void SetupDialogFixture::TearDown() {
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    ManagerFixture::TearDown();
}

} // namespace setuptest
