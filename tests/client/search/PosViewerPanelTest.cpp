// The POS viewer against the real SDK and connection manager logged into the emulator, whose POS store holds
// the lines of SeededSearchStores.h (twelve of camera 2 on 2 January 2024, 25 of camera 1 on 3 January); the
// live view's camera tree lists the manager's recorders with four cameras each, and the manager's data-search
// notifications and recorder signals reach the panel as the main window relays them. Message boxes and file dialogs are
// answered from timers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <string>
#include <vector>

#include "DataSearchPanelFixture.h"
#include "DataSearchRelay.h"
#include "FileDialogAnswerer.h"
#include "FourCameraTree.h"
#include "ModalBoxAnswerer.h"
#include "ScopedTimeZone.h"
#include "ScratchFolder.h"
#include "SearchRequestBodies.h"
#include "SeededSearchStores.h"
#include "interface/search/IfPosViewer.h"
#include "search/UiMultiComboBox.h"
#include "search/UiPosViewerDialog.h"
#include "widgets/UiProcessDialog.h"

namespace searchtest {
namespace {

// Used both to read the time cells and to click the header that sorts by time.
constexpr int kColumnTime = 3;
// One zone east and one west of UTC, 8 hours ahead and 5 behind in January, so a conversion
// through the local zone would show as a shift in either direction.
const char* const kZones[] = {"Asia/Taipei", "America/New_York"};

// Builds the time in the local zone of the moment, so it has to be called while the wanted
// ScopedTimeZone is in force.
QDateTime at(int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2024, 1, day), QTime(hour, minute, second));
}

