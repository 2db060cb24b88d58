// The small live preview: the ports it shows for a count of cameras, where each frame is drawn and with
// which status picture, the check timer, the streaming control's requests and the order of destruction.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "SharedPreviewCallback.h"
#include "ViewPageFixture.h"
#include "WaitUntil.h"
#include "WaitWithEvents.h"
#include "preview_playback/UiLivePreview.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/IfPreviewStreamingControl.h"

namespace {

using livepreviewtest::sharedPreviewCallback;

// Lies outside the status kinds expected in these tests, 0 to 4, so pictures and status pictures
// can share one list.
constexpr int kPicture = -1;

// One call of the renderer: a picture (kind -1) or a status picture of the kind, into the rectangle.
struct DrawCall {
    // For a status picture, width and height are recorded as 0, because that draw call has no size
    // of its own.
    int kind;
    QRect rect;
    int width;
    int height;
};

// The widget with its renderer's two draw calls recorded instead of drawn.
class RecordingLivePreview : public UiLivePreview {
public:
    using UiLivePreview::UiLivePreview;

    // Hands over the list and leaves an empty one under the lock, so each call returns just what
    // was drawn since the one before.
    std::vector<DrawCall> takeCalls() {
        std::lock_guard lock(mutex_);
        return std::exchange(calls_, {});
    }

protected:
    // Keeps the size and the place; the pixel bytes are not looked at.
    void drawPicture(const uchar*, int width, int height, const QRect& rect) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({kPicture, rect, width, height});
    }
    void drawStatusImage(int kind, const QRect& rect) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({kind, rect, 0, 0});
    }

private:
    // Guards calls_, which both draw calls append to and takeCalls() empties, in case they run on
    // different threads.
    std::mutex mutex_;
    std::vector<DrawCall> calls_;
};

// The record points into picture's buffer. A copied Frame shares that buffer through QByteArray,
// so the pointer in the copy stays valid as long as nobody writes to picture.
struct Frame {
    // A whole picture is 32 * 16 * 2 = 1024 bytes, two for each pixel. Without a picture the data
    // is null and dataSize is 0, while width and height stay set.
    explicit Frame(int channel, uint32_t type = 16, bool videoLoss = false, bool withPicture = true)
        : picture(withPicture ? 32 * 16 * 2 : 0, '\x80') {
        record.channel = static_cast<uint16_t>(channel);
        record.frameType = type;
        record.videoLoss = videoLoss ? 1 : 0;
        record.width = 32;
        record.height = 16;
        record.dataSize = static_cast<uint32_t>(picture.size());
        record.data = withPicture ? picture.data() : nullptr;
    }
    QByteArray picture;
    KyvFrameData record{};
};

class LivePreviewTest : public viewpagetest::ViewPageFixture {
protected:
    void TearDown() override {
        // The widget is destroyed while context and the lists below still exist, since its signals
        // may still write to them.
        preview.reset();
        ViewPageFixture::TearDown();
    }

    // Shows the widget, lets pending events run and throws away whatever was drawn meanwhile, so a
    // test starts with an empty list of calls.
    RecordingLivePreview& open(int count, int startChannel) {
        preview =
            std::make_unique<RecordingLivePreview>(recorder, 0, count, startChannel, sharedPreviewCallback);
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        QCoreApplication::processEvents();
        preview->takeCalls();
        return *preview;
    }

    // Asks the view page for the place, so the expectations do not depend on fixed pixel sizes.
    QRect portRect(int port) const { return preview->getViewPage()->getPortGeometry(port, true); }

    // Enters by the same path as a stream's frame, with the widget's record as user data. It runs
    // on the test's thread, so the draw calls can be taken as soon as it returns.
    void draw(Frame frame) {
        sharedPreviewCallback(nullptr, const_cast<LivePreviewCallbackRecord*>(preview->getCallbackRecord()),
                              &frame.record);
    }

