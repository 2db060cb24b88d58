/*
 * Runs the single- and multi-threaded decoder cores on streams encoded by ffmpeg and compares
 * their luma with ffmpeg's own decoding. OpenCore hides which core is in use, so the same feeding
 * and draining loop serves both. A stream goes in unit by unit, then empty packets draw out the
 * pictures still held back for reordering. Other tests call the core functions directly to pin
 * down codec lookup and the error answers.
 */
#include "DcxCore.h"
#include "EncodedTestStream.h"
#include "mt_DcxCore.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A core context and picture record, opened for H.264 with the single- or multi-threaded core.
class OpenCore {
public:
    // The thread count has to be in the context before the open call, which receives it through
    // that context. A refused open is kept in opened_ for the test to assert, as a constructor
    // cannot use ASSERT.
    explicit OpenCore(bool multiThreaded, int32_t threads = 0) : multi_(multiThreaded) {
        context_ = multi_ ? mt_Dcx_avcodec_alloc_context() : Dcx_avcodec_alloc_context();
        picture_ = multi_ ? mt_Dcx_avcodec_alloc_frame() : Dcx_avcodec_alloc_frame();
        context_->threadCount = threads;
        DcxCodec* codec =
            multi_ ? mt_Dcx_avcodec_find_decoder(DCX_CODEC_H264) : Dcx_avcodec_find_decoder(DCX_CODEC_H264);
        opened_ = (multi_ ? mt_Dcx_avcodec_open(context_, codec) : Dcx_avcodec_open(context_, codec)) == 0;
    }
    // Context and picture go back to the core family that allocated them, and the context is
    // closed before it is freed.
    ~OpenCore() {
        if (multi_) {
            mt_Dcx_avcodec_close(context_);
            mt_Dcx_av_free(context_);
            mt_Dcx_av_free(picture_);
        } else {
            Dcx_avcodec_close(context_);
            Dcx_av_free(context_);
            Dcx_av_free(picture_);
        }
    }
    OpenCore(const OpenCore&) = delete;
    OpenCore& operator=(const OpenCore&) = delete;

    bool opened() const { return opened_; }
    const DcxCodecContext& context() const { return *context_; }
    const DcxFrame& picture() const { return *picture_; }

    int32_t decode(const uint8_t* data, int32_t size, int32_t& got) {
        return multi_ ? mt_Dcx_avcodec_decode_video(context_, picture_, &got, data, size)
                      : Dcx_avcodec_decode_video(context_, picture_, &got, data, size);
    }

    // Luma of the held picture, row by row.
    std::vector<uint8_t> luma() const {
        std::vector<uint8_t> rows;
        for (int row = 0; row < context_->height; ++row) {
            // Rows start linesize bytes apart, which may be more than the width because of
            // padding. Copying just width bytes from each row makes the result comparable with
            // ffmpeg's tightly packed plane.
            const uint8_t* line = picture_->data[0] + row * picture_->linesize[0];
            rows.insert(rows.end(), line, line + context_->width);
        }
        return rows;
    }

    // Feeds the units, then empty packets; the luma of every picture in order.
    std::vector<std::vector<uint8_t>> decodeAll(const std::vector<std::vector<uint8_t>>& units) {
        std::vector<std::vector<uint8_t>> lumas;
        int32_t got = 0;
        for (const std::vector<uint8_t>& unit : units) {
            // The core must report the whole unit as consumed, even when the picture is held back
            // and got stays 0.
            EXPECT_EQ(decode(unit.data(), int32_t(unit.size()), got), int32_t(unit.size()));
            if (got) {
                lumas.push_back(luma());
            }
        }
        // The limit of 64 ends the loop should a core keep reporting pictures. Normally the first
        // empty packet without a picture ends it.
        for (int call = 0; call < 64; ++call) {
            EXPECT_EQ(decode(nullptr, 0, got), 0);
            if (!got) {
                break;
            }
            lumas.push_back(luma());
        }
        return lumas;
    }

private:
    bool multi_;
    DcxCodecContext* context_;
    DcxFrame* picture_;
    bool opened_ = false;
};

// Keeps just the Y planes, the counterpart of what decodeAll collects.
std::vector<std::vector<uint8_t>> referenceLumas(const EncodedTestStream& stream) {
    std::vector<std::vector<uint8_t>> lumas;
    for (const referencepacking::Planar420& picture : stream.decoded()) {
        lumas.push_back(picture.y);
    }
    return lumas;
}

} // namespace

TEST(DcxCore, KnowsExactlyTheTwoCodecs) {
    EXPECT_NE(Dcx_avcodec_find_decoder(DCX_CODEC_MPEG4), nullptr);
    EXPECT_NE(Dcx_avcodec_find_decoder(DCX_CODEC_H264), nullptr);
    EXPECT_NE(mt_Dcx_avcodec_find_decoder(DCX_CODEC_H264), nullptr);
    for (const int32_t id : {0, 1, 27, 29, -1}) {
        EXPECT_EQ(Dcx_avcodec_find_decoder(id), nullptr) << id;
    }
}

