// The recorder list page's search of the local network, inside the device search tests' own network
// namespace: recorders published by the emulator through the UPnP library on the namespace's addresses.
#include <QApplication>
#include <QLineEdit>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "BackgroundProgram.h"
#include "KyvCode.h"
#include "NvrPageFixture.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"
#include "TestNetwork.h"
#include "WaitUntil.h"
#include "setup/NVRInfoDialog.h"
#include "setup/NvrSearchHandOver.h"
#include "setup/UiNVRManagementForm.h"
#include "setup/UiSearchNvrProgressDialog.h"

using devicesearchtest::BackgroundProgram;
using devicesearchtest::TestNetwork;

namespace nvrtest {
namespace {

// The device search tests' main runs the tests; the widgets need an application object around them.
class OffscreenApplication : public ::testing::Environment {
public:
    // The variables must be set before the QApplication is constructed, since Qt picks its
    // platform plugin at that moment. The tests then need no display.
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", runtimeFolder_.path().c_str());
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    testsupport::ScratchFolder runtimeFolder_;
    // QApplication keeps references to argc and argv, so both have to live as long as it does and
    // can't be locals of SetUp(). The name is a writable array because argv takes char pointers:
    // 15 characters and the terminator fill its 16 bytes.
    int argc_ = 1;
    char name_[16] = "NvrSearch_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

// The initializer runs before main(), so the environment is registered in time for the test run.
// GoogleTest takes ownership and deletes it.
[[maybe_unused]] const auto* const application = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

constexpr char kPython[] = "/usr/bin/python3";

// Results of a search of the test's own, started after the page's search ended.
std::atomic<int> probeResults{0};
// Only result events count; other events of the search are ignored. The counter is atomic, so the
// callback may run on another thread than the test that reads it.
int32_t countProbeResult(KyvHandle, KyvHandle, int32_t event, void*, int32_t) {
    if (event == KYVCODE_M_DEVICE_SEARCH_RESULT) {
        ++probeResults;
    }
    return 0;
}

// Reads the count under the mutex that guards the hand-over.
int handedOver() {
    QMutexLocker lock(&nvrSearchMutex);
    return nvrSearchResultCount;
}

class NvrSearch : public NvrPageFixture {
protected:
    // The network is configured once for the whole suite. An error is kept in networkError() so
    // that the SetUp() of each test can report it.
    static void SetUpTestSuite() {
        if (TestNetwork::unavailableReason().empty()) {
            TestNetwork::configure(networkError());
        }
    }
    static std::string& networkError() {
        static std::string error;
        return error;
    }

    void SetUp() override {
        // The skip leaves SetUp() at once, but TearDown() still runs. page and probe are null
        // then, which TearDown() allows for.
        if (!TestNetwork::unavailableReason().empty()) {
            GTEST_SKIP() << TestNetwork::unavailableReason();
        }
        ASSERT_EQ(networkError(), "");
        NvrPageFixture::SetUp();
        labNvr = publish(TestNetwork::kRecorderAddress, "lab-nvr.xml");
        page = std::make_unique<UiNVRManagementForm>();
        page->show();
        searchTable = page->findChild<QTableView*>("nvrSearchTableView");
        ASSERT_NE(searchTable, nullptr);
        // The counter is global and would otherwise carry results over from an earlier test.
        probeResults = 0;
    }
    // The page goes first, which ends a search it still has running. The test's own search is
    // stopped next, and the base environment is taken down last.
    void TearDown() override {
        page.reset();
        if (probe != nullptr) {
            KyvStopDeviceSearch(probe);
        }
        NvrPageFixture::TearDown();
    }

    static std::unique_ptr<testsupport::RecorderEmulatorProcess> publish(const char* address, const char* file) {
        auto emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(std::vector<std::string>{
            "--upnp-address", address, "--upnp-description", std::string(QUOR_NVR_DESCRIPTIONS) + "/" + file,
            "--cameras", "1", "--lifetime", "120"});
        EXPECT_TRUE(emulator->started());
        return emulator;
    }