    // The channels handed to the streaming control, as its own thread receives them.
    void watchSetStreaming() {
        // The direct connection runs the lambda inside the emit, so the lists are filled when the
        // call under test returns, without an event loop.
        QObject::connect(
            preview->getStreamingControl(), &IfPreviewStreamingControl::internalSet, &context,
            [this](int channel, channelNode node) {
                handed.push_back(channel);
                handedStreams.push_back(node.streamMode);
            },
            Qt::DirectConnection);
    }

    const QUuid recorder = QUuid::createUuid();
    std::unique_ptr<RecordingLivePreview> preview;
    QObject context;
    std::vector<int> handed;
    std::vector<int> handedStreams;
};

// Start channel 6 gives the title "Camera 7", as titles count from one. With a single port the
// frame's channel is not used to choose a place: 0, 6 and 30 all land in port 0.
TEST_F(LivePreviewTest, OneCameraIsOnePortThatTakesTheFramesOfAnyChannel) {
    RecordingLivePreview& widget = open(1, 6);

    EXPECT_EQ(widget.getViewPage()->getDivisionMode(), 0);
    EXPECT_EQ(widget.getViewPage()->getPortTitle(0), QStringLiteral("Camera 7"));
    // An empty rectangle would let the comparisons below pass without proving where the picture
    // went.
    ASSERT_FALSE(portRect(0).isEmpty());
    for (int channel : {0, 6, 30}) {
        draw(Frame(channel));
    }
    const std::vector<DrawCall> calls = widget.takeCalls();
    ASSERT_EQ(calls.size(), 3U);
    for (const DrawCall& call : calls) {
        EXPECT_EQ(call.kind, kPicture);
        EXPECT_EQ(call.rect, portRect(0));
        EXPECT_EQ(call.width, 32);
        EXPECT_EQ(call.height, 16);
    }
}

TEST_F(LivePreviewTest, FourCamerasDrawEachChannelIntoItsOwnPort) {
    RecordingLivePreview& widget = open(4, 0);

    EXPECT_EQ(widget.getViewPage()->getDivisionMode(), 1);
    EXPECT_EQ(widget.getViewPage()->getPortTitle(3), QStringLiteral("Camera 4"));
    draw(Frame(2));
    const std::vector<DrawCall> calls = widget.takeCalls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].rect, portRect(2));
    // If both ports had the same rectangle, the check above could not tell them apart.
    EXPECT_NE(portRect(2), portRect(0));
}

TEST_F(LivePreviewTest, CountChoosesTheDivisionMode) {
    // The counts sit at the edges of the ranges: 4 still gives mode 1 and 5 gives mode 4, 16 still
    // gives 3 and 17 gives 7. A count of 0 is treated like 2, not like 1.
    const std::vector<std::pair<int, int>> modes = {{0, 1}, {1, 0}, {2, 1},  {4, 1},  {5, 4},
                                                    {8, 4}, {9, 2}, {10, 3}, {16, 3}, {17, 7}};
    for (const auto& [count, mode] : modes) {
        open(count, 0);
        EXPECT_EQ(preview->getViewPage()->getDivisionMode(), mode) << "count " << count;
        // Destroyed before the next round, so two previews never exist at the same time.
        preview.reset();
    }
}

TEST_F(LivePreviewTest, FrameTypeChoosesTheStatusPicture) {
    struct Case {
        uint32_t type;
        bool videoLoss;
        bool withPicture;
        int kind;
    };
    // Video loss gives kind 2 whatever the type, with or without data. Type 261 gives its status
    // picture although data is present, while 259 without loss is drawn as an ordinary picture.
    const std::vector<Case> cases = {
        {257, false, false, 0}, {258, false, false, 1}, {260, false, false, 3},      {261, false, true, 4},
        {259, true, true, 2},   {16, true, false, 2},   {259, false, true, kPicture}};
    RecordingLivePreview& widget = open(4, 0);
    for (const Case& c : cases) {
        draw(Frame(1, c.type, c.videoLoss, c.withPicture));
        const std::vector<DrawCall> calls = widget.takeCalls();
        ASSERT_EQ(calls.size(), 1U) << "type " << c.type;
        EXPECT_EQ(calls[0].kind, c.kind) << "type " << c.type;
        EXPECT_EQ(calls[0].rect, portRect(1));
    }
}

