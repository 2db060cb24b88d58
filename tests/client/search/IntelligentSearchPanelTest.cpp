// The intelligent search panel on a real view page whose focused port shows the emulator's moving-square
// camera and whose search rectangle the test sets; the search is the real one with the real SDK and
// connection manager, its requests logged on their way. Batches that the layout tests need are handed to
// the panel as the search hands them over. Message boxes are answered from a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "HandedCallbackRecorder.h"
#include "KyvCode.h"
#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "QueuedSignalSpy.h"
#include "RecordingSearch.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/IntelligentSearchResult.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiViewItemWidget.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "preview_playback/UiViewPageWidget.h"
#include "search/UiIntelligentSearch.h"
#include "search/UiIntelligentSearchItem.h"
#include "widgets/UiProcessDialog.h"

namespace searchtest {
namespace {

using intelligentsearchtest::HandedCallbackRecorder;
using intelligentsearchtest::handedCallback;
using intelligentsearchtest::kCamera;
using intelligentsearchtest::kGapStart;
using intelligentsearchtest::kMotionTimes;
using intelligentsearchtest::kRecordingStart;
using intelligentsearchtest::RecordingSearch;

// Indices into the page's channel table; the second port lets the tests move the focus away and
// back.
constexpr int kPort = 5;
constexpr int kOtherPort = 6;
// Around the square's path: pixels 8 to 88 across and 32 to 80 down of 160 x 120.
const QPointF kPathTopLeft(0.05, 32.0 / 120);
const QPointF kPathBottomRight(0.55, 80.0 / 120);

// Builds a page and a panel around a RecordingSearch for each test. The panel gets plain pointers
// to the page and the search; the fixture keeps logic just to look at the requests and does not
// delete it.
class IntelligentSearchPanel : public HandedCallbackRecorder {
protected:
    void SetUp() override {
        HandedCallbackRecorder::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the page and panel would still be built on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        page = std::make_unique<UiViewPageWidget>(7, 36, nullptr);
        page->resize(800, 600);
        page->show();
        makePanel();
    }

    // The panel goes first: it holds a plain pointer to the page and switches rectangle mode off
    // on the page's ports as it is destroyed. The base is torn down last, after the panel and its
    // search have stopped using the recorder.
    void TearDown() override {
        panel.reset();
        page.reset();
        HandedCallbackRecorder::TearDown();
    }