    // The scripted responder of the device search tests on the other address, its description served there.
    std::vector<std::unique_ptr<BackgroundProgram>> respondFromOtherAddress(const char* file) {
        std::vector<std::unique_ptr<BackgroundProgram>> programs;
        // The web server must answer before the responder announces its address, or a search could
        // ask for the description too early. The -u option makes Python write without buffering,
        // so the line waited for reaches the log at once.
        programs.push_back(std::make_unique<BackgroundProgram>(
            std::vector<std::string>{kPython, "-u", "-m", "http.server", "8000", "--bind", TestNetwork::kOtherAddress,
                                     "--directory", QUOR_NVR_DESCRIPTIONS},
            scratch.file("http.log")));
        EXPECT_TRUE(programs.back()->waitFor("Serving HTTP")) << programs.back()->log();
        const std::string location = std::string("http://") + TestNetwork::kOtherAddress + ":8000/" + file;
        programs.push_back(std::make_unique<BackgroundProgram>(
            std::vector<std::string>{kPython, "-u", QUOR_SSDP_RESPONDER, "--address", TestNetwork::kOtherAddress,
                                     "--location", location},
            scratch.file("responder.log")));
        EXPECT_TRUE(programs.back()->waitFor("ready")) << programs.back()->log();
        return programs;
    }

    // The progress dialog is a child of the main window, not of the page; this is null as long as
    // none exists.
    UiSearchNvrProgressDialog* progress() const { return mainWindow.findChild<UiSearchNvrProgressDialog*>(); }
    int searchRows() const { return searchTable->model()->rowCount(); }
    QString cell(int row, int column) const { return searchTable->model()->index(row, column).data().toString(); }
    // Each poll processes the pending events, because the test body never returns to an event loop
    // that would do it. True as soon as there are at least that many rows, false after 40 seconds.
    bool waitForRows(int rows) const {
        return testsupport::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return searchRows() >= rows;
            },
            std::chrono::seconds(40), std::chrono::milliseconds(10));
    }
    // The condition is never met, so the wait lasts the full duration while events keep being
    // processed.
    void processEventsFor(std::chrono::milliseconds duration) const {
        testsupport::waitUntil(
            [] {
                QCoreApplication::processEvents();
                return false;
            },
            duration, std::chrono::milliseconds(10));
    }
    // Whether the SDK runs no search: it runs one at a time, so a search of the test's own then starts.
    bool sdkSearchIsFree() {
        // Asking has a side effect: on success the test's own search stays running until
        // TearDown() stops it. A test can therefore get true only once, as its own search then
        // occupies the SDK.
        return KyvStartDeviceSearch(&probe, &countProbeResult) == 1 && probe != nullptr;
    }

    testsupport::ScratchFolder scratch;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> labNvr;
    std::unique_ptr<UiNVRManagementForm> page;
    QTableView* searchTable = nullptr;
    KyvHandle probe = nullptr;
};

TEST_F(NvrSearch, AFoundRecorderIsListedOnceAndCancelStopsTheSearchKeepingTheRow) {
    QTest::mouseClick(page->findChild<QPushButton*>("searchPushButton"), Qt::LeftButton);
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(progress()->isVisible());
    EXPECT_TRUE(progress()->isModal());
    ASSERT_TRUE(waitForRows(1));
    EXPECT_EQ((QStringList{cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5), cell(0, 7)}),
              (QStringList{"1", "Lab NVR", "192.0.2.2", "40000", "M1"}));
    // The publisher advertises every second.
    processEventsFor(std::chrono::milliseconds(3000));
    EXPECT_EQ(searchRows(), 1);
    EXPECT_EQ(handedOver(), 1);

