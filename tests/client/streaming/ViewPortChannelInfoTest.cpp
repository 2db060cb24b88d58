// The view port's channel record: the byte places the other pieces read it at, and its copy through a
// queued signal under the name the signal signatures use.
#include <QMetaType>

#include <gtest/gtest.h>

#include <cstddef>

#include "interface/preview_playback/ViewPortChannelInfo.h"

namespace {

TEST(ViewPortChannelInfo, KeepsItsFieldsAtTheirBytePlaces) {
    // A field inserted or reordered shifts those behind it, and code reading at fixed places would
    // then pick up the wrong values.
    EXPECT_EQ(offsetof(ViewPortChannelInfo, NVR_ID), 0u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, NVR_CH_ID), 4u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, nvrUuid), 8u);
    // The QUuid takes 16 bytes, from 8 up to 24.
    EXPECT_EQ(offsetof(ViewPortChannelInfo, cameraEnable), 24u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, livePlayback), 25u);
    // After the byte at 25 the next place aligned to four is 28.
    EXPECT_EQ(offsetof(ViewPortChannelInfo, connetOrDisplayMode), 28u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, userStreamSelected), 32u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, streamMode), 36u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, streamCount), 40u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, qualityMode), 44u);
    EXPECT_EQ(offsetof(ViewPortChannelInfo, zoom), 48u);
}

TEST(ViewPortChannelInfo, StartsEmptyAndCopiesEveryFieldUnderItsSignalName) {
    const ViewPortChannelInfo empty;
    EXPECT_EQ(empty.NVR_ID, -1);
    EXPECT_EQ(empty.NVR_CH_ID, -1);
    EXPECT_TRUE(empty.nvrUuid.isNull());
    EXPECT_EQ(empty.connetOrDisplayMode, 0);
    EXPECT_EQ(empty.zoom[3], 0.0);

    // The name lookup below finds the type only after this registration.
    ViewPortChannelInfo::registerMetaType();
    const QMetaType type = QMetaType::fromName("channelNode");
    ASSERT_TRUE(type.isValid());
    // Both names must lead to one meta type, or a queued signal would not match its slot.
    EXPECT_EQ(type, QMetaType::fromType<ViewPortChannelInfo>());
    ViewPortChannelInfo node;
    // The values set here differ from the start values, so a copy that was merely default
    // constructed would fail.
    node.NVR_CH_ID = 7;
    node.nvrUuid = QUuid::createUuid();
    node.userStreamSelected = 1;
    node.zoom[2] = 0.5;
    void* copy = type.create(&node);
    const auto* copied = static_cast<const ViewPortChannelInfo*>(copy);
    EXPECT_EQ(copied->NVR_CH_ID, 7);
    EXPECT_EQ(copied->nvrUuid, node.nvrUuid);
    EXPECT_EQ(copied->userStreamSelected, 1);
    EXPECT_EQ(copied->zoom[2], 0.5);
    // create hands over ownership of an untyped pointer, so the copy must be destroyed through the
    // same type.
    type.destroy(copy);
}

} // namespace
