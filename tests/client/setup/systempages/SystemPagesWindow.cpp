// Shows the system overview page and the system information page of the recorder at the port that
// SYSTEM_PAGES_PORT names, side by side, as a program of its own for the checks that look at a real screen.
// Prints as "x y width height" each the two pages in screen coordinates, then 1 when the information table's
// font has both degree signs (else 0). With SYSTEM_PAGES_SHOW=configuration it shows instead the system
// configuration page three times side by side, on its "General", "Advanced" and "Config/Update" tabs, and
// prints the three places. Runs until its standard input ends, then ends the connection manager.
#include "EndConnectionManager.h"
#include "RunUntilInputEnds.h"
#include "SelectedWindowRecorder.h"
#include "WindowPlaces.h"
#include "core/CurrentSetupDevice.h"
#include "setup/system/UiSystemConfigurationForm.h"
#include "setup/system/UiSystemInformationForm.h"
#include "setup/system/UiSystemSettingForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTableView>

#include <cstdlib>
#include <memory>

namespace {

bool connectPagesRecorder() {
    return setuptest::selectOpsRecorderInWindow(std::atoi(qgetenv("SYSTEM_PAGES_PORT").constData()));
}

// Each page as the setup tree enters it, on its own tab.
int showConfigurationTabs(int output) {
    std::unique_ptr<UiSystemConfigurationForm> pages[3];
    int left = 20;
    for (int tab = 0; tab < 3; ++tab) {
        pages[tab] = std::make_unique<UiSystemConfigurationForm>();
        UiSystemConfigurationForm& page = *pages[tab];
        page.setCurrentChild(-1);
        page.enterPage();
        page.refreshSetting();
        page.setCurrentTab(tab);
        page.move(left, 20);
        page.show();
        left += page.width() + 20;
    }
    QApplication::processEvents();
    printPlaces(output, {placeOnScreen(*pages[0]), placeOnScreen(*pages[1]), placeOnScreen(*pages[2])});
    return runUntilInputEnds();
}

int showPages(int output) {
    if (!connectPagesRecorder()) {
        return 1;
    }
    if (qgetenv("SYSTEM_PAGES_SHOW") == "configuration") {
        const int status = showConfigurationTabs(output);
        setCurrentSetupDevice(QUuid());
        return status;
    }
    UiSystemSettingForm overview;
    UiSystemInformationForm information;
    overview.refreshSetting();
    information.refreshSetting();
    overview.move(20, 20);
    information.move(overview.x() + overview.width() + 40, 20);
    overview.show();
    information.show();
    QApplication::processEvents();
    const QFontMetrics metrics(
        information.findChild<QTableView*>(QStringLiteral("informationTableView"))->font());
    printPlaces(output, {placeOnScreen(overview), placeOnScreen(information)},
                {metrics.inFontUcs4(0x2103) && metrics.inFontUcs4(0x2109) ? 1 : 0});
    const int status = runUntilInputEnds();
    setCurrentSetupDevice(QUuid());
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return runManagerWindowProgram(argc, argv, showPages);
}