    QTest::mouseClick(buttonWithText(progress(), "Cancel"), Qt::LeftButton);
    EXPECT_FALSE(progress()->isVisible());
    // The first recorder goes away, so that the one published next is the new one to be found. The
    // returned programs are held in a variable to keep them for the rest of the test.
    labNvr.reset();
    const auto late = respondFromOtherAddress("late-nvr.xml");
    ASSERT_TRUE(sdkSearchIsFree());
    // The test's own search must see a recorder first. That proves there was something to find, so
    // an unchanged page afterwards means that its search has really stopped.
    ASSERT_TRUE(testsupport::waitUntil([] { return probeResults.load() >= 1; }, std::chrono::seconds(40),
                                       std::chrono::milliseconds(20)));
    // Gives a result handed over by mistake the chance to show up as a row.
    processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(handedOver(), 1);
    EXPECT_EQ(searchRows(), 1);
    EXPECT_EQ(cell(0, 3), "Lab NVR");
}

TEST_F(NvrSearch, TheSixHundredthTickShowsAFullBarAndEndsTheSearch) {
    QTest::mouseClick(page->findChild<QPushButton*>("searchPushButton"), Qt::LeftButton);
    ASSERT_TRUE(progress()->isVisible());
    auto* bar = progress()->findChild<QProgressBar*>("autoProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->format(), "%p%");
    EXPECT_EQ(bar->minimumWidth(), 270);
    EXPECT_EQ(bar->maximumWidth(), 270);
    // No event is processed meanwhile, so the page's own timer adds no tick.
    for (int tick = 1; tick < UiNVRManagementForm::kSearchTicks; ++tick) {
        page->onSearchTimerTimeout();
    }
    // One tick before the end the bar must not look full: with 600 ticks, 599 of them are 99.8
    // percent, shown as 99.
    EXPECT_EQ(bar->value(), 99);
    EXPECT_TRUE(progress()->isVisible());
    // The search still runs, so the SDK refuses a second one. The same call succeeds after the
    // last tick.
    EXPECT_FALSE(sdkSearchIsFree());
    page->onSearchTimerTimeout();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_TRUE(sdkSearchIsFree());
}

TEST_F(NvrSearch, AddWithAFoundRowSelectedOpensTheEntryDialogForANewEntry) {
    QTest::mouseClick(page->findChild<QPushButton*>("searchPushButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(1));
    // The progress dialog is modal, so it is closed before the test turns to the page again. The
    // found row stays and can be selected.
    QTest::mouseClick(buttonWithText(progress(), "Cancel"), Qt::LeftButton);
    const QRect row = searchTable->visualRect(searchTable->model()->index(0, 3));
    // An item view takes mouse input on its viewport, and visualRect() gives its rectangle in the
    // viewport's coordinates.
    QTest::mouseClick(searchTable->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(searchTable->selectionModel()->hasSelection());

    QTest::mouseClick(page->findChild<QPushButton*>("addNvrButton"), Qt::LeftButton);
    auto* dialog = mainWindow.findChild<NVRInfoDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const auto field = [dialog](const char* name) { return dialog->findChild<QLineEdit*>(name); };
    EXPECT_EQ(field("serverNameLineEdit")->text(), "Lab NVR");
    EXPECT_FALSE(field("serverNameLineEdit")->isEnabled());
    EXPECT_EQ(field("IpLineEdit")->text(), "192.0.2.2");
    EXPECT_EQ(field("portLineEdit")->text(), "40000");
    EXPECT_EQ(field("UserNameLineEdit")->text(), "");
    EXPECT_EQ(field("passwdLineEdit")->text(), "");
    // Opening the entry dialog also clears the selection in the search table.
    EXPECT_FALSE(searchTable->selectionModel()->hasSelection());
    QTest::mouseClick(buttonWithText(dialog, "Close"), Qt::LeftButton);
}

TEST_F(NvrSearch, DestroyingThePageStopsARunningSearch) {
    QTest::mouseClick(page->findChild<QPushButton*>("searchPushButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForRows(1));
    // Shows that the search is still active, without which the checks after the page's destruction
    // would prove nothing.
    EXPECT_FALSE(sdkSearchIsFree());
    EXPECT_EQ(nvrSearchForm.load(), page.get());
    page.reset();
    // The global pointer must be cleared along with the page, or it would be left pointing at a
    // destroyed object.
    EXPECT_EQ(nvrSearchForm.load(), nullptr);
    EXPECT_TRUE(sdkSearchIsFree());
}

} // namespace
} // namespace nvrtest
