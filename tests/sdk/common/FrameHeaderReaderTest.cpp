/*
 * Checks how frame headers are read in the 32-bit and 64-bit layouts and how frame buffers are
 * sized. makeFrame places its fields through the same FrameHeaderLayout table that the reader is
 * given, so tests built on it would not notice a wrong offset there; the first test therefore
 * compares the table with literal numbers. The reader tests take such a frame, overwrite fields
 * with put32 where a case needs it, and compare what FrameHeaderReader returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FrameEntry.h"
#include "FrameHeaderLayout.h"
#include "FrameHeaderReader.h"

using namespace Quor;

namespace {

// Writes the least significant byte first whatever the host's byte order, so 10 becomes 0A 00 00
// 00. The vector is not grown: offset + 4 must lie within it.
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

void put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

// A well-formed frame as a recorder sends it: header, data of `dataSize` bytes, trailer.
std::vector<uint8_t> makeFrame(bool is64, uint32_t dataSize) {
    const FrameHeaderLayout& layout = FrameHeaderLayout::of(is64);
    std::vector<uint8_t> frame(layout.headerSize + dataSize + 4, 0);
    // Offsets 0 to 21 are the same in both layouts and are written as numbers; from the time form
    // on, positions come from the layout.
    put16(frame, 0, 7);
    put32(frame, 4, 0x04040404);
    put32(frame, 8, dataSize);
    put32(frame, 12, 16);
    put16(frame, 16, 704);
    put16(frame, 18, 480);
    frame[20] = 3;
    frame[21] = 42;
    put32(frame, layout.timeForm, 0);
    put32(frame, layout.timeHigh, 1700000000);
    put32(frame, layout.timeLow, 250000);
    std::memcpy(&frame[layout.fourCC], "H264", 4);
    for (int i = 0; i < 20; ++i)
        frame[layout.videoLoss + i] = uint8_t(0xA0 + i);
    // The end offset runs from the start of the frame to the end of the data, without the trailer:
    // for 10 data bytes it is 82 or, in the 64-bit layout, 98.
    put32(frame, layout.endOffset, layout.headerSize + dataSize);
    put32(frame, layout.dataOffset, layout.headerSize);
    put32(frame, layout.reserved68, 0x68686868);
    for (uint32_t i = 0; i < dataSize; ++i)
        frame[layout.headerSize + i] = uint8_t(i);
    put32(frame, frame.size() - 4, dataSize);
    return frame;
}

} // namespace

TEST(FrameHeaderLayout, FieldsMoveInThe64BitLayout) {
    struct Row {
        const char* field;
        uint32_t FrameHeaderLayout::*member;
        uint32_t at32;
        uint32_t at64;
    };
    const Row rows[] = {
        {"header size", &FrameHeaderLayout::headerSize, 72, 88},
        {"time form", &FrameHeaderLayout::timeForm, 24, 28},
        {"first time word", &FrameHeaderLayout::timeHigh, 28, 32},
        {"second time word", &FrameHeaderLayout::timeLow, 32, 40},
        {"FourCC", &FrameHeaderLayout::fourCC, 36, 48},
        {"video loss", &FrameHeaderLayout::videoLoss, 40, 52},
        {"end offset", &FrameHeaderLayout::endOffset, 60, 72},
        {"data offset", &FrameHeaderLayout::dataOffset, 64, 76},
        {"word of record offset 68", &FrameHeaderLayout::reserved68, 68, 80},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FrameHeaderLayout::of(false).*row.member, row.at32) << row.field;
        EXPECT_EQ(FrameHeaderLayout::of(true).*row.member, row.at64) << row.field;
    }
}

TEST(FrameHeaderReader, SameBytesReadByEachLayout) {
    // One buffer that carries different values where the two layouts look.
    std::vector<uint8_t> bytes(200, 0);
    std::memcpy(&bytes[36], "MJPG", 4);
    std::memcpy(&bytes[48], "H264", 4);
    put32(bytes, 64, 72);
    put32(bytes, 76, 88);
    // The FourCC is compared as a little-endian number: M, J, P, G are 4D 4A 50 47, hence
    // 0x47504A4D.
    EXPECT_EQ(FrameHeaderReader(bytes.data(), bytes.size(), kFrameHeaderLayout32).fourCC(), 0x47504A4Du);
    EXPECT_EQ(FrameHeaderReader(bytes.data(), bytes.size(), kFrameHeaderLayout64).fourCC(), 0x34363248u);
    FrameHeaderReader wide(bytes.data(), bytes.size(), kFrameHeaderLayout64);
    EXPECT_EQ(wide.dataOffset(), 88u);
    EXPECT_EQ(wide.data(), bytes.data() + 88);
}

TEST(FrameHeaderReader, RecordTakesEveryFieldAndTheTotalLengthOfThe72ByteHeader) {
    for (bool is64 : {false, true}) {
        std::vector<uint8_t> frame = makeFrame(is64, 10);
        FrameHeaderReader reader(frame.data(), frame.size(), FrameHeaderLayout::of(is64));
        ASSERT_TRUE(reader.isValid()) << is64;
        KyvFrameData record{};
        reader.fillRecord(record);
        EXPECT_EQ(record.channel, 7);
        EXPECT_EQ(record.reserved4, 0x04040404u);
        EXPECT_EQ(record.dataSize, 10u);
        EXPECT_EQ(record.frameType, 16u);
        EXPECT_EQ(record.width, 704);
        EXPECT_EQ(record.height, 480);
        EXPECT_EQ(record.audioChannels, 3);
        EXPECT_EQ(record.sequence, 42);
        EXPECT_EQ(record.time.type, 0);
        EXPECT_EQ(record.time.high, 1700000000u);
        EXPECT_EQ(record.time.low, 250000u);
        EXPECT_EQ(std::memcmp(&record.fourCC, "H264", 4), 0);
        EXPECT_EQ(record.videoLoss, 0xA0);
        EXPECT_EQ(record.motion, 0xA1);
        // The 20 bytes at the video loss offset fill three fields: byte 0 is videoLoss, byte 1 is
        // motion, and reserved42 starts at byte 2, so its index 17 is byte 19.
        EXPECT_EQ(record.reserved42[17], 0xA0 + 19);
        // 72 + 10 in both layouts: the 64-bit frame has an 88-byte header, but the record counts
        // it as 72.
        EXPECT_EQ(record.totalLength, 82u);
        EXPECT_EQ(record.reserved68, 0x68686868u);
        EXPECT_EQ(reader.data()[9], 9);
    }
}

TEST(FrameHeaderReader, UnknownTimeFormsOfA64BitServerBecomeLinux) {
    struct Case {
        bool is64;
        int32_t sent;
        int32_t kept;
    };
    // In the 64-bit layout 5 and -1 fall back to 0 while 1 and 2 are kept; the 32-bit layout
    // passes 5 through.
    const Case cases[] = {{true, 5, 0}, {true, -1, 0}, {true, 1, 1},
                          {true, 2, 2}, {false, 5, 5}, {false, 1, 1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = makeFrame(c.is64, 0);
        const FrameHeaderLayout& layout = FrameHeaderLayout::of(c.is64);
        put32(frame, layout.timeForm, uint32_t(c.sent));
        EXPECT_EQ(FrameHeaderReader(frame.data(), frame.size(), layout).time().type, c.kept)
            << c.is64 << " " << c.sent;
    }
}

TEST(FrameHeaderReader, FramesWhoseSizesDisagreeOrLeaveThePartAreInvalid) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&, const FrameHeaderLayout&);
        uint32_t dataSize;
        bool valid;
    };
    // Each spoil edits a fresh well-formed frame. Without data the trailer's value is ignored, yet
    // its four bytes must still be there, as the last case shows.
    const Case cases[] = {
        {"well formed", [](std::vector<uint8_t>&, const FrameHeaderLayout&) {}, 99, true},
        {"no data, any trailer",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout&) { put32(f, f.size() - 4, 100); }, 0, true},
        {"trailer 100 for 99",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout&) { put32(f, f.size() - 4, 100); }, 99, false},
        {"end offset off by one",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout& l) {
             put32(f, l.endOffset, l.headerSize + 100);
         },
         99, false},
        {"data inside the header",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout& l) {
             // Offset and end agree with each other (8 + 99), so what is wrong is where the data
             // starts.
             put32(f, l.dataOffset, 8);
             put32(f, l.endOffset, 8 + 99);
         },
         99, false},
        {"data beyond the part",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout& l) {
             // In the 32-bit layout the data would end at 179, but the part has 72 + 99 + 4 = 175
             // bytes.
             put32(f, l.dataOffset, l.headerSize + 8);
             put32(f, l.endOffset, l.headerSize + 8 + 99);
         },
         99, false},
        {"size wrapping around",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout& l) {
             // 0xFFFFFFF0 is -16 modulo 2^32, so header size plus data size wraps to header size -
             // 16, which is 56 in the 32-bit layout. End offset and trailer agree with that, so
             // comparing 32-bit sums alone would accept the frame.
             put32(f, 8, 0xFFFFFFF0u);
             put32(f, l.endOffset, l.headerSize - 16);
             put32(f, f.size() - 4, 0xFFFFFFF0u);
         },
         99, false},
        {"part cut inside the header",
         [](std::vector<uint8_t>& f, const FrameHeaderLayout& l) { f.resize(l.headerSize - 1); }, 0, false},
        {"no trailer", [](std::vector<uint8_t>& f, const FrameHeaderLayout&) { f.resize(f.size() - 4); }, 0,
         false},
    };
    for (bool is64 : {false, true}) {
        const FrameHeaderLayout& layout = FrameHeaderLayout::of(is64);
        for (const Case& c : cases) {
            std::vector<uint8_t> frame = makeFrame(is64, c.dataSize);
            c.spoil(frame, layout);
            EXPECT_EQ(FrameHeaderReader(frame.data(), frame.size(), layout).isValid(), c.valid)
                << c.what << (is64 ? " (64-bit)" : " (32-bit)");
        }
    }
    EXPECT_FALSE(FrameHeaderReader(nullptr, 100, kFrameHeaderLayout32).isValid());
}

TEST(FrameEntry, BuffersGrowByKindAndNeverShrink) {
    const uint32_t rgbPicture = 704 * 480 * 3;
    // Video gets 5 percent more than it needs: 704 * 480 * 3 = 1013760, plus 50688 makes 1064448.
    // The audio and kPos cases get the exact size.
    EXPECT_EQ(FrameEntry::capacityFor(FrameEntry::Kind::kVideo, 704 * 480 * 2, rgbPicture), 1064448u);
    EXPECT_EQ(FrameEntry::capacityFor(FrameEntry::Kind::kAudio, 10, 320), 320u);
    EXPECT_EQ(FrameEntry::capacityFor(FrameEntry::Kind::kPos, 0, 17), 17u);
    // The second argument is the capacity already held, so 5000 stays although 100 is asked for.
    // In the next case the extra 5 percent would overflow 32 bits, and the result stays at the
    // maximum.
    EXPECT_EQ(FrameEntry::capacityFor(FrameEntry::Kind::kVideo, 5000, 100), 5000u);
    EXPECT_EQ(FrameEntry::capacityFor(FrameEntry::Kind::kVideo, 0, 0xFFFFFFFFu), 0xFFFFFFFFu);
}
