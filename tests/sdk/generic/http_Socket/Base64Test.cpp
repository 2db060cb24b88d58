/*
 * Checks the encoder against fixed pairs and against the base64 tool of coreutils, and the decoder
 * by turning the results back. Further tests cover a full block, input that is not well formed,
 * and a buffer too small for the result. Most decoding goes through one helper that sizes its
 * buffer with decodedLength, so a wrong length shows up there as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "generic/http_Socket/Base64.h"

using namespace Quor;

namespace {

std::string decodeAll(std::string_view text) {
    std::string bytes(Base64::decodedLength(text), '\0');
    size_t written = Base64::decode(text, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    bytes.resize(written);
    return bytes;
}

// Encodes each input with coreutils' base64 in one run of the tool over a folder of files.
class CoreutilsBase64 {
public:
    std::vector<std::string> encode(const std::vector<std::string>& inputs) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            // Zero padding makes the shell's sorted * follow the input order: 000002 comes before
            // 000010, whereas 10 would come before 2.
            char name[24];
            std::snprintf(name, sizeof name, "%06zu", i);
            folder_.write(name, inputs[i]);
        }
        // -w0 turns off line wrapping and echo ends each result, so every file gives exactly one
        // line, an empty file an empty one.
        std::string command = "cd '" + folder_.path() + "' && for f in *; do base64 -w0 \"$f\" && echo; done";
        std::vector<std::string> lines;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return lines;
        std::string line;
        for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        ::pclose(pipe);
        return lines;
    }

private:
    testsupport::ScratchFolder folder_;
};

} // namespace

TEST(Base64, KnownTexts) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Lengths 0 to 4 cover both kinds of padding. The bytes with a leading zero need their
    // explicit length, or the string would end before it began; they also produce both / and +.
    const Case cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {"admin:1234", "YWRtaW46MTIzNA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::encodeText(c.bytes), c.text);
        EXPECT_EQ(decodeAll(c.text), c.bytes);
    }
}

TEST(Base64, MatchesCoreutilsAndDecodesBack) {
    // The fixed seed gives the same inputs on every run.
    std::mt19937 random(20240521);
    std::uniform_int_distribution<int> length(0, 300);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> inputs(1000);
    for (std::string& input : inputs) {
        input.resize(length(random));
        for (char& c : input)
            c = static_cast<char>(byte(random));
    }

    CoreutilsBase64 coreutils;
    std::vector<std::string> expected = coreutils.encode(inputs);
    // Must come before the loop, which indexes expected by the position of the input.
    ASSERT_EQ(expected.size(), inputs.size()) << "coreutils base64 did not run";
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        std::string text = Base64::encodeText(inputs[i]);
        ASSERT_EQ(text, expected[i]);
        ASSERT_EQ(decodeAll(text), inputs[i]);
    }
}

TEST(Base64, BlockOf1460Bytes) {
    // 1460 is 3 * 486 + 2, so the text has 487 groups, 1948 characters, and ends in a single fill
    // character.
    std::array<uint8_t, Base64::kBlockSize> block{};
    EXPECT_EQ(Base64::encodeToString(block), std::string(1947, 'A') + "=");

    // 7 is odd, so the products run through all 256 byte values before they repeat.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    std::string text = Base64::encodeToString(block);
    ASSERT_EQ(text.size(), 1948u);
    EXPECT_EQ(text.back(), '=');
    std::array<uint8_t, Base64::kBlockSize> back{};
    EXPECT_EQ(Base64::decode(text, back.data(), back.size()), Base64::kBlockSize);
    EXPECT_EQ(back, block);
}

TEST(Base64, DecodingLooseInput) {
    struct Case {
        std::string text;
        std::string bytes;
    };
    // A group cut short yields only its whole bytes: YWJ carries 18 bits and gives two, YW 12 bits
    // and one, Y 6 bits and none.
    const Case cases[] = {
        {"\r\nYWJj", "abc"},
        {"YWJj\r\nYWJj\r\n", "abcabc"},
        {"YWJ", "ab"}, // last group cut short
        {"YW", "a"},
        {"Y", ""},
        {"YQ=x", "a"},                                  // no second byte once the third character is fill
        {std::string("**==", 4), std::string(1, '\0')}, // outside the alphabet counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64::decodedLength(c.text), c.bytes.size());
        EXPECT_EQ(decodeAll(c.text), c.bytes);
    }
}

TEST(Base64, DecodeNeverWritesPastTheBuffer) {
    std::string text = Base64::encodeText(std::string(30, 'x'));
    // Two bytes more than decode is told about, as guards behind the limit.
    std::array<uint8_t, 12> buffer;
    buffer.fill(0xEE);
    // Ten is no multiple of three, so decoding has to stop inside the fourth group, after its
    // first byte.
    EXPECT_EQ(Base64::decode(text, buffer.data(), 10), 10u);
    EXPECT_EQ(buffer[9], 'x');
    EXPECT_EQ(buffer[10], 0xEE);
    EXPECT_EQ(Base64::decode(text, nullptr, 10), 0u);
    EXPECT_EQ(Base64::decodedLength(text), 30u);
}
