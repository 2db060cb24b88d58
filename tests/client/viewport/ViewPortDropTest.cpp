// Drops on port 4 titled "CH 5": camera and recorder nodes of the camera tree, other ports, unknown words and
// data that names no port, recorder or camera.
#include <gtest/gtest.h>

#include "ModalBoxAnswerer.h"
#include "ViewPortFixture.h"
#include "widgets/UiTitleBarButton.h"

namespace {

using viewporttest::payload;
using viewporttest::viewChannelPayload;
using viewporttest::ViewPortFixture;

const QString kUuid = ViewPortFixture::kRecorder.toString();

class ViewPortDrops : public ::testing::Test, protected ViewPortFixture {};

TEST_F(ViewPortDrops, ACameraNodeSetsTheCameraKeepsInstantPlaybackAndTitlesThePort) {
    for (bool playback : {false, true}) {
        SCOPED_TRACE(playback);
        port.getIndicatorButton(UiViewItemWidget::LivePlaybackButton)->setChecked(playback);
        // Setting the button above may itself send a signal, so the list is emptied to leave only
        // what the drop causes.
        sent.clear();

        drop(cameraPayload({3}));

        // Recorder 0, camera 3, port 4 and the uuid, in that order. The playback state follows the
        // camera and repeats what the button showed before the drop, 0 in the first round and 1 in
        // the second.
        EXPECT_EQ(sent, QStringList({"setCamera 0 3 4 " + kUuid,
                                     QStringLiteral("sendLivePlayback %1").arg(playback)}));
        EXPECT_EQ(port.getTitle(), "Gate");
    }
}

TEST_F(ViewPortDrops, ARecorderNodeSetsItsCameras) {
    drop(recorderPayload());

    EXPECT_EQ(sent, QStringList({"setNvr 0 4 4 " + kUuid}));
    EXPECT_EQ(port.getTitle(), "CH 5");
}

TEST_F(ViewPortDrops, AnotherPortSwitchesAndTheSamePortDoesNothing) {
    drop(viewChannelPayload(4));
    EXPECT_TRUE(sent.isEmpty());

    drop(viewChannelPayload(7));
    // The receiving port comes first, the port the drag came from second.
    EXPECT_EQ(sent, QStringList({"switchViewChannel 4 7"}));
}

TEST_F(ViewPortDrops, OfTwoCameraRecordsOnlyTheFirstIsAssigned) {
    // The rows are passed as 3, then 1, so the first record is camera 3 and not the lowest id.
    drop(cameraPayload({3, 1}));

    EXPECT_EQ(sent, QStringList({"setCamera 0 3 4 " + kUuid, "sendLivePlayback 0"}));
    EXPECT_EQ(port.getTitle(), "Gate");
}

TEST_F(ViewPortDrops, UnknownWordsShowOneBoxWithThePortsTitleAsPlainText) {
    // It has to exist before the drop: a modal box opened there would otherwise hold the test
    // inside drop().
    ModalBoxAnswerer answerer;

    drop(payload({"foo", "bar"}));

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].text, "CH 5 says:\n foo bar");
    EXPECT_EQ(answerer.boxes()[0].format, Qt::PlainText);
    EXPECT_TRUE(sent.isEmpty());
}

// Data from any program of the desktop: a port or camera outside the page's 36, a recorder index that is no
// index, or a record cut short.
TEST_F(ViewPortDrops, DataNamingNoPortRecorderOrCameraIsIgnoredWithoutABox) {
    const QStringList camera = {"IpCamera", "Gate", "enable", "0", "3", "visible", kUuid, "2"};
    // Each call changes one field in a fresh copy of the valid record, so a refusal can only be
    // due to that field. Field 3 is the recorder index, field 4 the camera.
    const auto withField = [&camera](int field, const QString& value) {
        QStringList strings = camera;
        strings[field] = value;
        return payload(strings);
    };
    const QList<QByteArray> ignored = {
        viewChannelPayload(99),
        viewChannelPayload(-1),
        viewChannelPayload(36),
        payload({"ViewChannel"}),
        withField(4, "40"),
        withField(4, "-1"),
        withField(4, "three"),
        withField(3, "x"),
        withField(3, "-2"),
        payload({"NVR", "NVR-A", "enable", "x", "4", kUuid, "4"}),
        payload({"NVR", "NVR-A", "enable", "-1", "4", kUuid, "4"}),
        payload({"AnalogCamera", "Gate", "enable", "0"}),
    };
    ModalBoxAnswerer answerer;
    for (int k = 0; k < ignored.size(); ++k) {
        SCOPED_TRACE(k);
        drop(ignored[k]);
        EXPECT_TRUE(sent.isEmpty()) << sent.join(", ").toStdString();
        EXPECT_EQ(port.getTitle(), "CH 5");
    }
    EXPECT_TRUE(answerer.boxes().isEmpty());

    // The unchanged record is accepted by the same port, which shows that the refusals above come
    // from the altered data. value(0) gives an empty string if nothing was sent, so the check
    // fails instead of reading past the list.
    drop(payload(camera));
    EXPECT_EQ(sent.value(0), "setCamera 0 3 4 " + kUuid);
}

} // namespace