    void makePanel() {
        logic = new RecordingSearch;
        panel = std::make_unique<UiIntelligentSearch>(nullptr, logic);
        panel->setViewPage(page.get());
        panel->setPlaybackCallback(handedCallback);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    // The port shows the camera, is focused, and the rectangle lies around the square's path.
    void focusCamera(int port = kPort, int recorderIndex = 0, int camera = kCamera) {
        // A reference into the page's own table, so the writes below take effect at once. They
        // come before the port is selected and the panel told, so that the panel finds the
        // recorder and camera filled in when it looks at the new focus.
        ViewPortChannelInfo& record = (*page->getChannelTable())[static_cast<size_t>(port)];
        record.NVR_ID = recorderIndex;
        record.NVR_CH_ID = camera;
        record.nvrUuid = recorder.dvrId;
        record.connetOrDisplayMode = 1;
        page->onViewPortSelected(page->getPort(port));
        panel->onChangeChannel();
        drawRectangle(port, kPathTopLeft, kPathBottomRight);
    }

    // The corners are fractions of the picture's width and height, not pixels: x = 0.05 is pixel 8
    // of 160.
    void drawRectangle(int port, QPointF topLeft, QPointF bottomRight) {
        page->getPort(port)->getOutputWidget()->setSearchRect(topLeft, bottomRight);
    }

    bool inRectangleMode(int port) { return page->getPort(port)->getOutputWidget()->isSearchRectMode(); }

    // The span in the recorder's wall-clock seconds, the interval in seconds.
    void setSpan(uint32_t from, uint32_t to, int interval = 10) {
        // The date and time editors work on QDateTime parts, so each wall-clock second is
        // converted once and then split over its two editors.
        const QDateTime start = WallClockSeconds::toLocal(from);
        const QDateTime end = WallClockSeconds::toLocal(to);
        child<QDateEdit>("dateStart")->setDate(start.date());
        child<QTimeEdit>("timeStart")->setTime(start.time());
        child<QDateEdit>("dateEnd")->setDate(end.date());
        child<QTimeEdit>("timeEnd")->setTime(end.time());
        child<QSpinBox>("spinInterval")->setValue(interval);
    }

    // Finds a widget or layout by its object name. An unknown name gives null, which the callers
    // use without a check, so the names here must follow those in the panel.
    template <typename T> T* child(const char* name) { return panel->findChild<T*>(name); }

    // Sends real mouse events, so a disabled button does not react, just as for an operator.
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    UiProcessDialog* busyPanel() { return panel->findChild<UiProcessDialog*>(); }
    bool busy() { return !busyPanel()->isHidden(); }
    bool moreEnabled() { return child<QPushButton>("btnMore")->isEnabled(); }

    // The numbers of the tiles of each column in the result row, top to bottom.
    std::map<QString, std::vector<int>> columns() {
        std::map<QString, std::vector<int>> shown;
        const QLayout* row = child<QLayout>("hLayoutSearchResult");
        for (int index = 0; index < row->count(); ++index) {
            const QLayout* column = row->itemAt(index)->layout();
            // The index operator makes an entry even for a column without tiles. A test that
            // compares the whole map therefore also checks which column layouts are in the row: an
            // empty left column would show up as an extra key.
            std::vector<int>& numbers = shown[column->objectName()];
            for (int item = 0; item < column->count(); ++item) {
                // Spacers have no widget, and the cast turns that null, like a widget of another
                // type, into null, so both are passed over.
                if (const auto* tile = qobject_cast<UiIntelligentSearchItem*>(column->itemAt(item)->widget())) {
                    // The number stands before the '#': "3#DVR 1-Camera2" gives 3.
                    numbers.push_back(infoOf(tile).section('#', 0, 0).toInt());
                }
            }
        }
        return shown;
    }

    static QString infoOf(const UiIntelligentSearchItem* tile) { return tile->findChild<QLabel*>("labelInfo")->text(); }

    // The texts of the tiles in the order they were made.
    QStringList infoTexts() {
        QStringList texts;
        for (const UiIntelligentSearchItem* tile : tiles()) {
            texts << infoOf(tile);
        }
        return texts;
    }

    QList<UiIntelligentSearchItem*> tiles() { return panel->findChildren<UiIntelligentSearchItem*>(); }

    // Relies on the click itself putting the panel into its busy state; if that happened later,
    // the wait would end at once. False means that the search was still running after 120 seconds.
    bool searchAndWait() {
        click("btnSearch");
        return QTest::qWaitFor([&] { return !busy(); }, 120000);
    }

    // Hands the panel a batch as the search does when it completes one.
    void handOver(int count, int camera = kCamera) {
        // The results belong to this function and are deleted as soon as the panel returns, so the
        // panel may not hold on to the pointers. Find times are one second apart, and a count of 0
        // hands over an empty batch, which the panel treats as a search without hits.
        QList<IntelligentSearchResult*> batch;
        for (int index = 0; index < count; ++index) {
            auto* result = new IntelligentSearchResult;
            result->findTime = WallClockSeconds::toLocal(kRecordingStart + static_cast<uint32_t>(index));
            result->snapshot = QImage(160, 120, QImage::Format_RGB888);
            result->snapshot.fill(Qt::gray);
            result->recorder = recorder.dvrId;
            result->camera = camera;
            batch.append(result);
        }
        panel->onReceiveResult(batch);
        qDeleteAll(batch);
    }

    std::unique_ptr<UiViewPageWidget> page;
    RecordingSearch* logic = nullptr;
    std::unique_ptr<UiIntelligentSearch> panel;
};

using Columns = std::map<QString, std::vector<int>>;

// Both ends are included: range(1, 3) is {1, 2, 3}.
std::vector<int> range(int from, int to) {
    std::vector<int> numbers;
    for (int number = from; number <= to; ++number) {
        numbers.push_back(number);
    }
    return numbers;
}

// The square's slot after a hit, scaled into the 96 x 72 tile picture.
QPoint squareInTile(int hit) {
    // The slots alternate, so hit 0 is in slot 1 and hit 1 in slot 0. For hit 0 the centre is
    // pixel (64, 56) of 160 x 120, which scales to (38, 33) in the tile; for hit 1 it is (32, 56),
    // which scales to (19, 33). The integer division rounds down.
    const int slot = (hit + 1) % 2;
    return QPoint((16 + 32 * slot + 16) * 96 / 160, 56 * 72 / 120);
}

// Runs a real search over 45 seconds that hold three motions and checks each tile's time, picture
// and source, then the double click, and last how tiles are numbered over a new search and a
// further batch.
TEST_F(IntelligentSearchPanel, TilesShowTheHitsOfTheSquareAndADoubleClickAsksForItsPlayback) {
    focusCamera();
    setSpan(kRecordingStart, kRecordingStart + 45);
    QSignalSpy playback(panel.get(), &UiIntelligentSearch::playbackIntelligentSearch);
    // Clicked directly rather than through searchAndWait, so that the busy state can be checked
    // while the search runs.
    click("btnSearch");
    EXPECT_TRUE(busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !busy(); }, 120000));

    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchCenter", range(1, 3)}}));
    EXPECT_EQ(infoTexts(), (QStringList{"1#DVR 1-Camera2", "2#DVR 1-Camera2", "3#DVR 1-Camera2"}));
    std::vector<uint32_t> afterEachHit;
    const QList<UiIntelligentSearchItem*> found = tiles();
    ASSERT_EQ(found.size(), 3);
    for (int hit = 0; hit < 3; ++hit) {
        SCOPED_TRACE(hit);
        UiIntelligentSearchItem* tile = found[hit];
        // The tiles are expected in the order of the motions, so the hit number indexes both
        // lists.
        const QDateTime motion = WallClockSeconds::toLocal(kMotionTimes[static_cast<size_t>(hit)]);
        EXPECT_EQ(tile->getFindTime(), motion);
        EXPECT_EQ(tile->findChild<QLabel*>("labelFindTime")->text(), motion.toString("yyyy/MM/dd\nhh:mm:ss"));
        const QImage picture = tile->findChild<QLabel*>("labelSnapshot")->pixmap().toImage();
        ASSERT_EQ(picture.size(), QSize(96, 72));
        EXPECT_GT(qGray(picture.pixel(squareInTile(hit))), 230) << "the square where it moved to";
        QUuid source;
        int camera = -1;
        int port = -1;
        // The values set above cannot be right by chance: camera and port start at -1 and the id
        // at null.
        tile->getResultSource(&source, &camera, &port);
        EXPECT_EQ(source, recorder.dvrId);
        EXPECT_EQ(camera, kCamera);
        EXPECT_EQ(port, kPort);
        // After a hit the search is expected to go on one interval later, and setSpan's default
        // interval is 10 seconds.
        afterEachHit.push_back(kMotionTimes[static_cast<size_t>(hit)] + 10);
    }
    EXPECT_EQ(logic->seekSeconds(), afterEachHit) << "the interval of the spin box";
    EXPECT_FALSE(moreEnabled()) << "fewer than 20 hits";

