/*
 * Feeds hand-built frame parts to the preview's frame storing and checks which are kept and what
 * the record then says. A part is header, data and a 4-byte trailer repeating the data size; the
 * header comes in a 72-byte and an 88-byte layout, and the caller chooses which one is read. A
 * stored frame is copied into a buffer owned by the entry, and the record points into that buffer.
 * The last test covers the record of a decoded picture, which takes over the channel but gets its
 * own format and size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "FrameEntry.h"
#include "FrameHeaderLayout.h"
#include "PreviewFrame.h"
#include "TestFrame.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using Quor::FrameEntry;
using Quor::FrameHeaderLayout;
using Quor::PreviewFrame;
using Result = Quor::PreviewFrame::Result;

namespace {

// An entry of a packet's pool with its record; frees its buffer at the end.
struct Slot {
    KyvFrameData record{};
    FrameEntry entry;

    // The entry points at a member of the same object, so a copied Slot would still refer to the
    // record of the one it came from.
    Slot() { entry.record = &record; }
    ~Slot() { PreviewFrame::releaseBuffer(entry.buffer, entry.capacity); }

    // Stores a part as if it had arrived in a packet. The layout follows is64 and not the bytes of
    // the part, so a test can deliberately have a part read with the wrong header.
    Result store(const std::string& part, bool is64 = false,
                 FrameEntry::Kind kind = FrameEntry::Kind::kVideo) {
        return PreviewFrame::store(reinterpret_cast<const uint8_t*>(part.data()), part.size(),
                                   FrameHeaderLayout::of(is64), kind, entry);
    }
};

} // namespace

TEST(PreviewFrame, ValidFrameIsCopiedIntoTheEntryWhoseRecordPointsAtIt) {
    Slot slot;
    const std::string data(1000, 'd');
    ASSERT_EQ(Result::kStored, slot.store(TestFrame(Quor::kFrameHeaderLayout32, data).bytes()));
    // A video buffer gets 5% to spare: 1000 data bytes make a capacity of 1050.
    EXPECT_EQ(1050u, slot.entry.capacity);
    EXPECT_EQ(slot.entry.buffer, slot.record.data);
    EXPECT_EQ(0, std::memcmp(slot.record.data, data.data(), data.size()));
    EXPECT_EQ(1000u, slot.record.dataSize);
    EXPECT_EQ(3, slot.record.channel);
    // The 72 bytes of the header plus 1000 of data; the trailer is not counted.
    EXPECT_EQ(1072u, slot.record.totalLength);
    EXPECT_EQ(1700000000u, slot.record.time.high);

    // Smaller frames reuse the buffer; a larger one grows it, never the other way.
    uint8_t* buffer = slot.entry.buffer;
    ASSERT_EQ(Result::kStored, slot.store(TestFrame(Quor::kFrameHeaderLayout32, "tiny").bytes()));
    EXPECT_EQ(buffer, slot.entry.buffer);
    EXPECT_EQ(1050u, slot.entry.capacity);
    ASSERT_EQ(Result::kStored,
              slot.store(TestFrame(Quor::kFrameHeaderLayout32, std::string(2000, 'e')).bytes()));
    // 2000 bytes exceed the 1050 available, so the buffer is replaced by one of 2000 * 1.05 =
    // 2100. The record has to be pointed at the new buffer, or it would keep the address of the
    // old one.
    EXPECT_EQ(2100u, slot.entry.capacity);
    EXPECT_EQ(slot.entry.buffer, slot.record.data);
}

TEST(PreviewFrame, AudioAndPosBuffersHoldExactlyTheData) {
    Slot audio;
    ASSERT_EQ(Result::kStored,
              audio.store(TestFrame(Quor::kFrameHeaderLayout32, std::string(321, 'a')).bytes(), false,
                          FrameEntry::Kind::kAudio));
    // The 5% are for video only; 321 bytes of audio take exactly 321.
    EXPECT_EQ(321u, audio.entry.capacity);

    KyvFrameData record{};
    // A POS frame has an entry type of its own that Slot cannot hold, so its buffer is released by
    // hand at the end.
    Quor::PosFrameEntry pos;
    pos.record = &record;
    const std::string part = TestFrame(Quor::kFrameHeaderLayout64, "receipt line").bytes();
    ASSERT_EQ(Result::kStored, PreviewFrame::store(reinterpret_cast<const uint8_t*>(part.data()), part.size(),
                                                   Quor::kFrameHeaderLayout64, pos));
    EXPECT_EQ(12u, pos.capacity);
    EXPECT_EQ(0, std::memcmp(record.data, "receipt line", 12));
    PreviewFrame::releaseBuffer(pos.buffer, pos.capacity);
}

TEST(PreviewFrame, FramesAreKeptOnlyWhenHeaderDataAndTrailerFitThePart) {
    const auto& narrow = Quor::kFrameHeaderLayout32;
    const auto& wide = Quor::kFrameHeaderLayout64;
    struct Case {
        const char* what;
        std::string part;
        bool is64;
        Result result;
    };
    // Most cases break one rule and keep the others intact, so that no other check can cause the
    // drop. With a size of 5 the end offset is set to 72 + 5 = 77 to agree, yet 77 + 4 exceeds a
    // part built for 3 data bytes. With the data offset at 40 the end offset is 40 + 3 = 43,
    // consistent but inside the header.
    const Case cases[] = {
        {"well formed", TestFrame(narrow, std::string(99, 'x')).bytes(), false, Result::kStored},
        {"trailer 100 for data size 99", TestFrame(narrow, std::string(99, 'x')).setTrailer(100).bytes(),
         false, Result::kDropped},
        {"data size 0 with any trailer", TestFrame(narrow, "").setTrailer(100).bytes(), false,
         Result::kStored},
        {"end offset disagrees", TestFrame(narrow, "abc").set32(narrow.endOffset, 76).bytes(), false,
         Result::kDropped},
        {"data offset + size + 4 beyond the part",
         TestFrame(narrow, "abc").set32(8, 5).setTrailer(5).set32(60, 77).bytes(), false, Result::kDropped},
        {"data offset inside the header",
         TestFrame(narrow, "abc").set32(narrow.dataOffset, 40).set32(60, 43).bytes(), false,
         Result::kDropped},
        {"part shorter than the header", std::string(60, '\0'), false, Result::kDropped},
        {"88-byte header read as 72 bytes", TestFrame(wide, "abc").bytes(), false, Result::kDropped},
        {"88-byte header", TestFrame(wide, "abc").bytes(), true, Result::kStored},
    };
    for (const Case& c : cases) {
        Slot slot;
        EXPECT_EQ(c.result, slot.store(c.part, c.is64)) << c.what;
    }
    // Even a well-formed frame is dropped if the entry has no record to describe it.
    Slot noRecord;
    noRecord.entry.record = nullptr;
    EXPECT_EQ(Result::kDropped, noRecord.store(TestFrame(narrow, "abc").bytes()));
}

TEST(PreviewFrame, WideHeaderGivesFourCCDataAndKnownTimeFormsOnly) {
    const auto& wide = Quor::kFrameHeaderLayout64;
    // 5 is not a time form the record accepts and is stored as 0, whereas the 1 used further down
    // is kept.
    std::string part = TestFrame(wide, "wide data", 5, "H264").set32(wide.timeForm, 5).bytes();
    // Where the 72-byte header would look, something else lies.
    std::memcpy(&part[36], "XXXX", 4);
    Slot slot;
    ASSERT_EQ(Result::kStored, slot.store(part, true));
    EXPECT_EQ(0, std::memcmp(&slot.record.fourCC, "H264", 4));
    EXPECT_EQ(0, std::memcmp(slot.record.data, "wide data", 9));
    EXPECT_EQ(0, slot.record.time.type);
    // This is 72 + 9, although the header read here has 88 bytes: the total in the record counts
    // 72 for both layouts.
    EXPECT_EQ(81u, slot.record.totalLength);

    Slot windows;
    ASSERT_EQ(Result::kStored, windows.store(TestFrame(wide, "w").set32(wide.timeForm, 1).bytes(), true));
    EXPECT_EQ(1, windows.record.time.type);
}

TEST(PreviewFrame, DecodedPictureRecordTellsTheDeliveredFormatAndSize) {
    KyvFrameData compressed{};
    compressed.channel = 4;
    compressed.dataSize = 1234;
    std::memcpy(&compressed.fourCC, "H264", 4);
    // Far smaller than a 704 by 480 picture, which is enough because only the address is put into
    // the record and compared.
    uint8_t picture[16];
    struct Case {
        const char* requested;
        const char* delivered;
        uint32_t bytesPerPixel;
    };
    // A request for I420 is answered with YUY2, so the size follows the delivered format: 704 *
    // 480 * 2 = 675840 bytes, and 1013760 for RGB3.
    for (const Case& c : {Case{"YUY2", "YUY2", 2}, Case{"RGB3", "RGB3", 3}, Case{"I420", "YUY2", 2}}) {
        uint32_t requested;
        std::memcpy(&requested, c.requested, 4);
        KyvFrameData decoded{};
        PreviewFrame::describeDecodedPicture(compressed, 704, 480, requested, picture, decoded);
        EXPECT_EQ(0, std::memcmp(&decoded.fourCC, c.delivered, 4)) << c.requested;
        EXPECT_EQ(704u * 480u * c.bytesPerPixel, decoded.dataSize) << c.requested;
        EXPECT_EQ(704, decoded.width);
        EXPECT_EQ(480, decoded.height);
        EXPECT_EQ(4, decoded.channel);
        EXPECT_EQ(picture, decoded.data);
    }
    // A video entry grows for a decoded RGB picture with 5% to spare.
    uint8_t* buffer = nullptr;
    // The 1000 is below the 1013760 bytes asked for, so the call has to allocate; the capacity
    // becomes 1064448.
    uint32_t capacity = 1000;
    ASSERT_TRUE(PreviewFrame::reserve(FrameEntry::Kind::kVideo, buffer, capacity, 704 * 480 * 3));
    EXPECT_EQ(static_cast<uint32_t>(std::floor(704 * 480 * 3 * 1.05)), capacity);
    PreviewFrame::releaseBuffer(buffer, capacity);
}