TEST(DcxCore, RefusesMisuseWithErrors) {
    DcxCodecContext* context = Dcx_avcodec_alloc_context();
    DcxFrame* picture = Dcx_avcodec_alloc_frame();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(picture, nullptr);
    // Starts at a value other than 0, so the check below proves that the refused call itself
    // cleared it.
    int32_t got = 7;
    const uint8_t data[8]{};
    EXPECT_LT(Dcx_avcodec_decode_video(context, picture, &got, data, 8), 0) << "not opened";
    EXPECT_EQ(got, 0);
    EXPECT_LT(Dcx_avcodec_open(context, nullptr), 0);
    ASSERT_EQ(Dcx_avcodec_open(context, Dcx_avcodec_find_decoder(DCX_CODEC_H264)), 0);
    EXPECT_LT(Dcx_avcodec_open(context, Dcx_avcodec_find_decoder(DCX_CODEC_H264)), 0) << "already open";
    // Null data is an error with a size of 8, whereas null data with size 0 is the valid empty
    // packet used for draining.
    EXPECT_LT(Dcx_avcodec_decode_video(context, picture, &got, nullptr, 8), 0);
    EXPECT_LT(Dcx_avcodec_decode_video(context, picture, &got, data, -1), 0);
    EXPECT_LT(Dcx_avcodec_decode_video(context, picture, nullptr, data, 8), 0);
    EXPECT_LT(Dcx_avcodec_close(nullptr), 0);
    Dcx_av_free(nullptr);
    Dcx_av_free(context);
    Dcx_av_free(picture);
}

// Every picture comes out, the held-back ones through empty packets; afterwards the decoder takes a stream
// again from its start. Key flag set on the first picture, no stream key.
TEST(DcxCore, EmptyPacketsHandOutTheHeldBackPicturesAndRestart) {
    const EncodedTestStream stream("-c:v libx264", "h264", 176, 144, 20);
    ASSERT_EQ(stream.error(), "");
    const std::vector<std::vector<uint8_t>> expected = referenceLumas(stream);
    OpenCore core(false);
    ASSERT_TRUE(core.opened());
    EXPECT_TRUE(core.decodeAll(stream.accessUnits()) == expected);
    // The second pass uses the same open context. It matches only if draining left no old
    // references or pending pictures behind.
    EXPECT_TRUE(core.decodeAll(stream.accessUnits()) == expected);
    EXPECT_EQ(core.context().width, 176);
    EXPECT_EQ(core.context().height, 144);
    // The coded width may include padding up to whole macroblocks, so it can exceed the visible
    // width but not fall below it.
    EXPECT_GE(core.context().codedWidth, 176);
    EXPECT_EQ(core.context().streamKey, 0u);
}

TEST(DcxCore, MultiThreadedCoreGivesTheSamePictures) {
    const EncodedTestStream stream("-c:v libx264", "h264", 176, 144, 20);
    ASSERT_EQ(stream.error(), "");
    // Three threads may delay the output, but order and content must equal the same ffmpeg
    // reference.
    OpenCore core(true, 3);
    ASSERT_TRUE(core.opened());
    EXPECT_TRUE(core.decodeAll(stream.accessUnits()) == referenceLumas(stream));
}

TEST(DcxCore, FirstPictureIsMarkedKey) {
    const EncodedTestStream stream("-c:v libx264 -bf 0", "h264", 176, 144, 3);
    ASSERT_EQ(stream.error(), "");
    OpenCore core(false);
    int32_t got = 0;
    const std::vector<uint8_t>& first = stream.accessUnits().front();
    core.decode(first.data(), int32_t(first.size()), got);
    // The core may hold back the first picture even without B-frames; one empty packet then has to
    // release it.
    if (!got) {
        core.decode(nullptr, 0, got);
    }
    ASSERT_EQ(got, 1);
    EXPECT_EQ(core.picture().keyFrame, 1);
}

// A 4:2:2 stream still arrives as 4:2:0 planes; luma is untouched by the change of layout.
TEST(DcxCore, OtherChromaLayoutsArriveAsPlanar420) {
    const EncodedTestStream stream("-c:v libx264 -pix_fmt yuv422p", "h264", 176, 144, 10);
    ASSERT_EQ(stream.error(), "");
    OpenCore core(false);
    ASSERT_TRUE(core.opened());
    EXPECT_TRUE(core.decodeAll(stream.accessUnits()) == referenceLumas(stream));
    EXPECT_EQ(core.picture().linesize[1], 0) << "the record is emptied by the call that gave no picture";
}