    QTest::mouseDClick(found[1], Qt::LeftButton);
    ASSERT_EQ(playback.size(), 1);
    EXPECT_EQ(playback[0][0].value<UiIntelligentSearchItem*>(), found[1]);

    // A new Search numbers from 1 again; a later batch goes on with the numbers.
    ASSERT_TRUE(searchAndWait());
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchCenter", range(1, 3)}}));
    // Camera index 2 is shown as Camera3, one higher, and the numbering goes on from 3 to 4 and 5.
    handOver(2, 2);
    EXPECT_EQ(infoTexts(), (QStringList{"1#DVR 1-Camera2", "2#DVR 1-Camera2", "3#DVR 1-Camera2", "4#DVR 1-Camera3",
                                        "5#DVR 1-Camera3"}));
}

// Odd numbers go left and even ones right. With five tiles the left column holds three and the
// right two, so tile 6 of the next batch has to go right: dealing continues over batches instead
// of starting again on the left.
TEST_F(IntelligentSearchPanel, FloatingDealsTheTilesIntoTwoColumnsLeftFirstAndDockingRestoresTheirOrder) {
    focusCamera();
    handOver(5);
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchCenter", range(1, 5)}})) << "docked at first";

    panel->onTopLevelChanged(1);
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchLeft", {1, 3, 5}}, {"vLayoutSearchRight", {2, 4}}}));
    handOver(3);
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchLeft", {1, 3, 5, 7}}, {"vLayoutSearchRight", {2, 4, 6, 8}}}));
    panel->onTopLevelChanged(1);
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchLeft", {1, 3, 5, 7}}, {"vLayoutSearchRight", {2, 4, 6, 8}}}))
        << "floating twice moves nothing";

    panel->onTopLevelChanged(0);
    // Docking has to merge the columns by number; putting one column after the other would give 1,
    // 3, 5, 7, 2, 4, 6, 8.
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchCenter", range(1, 8)}}));
    handOver(1);
    EXPECT_EQ(columns(), (Columns{{"vLayoutSearchCenter", range(1, 9)}}));
}

TEST_F(IntelligentSearchPanel, FloatingPutsTheLabelsBesideTheirControlsAndDockingAboveThem) {
    auto* grid = static_cast<QGridLayout*>(child<QWidget>("groupCondition")->layout());
    const auto positionOf = [&](const char* name) {
        // Stays {-1, -1} when the widget is not directly in the grid, as with one that sits in a
        // nested layout; asking for the position of index -1 would be invalid.
        int row = -1;
        int column = -1;
        int rowSpan = 0;
        int columnSpan = 0;
        const int index = grid->indexOf(child<QWidget>(name));
        if (index >= 0) {
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        }
        return std::pair{row, column};
    };
    // The interval label changes its layout: docked it is in hLayoutInterval, floating it is in
    // the grid itself, and then this gives -1.
    const auto intervalRowIndex = [&] { return child<QLayout>("hLayoutInterval")->indexOf(child<QWidget>("labelInterval")); };
    // Checked both before floating and after docking again, so the round trip must bring back the
    // first arrangement exactly.
    const auto docked = [&] {
        EXPECT_EQ(positionOf("labelSensitivity"), (std::pair{0, 2}));
        EXPECT_EQ(positionOf("labelStart"), (std::pair{2, 2}));
        EXPECT_EQ(positionOf("labelEnd"), (std::pair{4, 2}));
        EXPECT_EQ(intervalRowIndex(), 0) << "the interval label first in its row";
        for (const char* name : {"dateStart", "timeStart", "dateEnd", "timeEnd"}) {
            EXPECT_EQ(child<QWidget>(name)->minimumWidth(), 100) << name;
        }
    };
    docked();

    panel->onTopLevelChanged(1);
    EXPECT_EQ(positionOf("labelSensitivity"), (std::pair{1, 1}));
    EXPECT_EQ(positionOf("labelStart"), (std::pair{3, 1}));
    EXPECT_EQ(positionOf("labelEnd"), (std::pair{5, 1}));
    // Beside its control, the interval label has a grid cell of its own; the next check makes sure
    // that it has left its former row.
    EXPECT_EQ(positionOf("labelInterval"), (std::pair{6, 1}));
    EXPECT_EQ(intervalRowIndex(), -1);
    EXPECT_EQ(child<QWidget>("timeEnd")->minimumWidth(), 110);
    EXPECT_EQ(grid->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(child<QLayout>("contentsLayout")->contentsMargins(), QMargins(15, 7, 15, 15));
    EXPECT_EQ(child<QLayout>("hLayoutSensitivity")->contentsMargins(), QMargins(0, 0, 0, 0));

    panel->onTopLevelChanged(0);
    docked();
    EXPECT_EQ(grid->contentsMargins(), QMargins(3, 10, 3, 10));
    EXPECT_EQ(child<QLayout>("contentsLayout")->contentsMargins(), QMargins(3, 2, 3, 10));
    EXPECT_EQ(child<QLayout>("hLayoutSensitivity")->contentsMargins(), QMargins(5, 0, 0, 5));
}

TEST_F(IntelligentSearchPanel, AFullBatchOffersMoreAndMoreWithNothingLeftWithdrawsIt) {
    focusCamera();
    // A full batch is 20 hits. 19 is the largest that does not offer More, and after both batches
    // the last tile is number 19 + 20 = 39.
    handOver(19);
    EXPECT_FALSE(moreEnabled());
    handOver(20);
    EXPECT_TRUE(moreEnabled());
    EXPECT_EQ(columns()["vLayoutSearchCenter"].back(), 39);
    // No stream is open: there is nothing to go on with.
    click("btnMore");
    EXPECT_FALSE(moreEnabled());
    EXPECT_FALSE(busy());
    EXPECT_TRUE(logic->requests.empty());
}

TEST_F(IntelligentSearchPanel, BadInputIsWarnedAboutAndStartsNothing) {
    // Each case spoils one thing in an otherwise valid setup. A code of 0 means that the panel is
    // expected to stay silent, with no box at all.
    const struct {
        const char* name;
        std::function<void()> arrange;
        int code;
    } cases[] = {
        {"port without camera", [&] { focusCamera(kPort, -1); }, 2000052},
        {"start equals end", [&] { setSpan(kRecordingStart + 5, kRecordingStart + 5); }, 2000109},
        {"no rectangle", [&] { page->disableSearchRect(false); }, 0},
        {"empty rectangle", [&] { drawRectangle(kPort, QPointF(0, 0), QPointF(0, 0)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up afresh for each case, because the one before has left a bad recorder index, span
        // or rectangle behind.
        focusCamera();
        setSpan(kRecordingStart, kRecordingStart + 20);
        // Gives the check at the end of the loop at least one tile that a refused search could
        // wrongly remove.
        handOver(1);
        c.arrange();
        // One per case, so that each counts its own boxes. It must exist before the click, since
        // the box may block inside it until it is answered.
        ModalBoxAnswerer answerer;
        click("btnSearch");
        // Leaves time for a box or a request that comes only after the click has returned.
        QTest::qWait(50);
        if (c.code != 0) {
            ASSERT_EQ(answerer.boxes().size(), 1);
            EXPECT_EQ(answerer.boxes()[0].title, "Warning");
            EXPECT_EQ(answerer.boxes()[0].text, UiGlobalHolder::getInstance()->getErrorText(c.code));
        } else {
            EXPECT_TRUE(answerer.boxes().isEmpty());
        }
        EXPECT_TRUE(logic->requests.empty());
        EXPECT_FALSE(busy());
        EXPECT_FALSE(tiles().isEmpty()) << "the tiles stay";
    }
    // If the table were not loaded, both sides of the comparisons above could be the same fallback
    // text and still match.
    EXPECT_NE(UiGlobalHolder::getInstance()->getErrorText(2000052), "Error") << "the texts come from the table";
}

// Moving the start beyond the end is allowed in the editors; the span is refused when Search is
// clicked.
TEST_F(IntelligentSearchPanel, AStartMovedPastTheEndLeavesTheEndAsItWasAndSearchRefusesTheSpan) {
    EXPECT_EQ(child<QDateEdit>("dateEnd")->minimumDate(), child<QDateEdit>("dateStart")->date())
        << "the end may not be stepped below the start";
    focusCamera();
    setSpan(kRecordingStart, kRecordingStart + 20);
    const QDate end = child<QDateEdit>("dateEnd")->date();
    // One year past the end date, so the start is later whatever the times of day are.
    child<QDateEdit>("dateStart")->setDate(end.addYears(1));
    EXPECT_EQ(child<QDateEdit>("dateEnd")->date(), end) << "the end is not moved behind the operator's back";

    ModalBoxAnswerer answerer;
    click("btnSearch");
    QTest::qWait(50);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text, UiGlobalHolder::getInstance()->getErrorText(2000109));
    EXPECT_TRUE(logic->requests.empty());
}

TEST_F(IntelligentSearchPanel, ASearchRefusedForItsRecorderOrFindingNothingSaysSo) {
    focusCamera();
    setSpan(kRecordingStart, kRecordingStart + 20);
    (*page->getChannelTable())[kPort].nvrUuid = unreachable.dvrId;
    {
        // This answerer goes at the end of the block, so the one below starts with no boxes and
        // does not compete with it for the next box.
        ModalBoxAnswerer answerer;
        click("btnSearch");
        QTest::qWait(50);
        ASSERT_EQ(answerer.boxes().size(), 1) << "a recorder the search cannot hold";
        EXPECT_EQ(answerer.boxes()[0].text,
                  UiGlobalHolder::getInstance()->getErrorText(KYVCODE_E_NETWORK_DISCONNECT));
        EXPECT_FALSE(busy());
    }
    ModalBoxAnswerer answerer;
    // An empty batch handed over directly stands for a search that ran to its end without a hit.
    handOver(0);
    // The box may be shown after the call has returned, so it is waited for rather than expected
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.boxes().size() == 1; }, 60000))
        << "a batch without hits";
    EXPECT_EQ(answerer.boxes()[0].text, UiGlobalHolder::getInstance()->getErrorText(2000088));
    handOver(3);
    QTest::qWait(50);
    EXPECT_EQ(answerer.boxes().size(), 1) << "a batch with hits says nothing";
}

// No focusCamera here, so the page has no port selected by the test. The 20 tiles are handed over
// first to enable More; otherwise its being disabled after the click would prove nothing.
TEST_F(IntelligentSearchPanel, SearchWithoutAFocusedPortOnlyWithdrawsMore) {
    handOver(20);
    ASSERT_TRUE(moreEnabled());
    ModalBoxAnswerer answerer;
    click("btnSearch");
    QTest::qWait(50);
    EXPECT_FALSE(moreEnabled());
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(tiles().size(), 20);
    EXPECT_TRUE(logic->requests.empty());
}

TEST_F(IntelligentSearchPanel, TheFocusedPortAloneIsInRectangleModeUnlessTheWindowIsMinimised) {
    // Both ports get a camera and a rectangle, and the focus ends on kPort. The later checks then
    // depend on the focus and not on one port lacking its setup.
    focusCamera(kOtherPort);
    focusCamera(kPort);
    handOver(20);
    ASSERT_TRUE(moreEnabled());
    // Telling the panel about a channel change while the focus is unchanged must not withdraw
    // More; the real change of port below must.
    panel->onChangeChannel();
    EXPECT_TRUE(moreEnabled()) << "the same port";

    focusCamera(kOtherPort);
    EXPECT_TRUE(inRectangleMode(kOtherPort));
    EXPECT_FALSE(inRectangleMode(kPort));
    EXPECT_FALSE(moreEnabled());

    panel->onMinimized();
    EXPECT_FALSE(inRectangleMode(kOtherPort));
    // The focus moves while the window is minimised. The panel must ignore it for now and catch up
    // in onNormalized, entering rectangle mode on the port that is focused then.
    page->onViewPortSelected(page->getPort(kPort));
    panel->onChangeChannel();
    EXPECT_FALSE(inRectangleMode(kPort)) << "minimised, the focus is not followed";
    panel->onNormalized();
    EXPECT_TRUE(inRectangleMode(kPort));
    EXPECT_FALSE(inRectangleMode(kOtherPort));

    // The page outlives the panel here, so the port can still be asked. TearDown resets the
    // pointer again, which does nothing on an empty one.
    panel.reset();
    EXPECT_FALSE(inRectangleMode(kPort)) << "the panel ends rectangle mode when it goes";
}

TEST_F(IntelligentSearchPanel, ASpanWithoutRecordingShowsTheCodesTextAndLeavesSearchEnabled) {
    focusCamera();
    // A span of 40 seconds that starts 10 seconds into the gap, so the search finds no recording
    // to open.
    setSpan(kGapStart + 10, kGapStart + 50);
    ModalBoxAnswerer answerer;
    click("btnSearch");
    // The recorder has to answer before the panel can know that there is no recording, hence the
    // wait instead of a check right after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.boxes().size() == 1; }, 30000));
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text,
              UiGlobalHolder::getInstance()->getErrorText(KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA));
    EXPECT_TRUE(child<QPushButton>("btnSearch")->isEnabled());
    EXPECT_FALSE(busy());
    EXPECT_TRUE(tiles().isEmpty());
}