TEST_F(LivePreviewTest, FramesWithoutAWholePictureDrawNothing) {
    RecordingLivePreview& widget = open(4, 0);
    Frame short_(1);
    // Claims 100 bytes where 32 by 16 pixels need 1024, so drawing it would read past the stated
    // data.
    short_.record.dataSize = 100;
    draw(short_);
    // Type 259 has no status picture of its own, so without data and without video loss nothing is
    // left to draw.
    draw(Frame(1, 259, false, false));
    sharedPreviewCallback(nullptr, const_cast<LivePreviewCallbackRecord*>(widget.getCallbackRecord()),
                          nullptr);

    EXPECT_TRUE(widget.takeCalls().empty());
}

TEST_F(LivePreviewTest, CheckTimerPaintsTheDisabledPictureOnPortsNotConnected) {
    RecordingLivePreview& widget = open(3, 0);
    // Marks port 1 as connected by hand; ports 0 and 2 stay unconnected and are the ones the timer
    // should paint.
    widget.getViewPage()->getChannelTable()->at(1).cameraEnable = 1;
    widget.getViewPage()->getChannelTable()->at(1).connetOrDisplayMode = ViewPortChannelInfo::kConnect;

    std::vector<DrawCall> calls;
    ASSERT_TRUE(testsupport::waitWithEvents([&] {
        const std::vector<DrawCall> more = widget.takeCalls();
        calls.insert(calls.end(), more.begin(), more.end());
        return !calls.empty();
    }));
    // The one tick's calls all come from the timer's slot on this thread.
    std::vector<QRect> painted;
    for (const DrawCall& call : calls) {
        EXPECT_EQ(call.kind, 0);
        painted.push_back(call.rect);
    }
    // The ports come in ascending order, once each; the connected port and anything past the count
    // of three are left out.
    EXPECT_EQ(painted, (std::vector<QRect>{portRect(0), portRect(2)}));

    QElapsedTimer clock;
    // Started after the first tick was seen, so the next drawing must come at least 1400 ms later.
    // A timer that ticks much faster fails here.
    clock.start();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return !widget.takeCalls().empty(); }));
    EXPECT_GE(clock.elapsed(), 1400);
}

TEST_F(LivePreviewTest, CallbackRecordNamesTheWidgetAndIsEveryStreamsUserData) {
    RecordingLivePreview& widget = open(4, 2);
    const LivePreviewCallbackRecord* record = widget.getCallbackRecord();

    EXPECT_EQ(record->kind, 4);
    EXPECT_EQ(record->widget, &widget);
    // The record need not be in place when open() returns, so it is waited for. The control is
    // indexed by port, 0 to 3, although the cameras start at channel 2.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (int channel = 0; channel < 4; ++channel) {
            if (widget.getStreamingControl()->getPreviewInfo(channel).userDefinedData != record) {
                return false;
            }
        }
        return true;
    }));
    // A slot past the four ports keeps null user data.
    EXPECT_EQ(widget.getStreamingControl()->getPreviewInfo(4).userDefinedData, nullptr);
}

TEST_F(LivePreviewTest, StreamErrorFallsBackToTheFirstStreamOnlyForAPort) {
    RecordingLivePreview& widget = open(4, 0);
    // Moved off the first stream, so that the fall back to 0 can be seen.
    widget.getViewPage()->getChannelTable()->at(2).streamMode = 1;
    watchSetStreaming();

    // 40 and -1 name no port: they must be ignored, without indexing the channel table and without
    // a new request.
    widget.onReceivePreviewStreamError(40);
    widget.onReceivePreviewStreamError(-1);
    EXPECT_TRUE(handed.empty());

    widget.onReceivePreviewStreamError(2);
    EXPECT_EQ(widget.getViewPage()->getChannelTable()->at(2).streamMode, 0);
    // A single request for port 2 alone; the other streams are not set again.
    EXPECT_EQ(handed, std::vector<int>{2});
    EXPECT_EQ(handedStreams, std::vector<int>{0});
}

