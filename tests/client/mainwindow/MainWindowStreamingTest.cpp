// The window's streaming slots without a recorder: the stream-error fallback, the enlarged cell of the
// binding, and which mode's slots act.
#include "MainWindowFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <vector>

#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "render/D3DRender.h"

namespace mainwindowtest {
namespace {

// Calls the window's streaming slots directly and reads the outcome from the page's channel table,
// from spies on the start and stop signals, from the boxes a ModalBoxAnswerer catches and from the
// renderer's cell size. SetUp leaves each test with a fresh window in live view. Where a slot
// depends on a port's state, the test writes that state into the channel table first.
constexpr int kLiveView = 0;
constexpr int kPlayback = 1;

class StreamingSlotsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // The expected warnings are English literals, so the English texts have to be in place
        // before a slot raises a box.
        loadErrorTexts(ENGLISH_TRANSLATION_FILE);
        makeWindow();
        window->toolBarExchange(kLiveView);
    }
    // Returns a reference into the window's own table, so what a test writes here is what the next
    // slot call reads.
    ViewPortChannelInfo& node(int port) const { return (*window->getViewPage()->getChannelTable())[port]; }
};

TEST_F(StreamingSlotsTest, AMissingStreamFallsBackToTheFirstAndWarnsOncePerUserChoice) {
    // Stream modes count from 0, so 1 is the 2nd stream and 2 the 3rd. Mode 0 has nothing to fall
    // back from, and mode 3 is left as it is.
    const struct {
        int streamMode;
        uint8_t chosen;
        const char* warning; // null: no box
        int streamModeAfter;
    } cases[] = {
        {1, 1, "There is no 2nd stream support in this camera, system will set to 1st stream.", 0},
        {2, 1, "There is no 3rd stream support in this camera, system will set to 1st stream.", 0},
        {1, 0, nullptr, 0},
        {0, 1, nullptr, 0},
        {3, 1, nullptr, 3},
    };
    // The rows share one window and port, so each sets both fields anew; spy and answerer are made
    // per row to count from zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stream " << c.streamMode << " chosen " << int(c.chosen));
        node(2).streamMode = c.streamMode;
        node(2).userStreamSelected = c.chosen;
        QSignalSpy restarts(window.get(), &MainWindow::previewStart);
        ModalBoxAnswerer answerer;

        window->onReceivePreviewStreamError(2);
        // The first call has already set modes 1 and 2 to 0, so this one must add neither a box
        // nor a restart.
        window->onReceivePreviewStreamError(2);

        ASSERT_EQ(answerer.boxes().size(), c.warning != nullptr ? 1 : 0)
            << "a second error finds the port settled";
        if (c.warning != nullptr) {
            EXPECT_EQ(answerer.boxes().at(0).title, QStringLiteral("Warning"));
            EXPECT_EQ(answerer.boxes().at(0).text, QString::fromLatin1(c.warning));
        }
        EXPECT_EQ(node(2).streamMode, c.streamModeAfter);
        // A fallback also clears the user's choice. In row {3, 1} no fallback happens, so the mode
        // stays 3 and the choice stays 1.
        const bool fellBack = c.streamMode == 1 || c.streamMode == 2;
        EXPECT_EQ(node(2).userStreamSelected, fellBack ? 0 : c.chosen);
        ASSERT_EQ(restarts.size(), fellBack ? 1 : 0) << "the port restarts once, on its first stream";
        if (fellBack) {
            EXPECT_EQ(restarts.at(0).at(0).toInt(), 2);
        }
    }
}

TEST_F(StreamingSlotsTest, StreamErrorsOfPortsOutsideThePageChangeNothing) {
    ModalBoxAnswerer answerer;
    for (int port : {-1, 36, 1000}) {
        window->onReceivePreviewStreamError(port);
    }
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

// A full-size picture keeps its size only in the enlarged cell; the others are drawn at the renderer's
// reduced size.
TEST_F(StreamingSlotsTest, TheBindingsCountDecidesTheEnlargedCell) {
    window->resize(1280, 720);
    window->show();
    // The live view that construction enters starts its streams a second later, and binds the page then.
    QTest::qWait(1200);
    // Two bytes per pixel: 1280 * 720 * 2 = 1,843,200 bytes.
    const std::vector<uchar> picture(1280 * 720 * 2, 0x80);
    // Cell, picture and target rectangle are the same in every call, so a change of drawn size can
    // only come from the count.
    auto drawnSizeAfterBinding = [&](int count) {
        window->setBoundStreaming(5, count);
        D3DRender* renderer = window->getD3DRender();
        renderer->update(picture.data(), 1280, 720, QRect(0, 0, 320, 180), false, QString(), 5);
        return renderer->cellDrawSize(5);
    };
    ASSERT_NE(window->getD3DRender(), nullptr);
    const QSize enlarged = drawnSizeAfterBinding(8);
    const QSize reduced = drawnSizeAfterBinding(9);
    EXPECT_EQ(enlarged.height(), 720);
    EXPECT_LT(reduced.height(), enlarged.height());
    // The rows switch back and forth between the two sizes, so a size kept from the previous
    // binding would show.
    const struct {
        int count;
        bool enlarged;
    } cases[] = {{1, true}, {4, false}, {8, true}, {0, false}, {16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(drawnSizeAfterBinding(c.count), c.enlarged ? enlarged : reduced);
    }
}

TEST_F(StreamingSlotsTest, LiveViewSlotsActOnlyInTheLiveView) {
    QSignalSpy starts(window.get(), &MainWindow::previewStart);
    QSignalSpy stops(window.get(), &MainWindow::previewStop);
    window->startPreView();
    window->stopPreView(3);
    ASSERT_EQ(starts.size(), 1);
    // Without a port the slot sends -1, which stands for the whole page.
    EXPECT_EQ(starts.at(0), (QVariantList{-1, 1}));
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops.at(0), (QVariantList{3, 1}));

    window->toolBarExchange(kPlayback);
    window->startPreView(3);
    window->stopPreView(3);
    window->onReceiveViewPageItemDClick(3);
    // The spies span the whole test: the totals must stay at 1 through playback, then reach 3 with
    // the two restarts below.
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(stops.size(), 1);

    window->toolBarExchange(kLiveView);
    window->onReceiveViewPageItemDClick(3);
    window->updateDisplay(1);
    ASSERT_EQ(starts.size(), 3) << "a double click and a new division restart the whole page";
    EXPECT_EQ(starts.at(2), (QVariantList{-1, 1}));
    EXPECT_EQ(window->getViewPage()->getDivisionMode(), 1);
}

} // namespace
} // namespace mainwindowtest
