/*
 * Checks an audio decoder against ffmpeg: the same coded bytes go through both, and the PCM has to
 * agree byte for byte. The inputs are either generated codes or a sine that ffmpeg encodes, cut
 * into the frames that the decoder takes one at a time. The fixture starts the library, then
 * acquires a handle, and undoes both in reverse order. Other tests cover PCM passed through, the
 * parameters a handle reports, calls that must be refused, and acquiring a handle while the
 * library is not started.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "PuxAudioCodec.h"
#include "ScratchFolder.h"

using testsupport::CapturedProgram;

namespace {

using Bytes = std::vector<uint8_t>;

// Every code of an 8-bit codec, several times, in a scrambled order.
Bytes allCodes() {
    Bytes codes(1024);
    // 97 is odd, so each run of 256 steps meets each byte value once, and i / 256 shifts the order
    // from run to run: index 0 gives 0, index 1 gives 97, index 256 gives 1. The 1024 bytes hold
    // each code four times.
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = uint8_t(i * 97 + i / 256);
    return codes;
}

// Half a second of mono at 8000 Hz, 4000 samples, coded as the arguments say and read from
// ffmpeg's standard output. A failed run returns no bytes, which the caller's check on the number
// of frames catches.
Bytes encodedSine(const std::vector<std::string>& encoding) {
    std::vector<std::string> arguments{"ffmpeg",
                                       "-loglevel",
                                       "error",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=440:sample_rate=8000:duration=0.5",
                                       "-ac",
                                       "1"};
    arguments.insert(arguments.end(), encoding.begin(), encoding.end());
    arguments.push_back("-");
    return CapturedProgram::run(arguments).value_or(Bytes{});
}

// The data chunk's blocks of a WAV file, one block per frame.
std::vector<Bytes> wavBlocks(const Bytes& wav) {
    std::vector<Bytes> blocks;
    uint16_t blockAlign = 0;
    // The first chunk follows the 12 bytes of RIFF, size and WAVE. A chunk has a 4-byte name and a
    // 4-byte size before its body.
    for (size_t at = 12; at + 8 <= wav.size();) {
        uint32_t size;
        std::memcpy(&size, &wav[at + 4], 4);
        size_t body = at + 8;
        // The block size sits 12 bytes into the fmt body. It has to be known before the data chunk
        // can be cut, so a data chunk that came first would yield no blocks.
        if (std::memcmp(&wav[at], "fmt ", 4) == 0)
            std::memcpy(&blockAlign, &wav[body + 12], 2);
        // ffmpeg cannot go back on a pipe to fill in the final size, so the size given may run
        // past the end; the blocks stop at the last whole one that is there.
        if (std::memcmp(&wav[at], "data", 4) == 0 && blockAlign > 0)
            for (size_t block = body; block + blockAlign <= std::min(wav.size(), body + size);
                 block += blockAlign)
                blocks.emplace_back(wav.begin() + block, wav.begin() + block + blockAlign);
        // Chunks are padded to an even length: a body of 5 bytes is followed by the next chunk 6
        // bytes on.
        at = body + size + (size & 1);
    }
    return blocks;
}

// The last frame may be short: 1024 bytes in frames of 160 give six full ones and one of 64. A
// frame size of 0 would never end the loop.
std::vector<Bytes> splitIntoFrames(const Bytes& stream, size_t frameSize) {
    std::vector<Bytes> frames;
    for (size_t at = 0; at < stream.size(); at += frameSize)
        frames.emplace_back(stream.begin() + at, stream.begin() + std::min(stream.size(), at + frameSize));
    return frames;
}

class PuxAudioCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        PUX_AudioCodecInit(0);
        handle_ = PUX_AudioCodecAcquire();
        ASSERT_NE(handle_, nullptr);
    }
    // GoogleTest runs this even when SetUp's assertion fails; the release then gets a null handle,
    // which it refuses with an error code.
    void TearDown() override {
        PUX_AudioCodecRelease(handle_);
        PUX_AudioCodecClose(0);
    }

    // Starts from the handle's own parameters and changes just the codec. The PCM is appended, so
    // one buffer can collect a whole stream, and nothing is added when the decode fails.
    int decode(uint32_t codec, const Bytes& frame, Bytes& pcm) {
        PuxAudioParam param{};
        PUX_AudioCodecGetParam(handle_, &param);
        param.codec = codec;
        PuxAudioOutput output{};
        PuxAudioInfo info{};
        int32_t decodedLength = 0;
        int result = PUX_AudioDecodeFrame(handle_, frame.data(), &output, static_cast<int32_t>(frame.size()),
                                          &decodedLength, &param, &info, 0);
        if (result == PUX_AUDIO_OK) {
            // decodedLength counts bytes, not samples. The descriptor is copied by value because
            // info holds just a pointer to it.
            pcm.insert(pcm.end(), output.samples, output.samples + decodedLength);
            descriptor_ = *info.descriptor;
        }
        return result;
    }

    PuxAudioHandle handle_ = nullptr;
    PuxAudioDescriptor descriptor_{};
};

} // namespace

TEST_F(PuxAudioCodecTest, DecodesEachCodecToTheBytesFfmpegGives) {
    struct Case {
        const char* name;
        uint32_t codec;
        // Writes the input file for ffmpeg, sets its path through the second argument and returns
        // the same data cut into frames for the decoder.
        std::function<std::vector<Bytes>(testsupport::ScratchFolder&, std::string&)> framesAndFile;
        // Tells ffmpeg how to read input that has no header; empty for the WAV file, whose header
        // says it.
        std::vector<std::string> referenceInput;
    };
    auto raw = [](Bytes stream, size_t frameSize) {
        // Captures by value, as the function is called after raw has returned and its arguments
        // are gone.
        return [stream, frameSize](testsupport::ScratchFolder& folder, std::string& file) {
            file = folder.write("input", stream);
            return splitIntoFrames(stream, frameSize);
        };
    };
    // The frames hold 20 ms at 8000 Hz: 160 bytes of G.711 at one byte a sample, 80 bytes of G.726
    // at two samples a byte.
    const Case cases[] = {
        {"G.711 mu-law",
         PUX_AUDIO_CODEC_G711_ULAW,
         raw(allCodes(), 160),
         {"-f", "mulaw", "-ar", "8000", "-ac", "1"}},
        {"G.711 A-law",
         PUX_AUDIO_CODEC_G711_ALAW,
         raw(allCodes(), 160),
         {"-f", "alaw", "-ar", "8000", "-ac", "1"}},
        {"G.726 32 kbit/s",
         PUX_AUDIO_CODEC_G726_32K,
         raw(encodedSine({"-c:a", "g726", "-b:a", "32k", "-f", "g726"}), 80),
         {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}},
        {"IMA ADPCM",
         PUX_AUDIO_CODEC_IMA_ADPCM,
         [](testsupport::ScratchFolder& folder, std::string& file) {
             Bytes wav = encodedSine({"-c:a", "adpcm_ima_wav", "-f", "wav"});
             file = folder.write("input.wav", wav);
             return wavBlocks(wav);
         },
         {}},
    };
    for (const Case& c : cases) {
        testsupport::ScratchFolder folder;
        std::string file;
        std::vector<Bytes> frames = c.framesAndFile(folder, file);
        // With two frames or more, the comparison also covers what the decoder carries from one
        // frame to the next.
        ASSERT_GT(frames.size(), 1u) << c.name;

        std::vector<std::string> arguments{"ffmpeg", "-loglevel", "error"};
        arguments.insert(arguments.end(), c.referenceInput.begin(), c.referenceInput.end());
        arguments.insert(arguments.end(), {"-i", file, "-f", "s16le", "-"});
        std::optional<Bytes> reference = CapturedProgram::run(arguments);
        ASSERT_TRUE(reference.has_value()) << c.name;

        Bytes pcm;
        // The frames go through one handle in order, as ffmpeg decodes the file as one stream and
        // ADPCM such as G.726 adapts from sample to sample.
        for (const Bytes& frame : frames)
            ASSERT_EQ(decode(c.codec, frame, pcm), PUX_AUDIO_OK) << c.name;
        EXPECT_EQ(pcm, *reference) << c.name;
        EXPECT_EQ(descriptor_.codec, c.codec);
        EXPECT_EQ(descriptor_.sampleRate, 8000);
        EXPECT_EQ(descriptor_.bitsPerSample, 16);
        EXPECT_EQ(descriptor_.channels, 1);
    }
}

TEST_F(PuxAudioCodecTest, PcmPassesThroughAndTheParametersFollowTheLastCodec) {
    PuxAudioParam param{};
    EXPECT_EQ(PUX_AudioCodecGetParam(handle_, &param), PUX_AUDIO_OK);
    // Before the first decode the handle reports codec 0.
    EXPECT_EQ(param.codec, 0u);

    Bytes samples{1, 2, 3, 4};
    for (uint32_t codec : {PUX_AUDIO_CODEC_PCM16, PUX_AUDIO_CODEC_PCM16_ALT}) {
        Bytes pcm;
        ASSERT_EQ(decode(codec, samples, pcm), PUX_AUDIO_OK);
        EXPECT_EQ(pcm, samples);
    }
    Bytes ignored;
    ASSERT_EQ(decode(PUX_AUDIO_CODEC_G726_32K, Bytes(40, 0x11), ignored), PUX_AUDIO_OK);
    PUX_AudioCodecGetParam(handle_, &param);
    EXPECT_EQ(param.codec, uint32_t(PUX_AUDIO_CODEC_G726_32K));
    EXPECT_EQ(param.sampleRate, 8000u);
    // The size of a coded sample, 4 bits, whereas the descriptor of a decode gives the 16 bits of
    // the PCM that comes out.
    EXPECT_EQ(param.bitsPerSample, 4);
    EXPECT_EQ(param.channels, 1);
}

TEST_F(PuxAudioCodecTest, BadCallsAreRefusedWithoutTouchingTheirBuffers) {
    Bytes small(16, 0xFF);
    PuxAudioParam param{};
    param.codec = PUX_AUDIO_CODEC_G711_ULAW;
    PuxAudioOutput output{};
    PuxAudioInfo info{};
    // A marker that no decode would give as a length, so finding it unchanged shows that a refused
    // call did not write there.
    int32_t decodedLength = -7;
    struct Case {
        const char* what;
        PuxAudioHandle handle;
        const uint8_t* input;
        int32_t length;
    };
    const Case cases[] = {
        {"2 MiB frame", handle_, small.data(), 2 << 20},
        {"negative length", handle_, small.data(), -1},
        {"no input", handle_, nullptr, 16},
        {"no handle", nullptr, small.data(), 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            PUX_AudioDecodeFrame(c.handle, c.input, &output, c.length, &decodedLength, &param, &info, 0),
            PUX_AUDIO_E_INVALID_ARGUMENT)
            << c.what;
        EXPECT_EQ(output.samples, nullptr) << c.what;
        EXPECT_EQ(decodedLength, -7) << c.what;
        EXPECT_EQ(info.descriptor, nullptr) << c.what;
    }
    // All other arguments are valid now, so the codec alone causes the refusal, with an error of
    // its own.
    param.codec = 99;
    EXPECT_EQ(PUX_AudioDecodeFrame(handle_, small.data(), &output, 16, &decodedLength, &param, &info, 0),
              PUX_AUDIO_E_UNKNOWN_CODEC);
    EXPECT_EQ(PUX_AudioCodecGetParam(nullptr, &param), PUX_AUDIO_E_INVALID_ARGUMENT);
    EXPECT_EQ(PUX_AudioCodecRelease(nullptr), PUX_AUDIO_E_INVALID_ARGUMENT);
}

// Stands outside the fixture, whose SetUp would already have started the library. The first check
// relies on earlier tests in the process having closed what they started.
TEST(PuxAudioCodecLibrary, HandlesNeedAStartedLibrary) {
    EXPECT_EQ(PUX_AudioCodecAcquire(), nullptr);
    PUX_AudioCodecInit(0);
    PuxAudioHandle handle = PUX_AudioCodecAcquire();
    EXPECT_NE(handle, nullptr);
    PUX_AudioCodecRelease(handle);
    PUX_AudioCodecClose(0);
    // One start, two closes: the extra one must leave the library closed, so that acquiring still
    // gives null.
    PUX_AudioCodecClose(0);
    EXPECT_EQ(PUX_AudioCodecAcquire(), nullptr);
}