class PosViewerPanel : public DataSearchPanelFixture {
protected:
    void SetUp() override {
        DataSearchPanelFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this one must stop
        // by itself before it uses the manager.
        if (HasFatalFailure())
            return;
        seed(kPosPath, posLines());
        // The tree is built before the panel and destroyed after it, so it exists for the panel's
        // whole life.
        cameraTree = std::make_unique<FourCameraTree>();
        panel = std::make_unique<UiPosViewerDialog>();
        relayDataSearch(manager, panel.get());
        // Queued, so the panel handles the disconnect from the event loop and not inside the
        // manager's emit. Tests must let events run before they look for the effect.
        QObject::connect(manager, &DVRConnectManager::deviceDisconnecting, panel.get(),
                         &UiPosViewerDialog::onReceiveDvrDisconnected, Qt::QueuedConnection);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    void TearDown() override {
        panel.reset();
        cameraTree.reset();
        DataSearchPanelFixture::TearDown();
    }

    // Looks a widget up by its object name. A renamed widget gives null, which the helpers below
    // dereference.
    template <typename T>
    T* child(const char* name) {
        return panel->findChild<T*>(name);
    }

    // Fills the form as the operator would and presses Search. Camera is the index of the one
    // entry to tick; -1 matches no entry and leaves all unticked.
    void search(int camera, const QDateTime& from, const QDateTime& to, const QString& keyword = QString(),
                bool wholeWord = false) {
        auto* cameras = child<UiMultiComboBox>("cameraComboBox");
        for (int entry = 0; entry < cameras->count(); ++entry)
            cameras->setItemChecked(entry, entry == camera);
        // setItemChecked stores the tick without touching the caption, so the caption is built
        // here.
        cameras->updateSelection();
        child<QDateEdit>("startDateEdit")->setDate(from.date());
        child<QTimeEdit>("startTimeEdit")->setTime(from.time());
        child<QDateEdit>("endDateEdit")->setDate(to.date());
        child<QTimeEdit>("endTimeEdit")->setTime(to.time());
        child<QLineEdit>("keywordLineEdit")->setText(keyword);
        child<QCheckBox>("matchKeyWordsCheckBox")->setChecked(wholeWord);
        click("searchButton");
    }

    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // Clicks the middle of the column's header: a section that starts at 100 and is 80 wide is
    // clicked at x = 140. The position is in viewport coordinates, so the click goes to the
    // header's viewport.
    void clickHeader(int column) {
        QHeaderView* header = table()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    bool busy() { return !panel->findChild<UiProcessDialog*>()->isHidden(); }
    bool moreEnabled() { return child<QPushButton>("resultMoreButton")->isEnabled(); }
    QTableWidget* table() { return child<QTableWidget>("searchResultTableWidget"); }
    // "(none)" tells a cell without an item from one with empty text.
    QString cell(int row, int column) {
        const QTableWidgetItem* item = table()->item(row, column);
        return item != nullptr ? item->text() : QString("(none)");
    }
    // Waits up to 30 seconds for the row count and for the busy panel to close. Both are needed:
    // the table may already have the wanted count while a search is still running.
    bool rowsShown(int count) {
        return QTest::qWaitFor([&] { return table()->rowCount() == count && !busy(); }, 30000);
    }
    std::vector<std::string> pageRequests() { return requestsNamed(kPosPath, kPageRequest); }

    // The exported file's lines (without the byte-order mark), after the save dialog was given its name.
    QList<QByteArray> exportedLines() {
        testsupport::ScratchFolder folder;
        const QString path = QString::fromStdString(folder.file("pos.csv"));
        // Must exist before the click, because the save dialog blocks inside click() until a timer
        // answers it.
        FileDialogAnswerer dialogs(path);
        click("resultSaveButton");
        QFile file(path);
        // Anything but exactly one dialog and a readable file gives an empty list, so the caller's
        // check of the line count fails.
        if (dialogs.opened() != 1 || !file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        if (!bytes.startsWith("\xEF\xBB\xBF"))
            return {};
        // Skips the three bytes of the mark. A file that ends in a line feed yields one empty last
        // element, so a header and 12 rows come out as 14 lines.
        return bytes.mid(3).split('\n');
    }

    std::unique_ptr<FourCameraTree> cameraTree;
    std::unique_ptr<UiPosViewerDialog> panel;
};

TEST_F(PosViewerPanel, ATickedCameraAndAWholeWordKeywordListTheRecordersLinesAtItsWallClock) {
    ASSERT_EQ(child<UiMultiComboBox>("cameraComboBox")->count(), 4);
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        ScopedTimeZone timeZone(zone);
        // Requests pile up over both zones, so each round counts from what was there before.
        const size_t before = pageRequests().size();
        search(kTill, at(2, 0), at(2, 23, 59, 59), QString::fromUtf8("café"), true);
        ASSERT_TRUE(rowsShown(12));
        ASSERT_EQ(pageRequests().size(), before + 1);
        const std::string request = pageRequests().back();
        // The request carries the camera's index, 2, while the table shows it counted from one, as
        // 3.
        EXPECT_EQ(testsupport::itemText(request, 17), "2");
        EXPECT_EQ(testsupport::itemText(request, 73), "WHOLEWORD");
        // The UTF-8 bytes of the keyword, with the accented letter as the two bytes C3 A9.
        EXPECT_EQ(testsupport::itemText(request, 56), "\x63\x61\x66\xC3\xA9");
        // 1704153600 is midnight of 2 January 2024 in UTC. It is expected in both zones, so the
        // time typed in is sent as if it were UTC; a real conversion from Taipei would give 28800
        // less.
        EXPECT_EQ(testsupport::itemText(request, 28, "type=\"80\""), "LINUX-1704153600-0");
        for (int row = 0; row < 12; ++row) {
            EXPECT_EQ(cell(row, 0), QString::number(row + 1));
            EXPECT_EQ(cell(row, 1), "DVR 1");
            EXPECT_EQ(cell(row, 2), "3");
            EXPECT_EQ(cell(row, kColumnTime), at(2, 3, 4 + row, 5).toString("yyyy/MM/dd hh:mm:ss"));
            EXPECT_EQ(cell(row, 4), QString::fromUtf8("1 café au lait, 2.50 #") + QString::number(row));
        }
        // The camera cell carries the recorder's address, port and id as item data, beside the
        // text it shows.
        EXPECT_EQ(table()->item(0, 2)->data(UiPosViewerDialog::kAddressRole).toString(), "127.0.0.1");
        EXPECT_EQ(table()->item(0, 2)->data(UiPosViewerDialog::kPortRole).toString(), QString::number(a.port));
        EXPECT_EQ(table()->item(0, 2)->data(UiPosViewerDialog::kRecorderIdRole).toString(), a.dvrId.toString());
        // Twelve lines are fewer than the 20 a page brings in TheClickedSortHoldsForTheNextPage,
        // so nothing is left to ask for.
        EXPECT_FALSE(moreEnabled());

        QSignalSpy playback(panel.get(), &UiPosViewerDialog::openPlayback);
        const QRect first = table()->visualItemRect(table()->item(0, 2));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, first.center());
        // The single click before it must not open playback; one signal in all proves that only
        // the double click does.
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, first.center());
        ASSERT_EQ(playback.size(), 1);
        EXPECT_EQ(playback[0][0].toUuid(), a.dvrId);
        EXPECT_EQ(playback[0][1].toInt(), kTill);
        EXPECT_EQ(playback[0][2].toDateTime(), at(2, 3, 4, 5));
    }
}

