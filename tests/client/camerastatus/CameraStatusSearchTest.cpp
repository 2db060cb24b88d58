// The camera status page's search panel: a whole search of the recorder's emulator, and the recorder's
// results handed to the page as the connection manager hands them on, one shared result buffer per
// notification.
#include <QHeaderView>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CameraStatusPageFixture.h"
#include "ModalBoxAnswerer.h"
#include "WaitWithEvents.h"
#include "core/CurrentSetupDevice.h"
#include "core/IpCamSearchBuffers.h"
#include "setup/camera/UiCameraAutoSearchDialog.h"
#include "setup/camera/UiCameraAutoSearchModel.h"

namespace camerastatustest {
namespace {

// Searches are started with the page's search button, and results reach the page in one of two
// ways. Most tests play the connection manager: report() fills a buffer from the shared pool and
// passes it to the page's notification handler, and complete() sends the end. One fixture instead
// fills the emulator's store and waits for a real search. In both, the page must give back each
// result's buffer, which the tests check by acquiring one and expecting index 0.
constexpr int kSearchService = 12;
constexpr int kSearchResults = 4140002;
constexpr int kSearchComplete = 4140001;
constexpr const char* kSearchPath = "/Quor/IPCamSearchService";
// The tag is left open after the name, so the match does not depend on what follows it in the
// request.
constexpr const char* kStopRequest = "<Request name=\"39\"";
constexpr const char* kStartRequest = "<Request name=\"38\"";

// The address field may hold two addresses parted by a space, and an activeIp of 1002 marks a
// camera that the page refuses to give an address.
struct FoundCamera {
    const char* address;
    int32_t port;
    const char* protocol;
    const char* model;
    int32_t activeIp;
};

// Each entry serves a case: the first has two addresses and a model from protocol "P"'s list, the
// second is refused for active IP, and the third has the highest port and so leads a descending
// sort.
const FoundCamera kFound[] = {
    {"10.0.0.5 10.0.0.6", 554, "P", "MB", 0},
    {"10.0.0.7", 80, "ONVIF", "X1", 1002},
    {"10.0.0.8", 8080, "Axe", "Y2", 0},
};

class CameraStatusSearch : public CameraStatusPageFixture {
protected:
    void SetUp() override {
        CameraStatusPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(enterPage());
    }

    QTableView* results() const { return child<QTableView>("autoCameraView"); }
    UiCameraAutoSearchModel* model() const { return page->getSearchState()->resultModel; }