TEST_F(LivePreviewTest, OnlyItsOwnRecorderRestartsTheStreams) {
    RecordingLivePreview& widget = open(4, 0);
    int starts = 0;
    QObject::connect(
        widget.getStreamingControl(), &IfPreviewStreamingControl::internalStart, &context,
        [&starts](int) { ++starts; }, Qt::DirectConnection);

    // A random id stands for another recorder, whose connection must not start anything.
    widget.onReceiveDvrConnected(QUuid::createUuid());
    EXPECT_EQ(starts, 0);

    widget.onReceiveDvrConnected(recorder);
    // One start request for each of 36 channels, not just for the four cameras shown.
    EXPECT_EQ(starts, 36);
}

TEST_F(LivePreviewTest, SetDeviceStopsTheStreamsAndShowsTheOtherCameras) {
    RecordingLivePreview& widget = open(4, 0);
    int stops = 0;
    QObject::connect(
        widget.getStreamingControl(), &IfPreviewStreamingControl::internalStopAll, &context,
        [&stops] { ++stops; }, Qt::DirectConnection);
    // Attached after open(), so the requests of the first device are not in the list.
    watchSetStreaming();
    const QUuid other = QUuid::createUuid();

    // Nine cameras from channel 3: port 0 shows channel 3 as "Camera 4", and port 8 shows 3 + 8 =
    // 11 as "Camera 12". Port 9 is past the count and holds -1.
    widget.setDevice(other, 1, 9, 3);

    EXPECT_EQ(stops, 1);
    EXPECT_EQ(widget.getViewPage()->getDivisionMode(), 2);
    EXPECT_EQ(widget.getViewPage()->getPortTitle(0), QStringLiteral("Camera 4"));
    EXPECT_EQ(widget.getViewPage()->getPortTitle(8), QStringLiteral("Camera 12"));
    EXPECT_EQ(handed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(widget.getViewPage()->getChannelTable()->at(8).NVR_CH_ID, 11);
    EXPECT_EQ(widget.getViewPage()->getChannelTable()->at(8).nvrUuid, other);
    EXPECT_EQ(widget.getViewPage()->getChannelTable()->at(9).NVR_CH_ID, -1);
}

TEST_F(LivePreviewTest, DestructionTellsTheOwnerBeforeAnyStreamStops) {
    RecordingLivePreview& widget = open(4, 0);
    std::vector<QString> order;
    // The lambdas write to order during the destructor, so order is a local that outlives the
    // widget; the widget reference must not be used after the reset.
    QObject::connect(&widget, &UiLivePreview::stopLivePreview, &context, [&order](int stopped) {
        order.push_back(QStringLiteral("stopLivePreview(%1)").arg(stopped));
    });
    QObject::connect(
        widget.getStreamingControl(), &IfPreviewStreamingControl::internalStopAll, &context,
        [&order] { order.push_back(QStringLiteral("stop all")); }, Qt::DirectConnection);
    QObject::connect(
        widget.getStreamingControl(), &IfPreviewStreamingControl::internalStop, &context,
        [&order](int) { order.push_back(QStringLiteral("stop one")); }, Qt::DirectConnection);

    preview.reset();

    ASSERT_FALSE(order.empty());
    // Only the first place is fixed: the owner hears of the end before any stop request. "stop
    // all" has to appear somewhere after it, and single stops may come in any number.
    EXPECT_EQ(order.front(), QStringLiteral("stopLivePreview(1)"));
    EXPECT_NE(std::find(order.begin(), order.end(), QStringLiteral("stop all")), order.end());
}

} // namespace