TEST_F(PosViewerPanel, ExportWritesAllFiveColumnsAlsoWhileDocked) {
    search(kTill, at(2, 0), at(2, 23, 59, 59));
    ASSERT_TRUE(rowsShown(12));
    const QByteArray header = "No.,Server Name,Camera,Time,POS Data";
    // The POS text contains a comma and is therefore quoted, while the other columns are written
    // bare.
    const QByteArray firstLine = QString::fromUtf8("1,DVR 1,3,2024/01/02 03:04:05,\"1 café au lait, 2.50 #0\"").toUtf8();
    QList<QByteArray> lines = exportedLines();
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], firstLine);
    EXPECT_EQ(lines[13], "");

    // Docking hides the number column. The export must not follow the visible columns, so the same
    // 14 lines are expected again.
    panel->onSetFloattingWindowEnabled(0);
    EXPECT_TRUE(table()->isColumnHidden(0));
    lines = exportedLines();
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], firstLine);
}

TEST_F(PosViewerPanel, BadInputWarnsAndSendsNothing) {
    ModalBoxAnswerer boxes;
    // Begin and end are equal here, which is refused just like a begin after the end.
    search(kTill, at(5, 10), at(5, 10));
    // No camera is ticked, and this search must end without a box, so only two boxes come from
    // three searches.
    search(-1, at(2, 0), at(2, 23));
    child<QComboBox>("serverComboBox")->clear();
    search(kTill, at(2, 0), at(2, 23));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes().size() == 2; }, 60000));
    // Leaves time for a late third box, which the wait above would not have noticed.
    QTest::qWait(100);
    ASSERT_EQ(boxes.boxes().size(), 2) << "no box for no camera";
    EXPECT_EQ(boxes.boxes()[0].text, "The begin time must be early than the end time, please set again!");
    EXPECT_EQ(boxes.boxes()[1].text, "Please select a server to connect!!!");
    EXPECT_EQ(boxes.boxes()[1].title, "Warning");
    EXPECT_TRUE(pageRequests().empty());
    EXPECT_FALSE(busy());
}

