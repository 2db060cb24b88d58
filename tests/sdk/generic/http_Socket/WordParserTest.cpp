/*
 * Checks how WordParser cuts text into words at whitespace and at extra separator characters.
 * Calls to nextWord() consume the text from the front, and rest() shows what is left without
 * consuming it. An empty word marks the end, which is what the collecting helper relies on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generic/http_Socket/WordParser.h"

using namespace Quor;

namespace {

std::vector<std::string> allWords(WordParser& parser) {
    std::vector<std::string> words;
    for (std::string word = parser.nextWord(); !word.empty(); word = parser.nextWord())
        words.push_back(word);
    return words;
}

} // namespace

TEST(WordParser, StatusLineGivesWordsAndRest) {
    WordParser parser("HTTP/1.1 200 OK");
    EXPECT_EQ(parser.nextWord(), "HTTP/1.1");
    EXPECT_EQ(parser.nextWord(), "200");
    // lastWord() repeats the word just read and does not advance, so rest() still starts at "OK".
    EXPECT_EQ(parser.lastWord(), "200");
    EXPECT_EQ(parser.rest(), "OK");
    EXPECT_EQ(parser.nextWord(), "OK");
    EXPECT_EQ(parser.nextWord(), "");
    EXPECT_EQ(parser.rest(), "");
}

TEST(WordParser, SeparatorSplitsHeaderNameFromValue) {
    WordParser parser("Host: 10.0.0.1:80", ":");
    EXPECT_EQ(parser.nextWord(), "Host");
    // The blank after the first colon is skipped, but the colon before 80 stays, because rest()
    // does not split.
    EXPECT_EQ(parser.rest(), "10.0.0.1:80");
}

TEST(WordParser, Splitting) {
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> words;
    };
    // Separators add to whitespace rather than replace it, and runs of them yield no empty words:
    // "::a: :b::" gives just "a" and "b".
    const Case cases[] = {
        {"", "", {}},
        {" \t\r\n", "", {}},
        {"10.0.0.1", ".", {"10", "0", "0", "1"}},
        {"a..b", ".", {"a", "b"}},
        {"::a: :b::", ":", {"a", "b"}},
        {"  GET\t/webFile.txt  HTTP/1.1\r\n", "", {"GET", "/webFile.txt", "HTTP/1.1"}},
        {"one\ntwo\r\nthree", "", {"one", "two", "three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WordParser parser(c.text, c.separators);
        EXPECT_EQ(allWords(parser), c.words);
        EXPECT_EQ(parser.nextWord(), "") << "an exhausted parser stays exhausted";
    }
}

TEST(WordParser, RestKeepsLineEndsAndTheTextEndsAtNul) {
    WordParser header("Content-Length: \t 42\r\n", ":");
    EXPECT_EQ(header.nextWord(), "Content-Length");
    EXPECT_EQ(header.rest(), "42\r\n");

    // The length 19 is 12 characters, the NUL and 6 more, so the string really contains "hidden";
    // the parser must stop at the NUL.
    WordParser embedded(std::string("first second\0hidden", 19));
    EXPECT_EQ(allWords(embedded), (std::vector<std::string>{"first", "second"}));
}