TEST_F(IntelligentSearchPanel, TheSearchedRecorderDisconnectingClearsTheTilesAndGivesItsUnitBack) {
    focusCamera();
    setSpan(kRecordingStart, kRecordingStart + 20);
    ASSERT_TRUE(searchAndWait());
    // Two of the motions fall in the first 20 seconds; with the 20 tiles handed over next there
    // are 22.
    ASSERT_EQ(tiles().size(), 2);
    handOver(20);
    ASSERT_TRUE(moreEnabled());
    // The finished search still holds one of the recorder's 64 playback units, since More could go
    // on with it. The disconnect further down has to give it back.
    EXPECT_EQ(entry(recorder.dvrId).playbackCount->available(), 63);

    // A disconnect of a recorder other than the searched one must leave tiles, More and the unit
    // alone.
    panel->onReceiveDvrDisconnected(unreachable.dvrId);
    EXPECT_EQ(tiles().size(), 22) << "another recorder";
    EXPECT_TRUE(moreEnabled());

    panel->onReceiveDvrDisconnected(recorder.dvrId);
    EXPECT_TRUE(tiles().isEmpty());
    EXPECT_FALSE(moreEnabled());
    EXPECT_EQ(entry(recorder.dvrId).playbackCount->available(), 64);
    EXPECT_TRUE(logic->boundRecorder().isNull());
}