// The store holds 25 lines for this camera, so the first page brings 20 and the second 5. The new
// rows must be sorted in among the old ones, not appended below them.
TEST_F(PosViewerPanel, TheClickedSortHoldsForTheNextPage) {
    search(kDoor, at(3, 0), at(3, 23));
    ASSERT_TRUE(rowsShown(20));
    EXPECT_TRUE(moreEnabled());
    clickHeader(kColumnTime);
    EXPECT_EQ(cell(0, 4), "door 0");
    // The first click sorts ascending and the second turns it round, so "door 19" leads the 20
    // rows loaded so far.
    clickHeader(kColumnTime);
    EXPECT_EQ(cell(0, 4), "door 19");
    EXPECT_EQ(cell(19, 4), "door 0");

    click("resultMoreButton");
    ASSERT_TRUE(rowsShown(25));
    EXPECT_FALSE(moreEnabled());
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(cell(row, 4), "door " + QString::number(24 - row)) << row;
    // The next page asked from just after the 20th line.
    EXPECT_EQ(testsupport::itemText(pageRequests().back(), 28, "type=\"80\""),
              "LINUX-" + std::to_string(kDoorLines + 60 * 19) + "-1");

    // Numbers run on over both pages and sort by value; sorted as text, "9" would come last
    // instead of "25".
    clickHeader(0);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(24, 0), "25");
}

TEST_F(PosViewerPanel, APageOfNoLinesLeavesTheTableEmptyAndClosesTheBusyPanel) {
    ModalBoxAnswerer boxes;
    search(kTill, at(2, 0), at(2, 23), "no such word");
    // Checked first because the table is empty from the start: without a search under way
    // rowsShown(0) would hold at once and prove nothing.
    ASSERT_TRUE(busy());
    ASSERT_TRUE(rowsShown(0));
    EXPECT_EQ(pageRequests().size(), 1u);
    EXPECT_FALSE(moreEnabled());
    QTest::qWait(100);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(PosViewerPanel, AnEndForThisPanelsRecordClosesTheBusyPanelSilentlyAndAnotherChangesNothing) {
    // The test relies on the busy panel staying up under this answer until the Stop button is
    // pressed.
    answerOnly(kPosPath, kPageRequest, 200);
    ModalBoxAnswerer boxes;
    search(kTill, at(2, 0), at(2, 23));
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy(); }, 30000));
    IfPosViewer other;
    // The end code travels in the pointer argument itself, widened through intptr_t, and must not
    // be dereferenced. The recorder is the right one, so only the foreign record can make the
    // panel ignore the message.
    panel->onReceivedNotifciation(a.dvrId, KYVCODE_M_POS_SEARCH_ABORT, other.resultRecord(),
                                  reinterpret_cast<void*>(intptr_t{KYVCODE_S_DATA_SEARCH_STOP_SEARCH}));
    EXPECT_TRUE(busy());

    QTest::mouseClick(panel->findChild<UiProcessDialog*>()->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 30000));
    QTest::qWait(100);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(PosViewerPanel, TheSearchedRecorderDisconnectedResetsTheSearchAndClosesTheBusyPanel) {
    search(kDoor, at(3, 0), at(3, 23), "door", true);
    // The first page is loaded normally, then the next one is left pending, so the disconnect
    // meets both rows to clear and a busy panel to close.
    ASSERT_TRUE(rowsShown(20));
    answerOnly(kPosPath, kPageRequest, 200);
    click("resultMoreButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy(); }, 30000));

    // The id of a recorder that wasn't searched must leave the search, the rows and the keyword
    // alone.
    panel->onReceiveDvrDisconnected(QUuid::createUuid());
    EXPECT_TRUE(busy());
    EXPECT_EQ(table()->rowCount(), 20);
    EXPECT_EQ(child<QLineEdit>("keywordLineEdit")->text(), "door");

    // Goes through the manager instead of calling the slot, so the connection made in SetUp is
    // tested too. The call is queued and takes effect once rowsShown runs the event loop.
    ASSERT_TRUE(QMetaObject::invokeMethod(manager, "emitDeviceDisconnected", Qt::QueuedConnection,
                                          Q_ARG(QUuid, a.dvrId)));
    ASSERT_TRUE(rowsShown(0));
    EXPECT_TRUE(child<QLineEdit>("keywordLineEdit")->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>("matchKeyWordsCheckBox")->isChecked());
    EXPECT_FALSE(moreEnabled());
    // The reset clears the search but keeps the recorder in the server list.
    EXPECT_EQ(child<QComboBox>("serverComboBox")->count(), 1);
}

} // namespace
} // namespace searchtest