    // The camera in a free result buffer, handed to the page as a result notification of the recorder.
    void report(const QUuid& device, const FoundCamera& camera) {
        void* buffer = nullptr;
        const int index = acquireIpCamSearchBuffer(&buffer);
        // A negative index means that no buffer was free. The assertion then leaves report()
        // before the null pointer is written to.
        ASSERT_GE(index, 0);
        auto* result = static_cast<IpCamSearchResult*>(buffer);
        setuptreetest::copyField(result->address, sizeof(result->address), camera.address);
        result->port = camera.port;
        setuptreetest::copyField(result->protocol, sizeof(result->protocol), camera.protocol);
        setuptreetest::copyField(result->model, sizeof(result->model), camera.model);
        result->item120Value = camera.activeIp;
        // The slot is marked in use before the page gets it, so only the page's giving it back can
        // make it free for the next result.
        setIpCamSearchBufferUsed(index, 1);
        // The slot's index travels in the last pointer argument as a plain number, not as an
        // address; the page needs it to free the right buffer.
        page->onNotifciationReceived(device, kSearchService, static_cast<KyvCode>(kSearchResults), buffer,
                                     reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    }
    // The click comes first so that the results arrive in a search the page has started itself.
    // The three are then reported in the order of kFound.
    void search() {
        QTest::mouseClick(child<QPushButton>("autoSearchButton"), Qt::LeftButton);
        for (const FoundCamera& camera : kFound) {
            report(recorder.dvrId, camera);
        }
    }
    // The end carries no buffer and no index, so there is nothing to give back.
    void complete() {
        page->onNotifciationReceived(recorder.dvrId, kSearchService, static_cast<KyvCode>(kSearchComplete), nullptr,
                                     nullptr);
    }
    int rowOfAddress(const QString& address) const {
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (model()->index(row, UiCameraAutoSearchModel::kAddressColumn).data().toString() == address) {
                return row;
            }
        }
        return -1;
    }
    void clickResult(const QString& address) {
        const QModelIndex cell = model()->index(rowOfAddress(address), 0);
        results()->setFocus();
        results()->setCurrentIndex(cell);
        // The cell's rectangle is read after setCurrentIndex, which may scroll the view; one taken
        // earlier could point to another row.
        QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, results()->visualRect(cell).center());
    }
    // The search requests of this kind ("<Request name=...") the recorder's emulator saw.
    std::vector<std::string> searchRequests(const char* kind) const {
        std::vector<std::string> found;
        for (const std::string& body :
             testsupport::RecorderEmulatorProcess::postedBodies(recordPath("a"), kSearchPath)) {
            if (body.find(kind) != std::string::npos) {
                found.push_back(body);
            }
        }
        return found;
    }
    int stopRequests() const { return static_cast<int>(searchRequests(kStopRequest).size()); }
};

// The emulator's search store holds the cameras; a recorder reports all seven Items of each camera it found
// (address, port, item 60, protocol, model, active-IP state, item 71), and the search hands over only whole
// cameras.
std::string storeLine(const FoundCamera& camera) {
    return std::string("55:") + camera.address + "\t86:" + std::to_string(camera.port) +
           "\t60:00:1c:42:0a:00:05" + "\t124:" + camera.protocol + "\t66:" + camera.model +
           "\t120:" + std::to_string(camera.activeIp) + "\t71:found\n";
}

class CameraStatusSearchOverRecorder : public CameraStatusSearch {
protected:
    void SetUp() override {
        CameraStatusSearch::SetUp();
        std::string store;
        for (const FoundCamera& camera : kFound) {
            store += storeLine(camera);
        }
        // The store is filled before any test clicks search, under the same path that the search
        // requests are posted to.
        ASSERT_EQ(emulator->control("POST", std::string("/emulator/search-store?path=") + kSearchPath, store),
                  200);
    }
};

TEST_F(CameraStatusSearchOverRecorder, TheRecordersCamerasArriveAndTheEndClosesTheDialog) {
    // The dialog also closes when a search ends by itself, and this spy tells that apart from a
    // cancel.
    QSignalSpy canceled(page->getAutoSearchDialog(), &UiCameraAutoSearchDialog::searchCanceled);
    QTest::mouseClick(child<QPushButton>("autoSearchButton"), Qt::LeftButton);
    EXPECT_FALSE(child<QPushButton>("autoSearchButton")->isEnabled());
    EXPECT_TRUE(page->getAutoSearchDialog()->isVisible());

    // The button becoming enabled again is the sign that the search has ended; the row, buffer and
    // dialog checks below hold only from then on.
    ASSERT_TRUE(
        testsupport::waitWithEvents([&] { return child<QPushButton>("autoSearchButton")->isEnabled(); }));
    const std::vector<std::string> starts = searchRequests(kStartRequest);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].find("<Item name=\"62\">128</Item>"), std::string::npos) << starts[0];
    ASSERT_EQ(model()->rowCount(), 3);
    for (const FoundCamera& camera : kFound) {
        EXPECT_GE(rowOfAddress(QString::fromLatin1(camera.address)), 0) << camera.address;
    }
    void* buffer = nullptr;
    EXPECT_EQ(acquireIpCamSearchBuffer(&buffer), 0) << "no buffer is left in use";
    EXPECT_FALSE(page->getAutoSearchDialog()->isVisible());
    EXPECT_EQ(canceled.count(), 0);
    EXPECT_FALSE(page->getSearchState()->searching);

    // A found camera goes into the information panel of an IP camera.
    selectRow(1);
    clickResult("10.0.0.5 10.0.0.6");
    EXPECT_EQ(itemTexts("infoIpCombo"), (QStringList{"10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(child<QSpinBox>("infoPortSpin")->value(), 554);
    // The camera that cannot take an address is drawn red.
    clickResult("10.0.0.7");
    // The answerer has to exist before the click, since a modal box opened by the click would keep
    // mouseClick from returning.
    ModalBoxAnswerer answerer;
    QTest::mouseClick(child<QPushButton>("autoActiveIpButton"), Qt::LeftButton);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().text, "This ipcam does not support active ip.");
}

TEST_F(CameraStatusSearch, ResultsArriveAndEveryBufferIsGivenBack) {
    search();

    // No completion was sent, so the search still counts as running although all three results are
    // listed.
    EXPECT_FALSE(child<QPushButton>("autoSearchButton")->isEnabled());
    EXPECT_TRUE(page->getAutoSearchDialog()->isVisible());
    EXPECT_EQ(model()->rowCount(), 3);
    // The active-IP state is kept in the model but not shown as a column.
    EXPECT_TRUE(results()->isColumnHidden(UiCameraAutoSearchModel::kActiveIpColumn));
    void* buffer = nullptr;
    EXPECT_EQ(acquireIpCamSearchBuffer(&buffer), 0) << "no buffer is left in use";
}

TEST_F(CameraStatusSearch, CompletionClosesTheDialogWithoutACancelAndFreesSearch) {
    // The start request is merely accepted, so the end can come only from complete() and not from
    // the emulator.
    ASSERT_EQ(emulator->control("POST", "/emulator/request-answer?path=/Quor/IPCamSearchService&request=38&status=200",
                                ""),
              200);
    search();
    QSignalSpy canceled(page->getAutoSearchDialog(), &UiCameraAutoSearchDialog::searchCanceled);
    complete();

    EXPECT_FALSE(page->getAutoSearchDialog()->isVisible());
    EXPECT_EQ(canceled.count(), 0);
    EXPECT_TRUE(child<QPushButton>("autoSearchButton")->isEnabled());
    EXPECT_FALSE(page->getSearchState()->searching);
    // The page sends the recorder one stop request on completion too, even though no cancel is
    // signalled.
    EXPECT_EQ(stopRequests(), 1);
}

TEST_F(CameraStatusSearch, ATwoAddressResultFillsTheAddressComboOfAnIpCamera) {
    search();
    complete();
    selectRow(1);
    clickResult("10.0.0.5 10.0.0.6");

    EXPECT_EQ(itemTexts("infoIpCombo"), (QStringList{"10.0.0.5", "10.0.0.6"}));
    // The edit and the combo take turns: two addresses need the combo. isHidden() asks for the
    // widget's own state, whatever its parents show.
    EXPECT_TRUE(child<QLineEdit>("infoIpEdit")->isHidden());
    EXPECT_FALSE(child<QComboBox>("infoIpCombo")->isHidden());
    EXPECT_EQ(child<QSpinBox>("infoPortSpin")->value(), 554);
    EXPECT_EQ(child<QComboBox>("infoProtocolCombo")->currentText(), "P");
    EXPECT_EQ(child<QComboBox>("infoModelCombo")->currentText(), "MB");
    // A search result brings no user name, so the field is emptied and does not keep the selected
    // camera's.
    EXPECT_EQ(child<QLineEdit>("infoUserNameEdit")->text(), QString());
}

TEST_F(CameraStatusSearch, AResultChangesNothingOnAnAnalogRow) {
    analogSupport = 1;
    // The page was entered in SetUp with analogSupport 0, so it has to read the settings again
    // before the rows offer "Analog".
    page->refreshSetting();
    search();
    complete();
    selectRow(1);
    // Index 1 is "Analog" in a row that offers both types.
    typeCombo(1)->setCurrentIndex(1);
    // The port is taken after the switch to analog, so the comparison shows only what the click on
    // the result changed.
    const int port = child<QSpinBox>("infoPortSpin")->value();
    clickResult("10.0.0.8");

    EXPECT_EQ(child<QLineEdit>("infoIpEdit")->text(), QString());
    EXPECT_EQ(child<QSpinBox>("infoPortSpin")->value(), port);
    EXPECT_FALSE(child<QGroupBox>("ipStatusGroup")->isEnabled());
}

// The same button gives two different refusals. The first answerer has its own scope, so the
// second starts with an empty list and its box is counted from one again.
TEST_F(CameraStatusSearch, ActiveIpIsRefusedOnAnEmptyListAndOnARedRow) {
    {
        ModalBoxAnswerer answerer;
        QTest::mouseClick(child<QPushButton>("autoActiveIpButton"), Qt::LeftButton);
        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes().front().title, "Caution");
        EXPECT_EQ(answerer.boxes().front().text, "Search list is empty.");
    }
    search();
    complete();
    clickResult("10.0.0.7");
    ModalBoxAnswerer answerer;
    QTest::mouseClick(child<QPushButton>("autoActiveIpButton"), Qt::LeftButton);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, "Caution");
    EXPECT_EQ(answerer.boxes().front().text, "This ipcam does not support active ip.");
}