// Stops a search once by its button and once by destroying the panel, each time while it runs.
// Each time its connections must be closed and another stream must play afterwards.
TEST_F(IntelligentSearchPanel, AfterStopAndAfterThePanelIsGoneTheRecorderStreamsToTheHandedCallback) {
    focusCamera();
    setSpan(kRecordingStart, kRecordingStart + 40);
    // The search decides on each frame on the SDK's callback thread and signals its decision there.
    testsupport::QueuedSignalSpy nextFrames(logic, &IfIntelligentSearch::nextFrame);
    testsupport::QueuedSignalSpy seeks(logic, &IfIntelligentSearch::seekFrame);
    click("btnSearch");
    ASSERT_TRUE(busy());
    QTest::mouseClick(busyPanel()->findChild<QPushButton*>("btnStop"), Qt::LeftButton);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(searchConnectionsClosed());
    // Delivers the signals that were queued before the stop, so that they belong to the count
    // below and are not taken for new decisions.
    QCoreApplication::processEvents();
    const auto decisions = nextFrames.size() + seeks.size();

    playAnotherStream();
    // Brings in signals queued while the other stream played; without this a stray decision could
    // go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(nextFrames.size() + seeks.size(), decisions) << "no frame reached the search";

    // Closed while its search runs.
    click("btnSearch");
    ASSERT_TRUE(busy());
    panel.reset();
    EXPECT_TRUE(searchConnectionsClosed());
    playAnotherStream();
}

} // namespace
} // namespace searchtest