TEST_F(CameraStatusSearch, TheSortSurvivesLeavingAndAnotherRecordersResultsStayApart) {
    search();
    complete();
    results()->horizontalHeader()->setSortIndicator(UiCameraAutoSearchModel::kPortColumn, Qt::DescendingOrder);
    page->leavePage();
    page->refreshSetting();

    EXPECT_EQ(results()->horizontalHeader()->sortIndicatorSection(), UiCameraAutoSearchModel::kPortColumn);
    EXPECT_EQ(results()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Of the ports 554, 80 and 8080 the largest comes first, which shows that the rows are really
    // sorted and not just the header's arrow restored.
    EXPECT_EQ(model()->index(0, UiCameraAutoSearchModel::kPortColumn).data().toInt(), 8080);

    // Results of a recorder the page keeps no list for are dropped, their buffer given back.
    const QUuid other = QUuid::createUuid();
    // The stray result comes after the page's own three, so a row count of 4 would mean that it
    // was mixed into the wrong list.
    report(other, kFound[2]);
    EXPECT_EQ(model()->rowCount(), 3);
    void* buffer = nullptr;
    EXPECT_EQ(acquireIpCamSearchBuffer(&buffer), 0);
}

TEST_F(CameraStatusSearch, LeavingStopsARunningSearch) {
    // The recorder takes the search and reports nothing, so that it still runs when the page is left.
    ASSERT_EQ(emulator->control("POST", "/emulator/request-answer?path=/Quor/IPCamSearchService&request=38&status=200",
                                ""),
              200);
    search();
    // Stop requests are counted once the search is running, so that only the one caused by leaving
    // makes the difference.
    const int before = stopRequests();
    page->leavePage();

    // There is no wait here: the stop request has to have reached the recorder by the time
    // leavePage returns.
    EXPECT_EQ(stopRequests(), before + 1);
    EXPECT_FALSE(page->getSearchState()->searching);
}

} // namespace
} // namespace camerastatustest
