// The lines that the search's list steps read from their temporary files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "features/eventSearch/SnapshotListWork.h"

using Quor::eventsearch::SnapshotListWork;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    std::vector<std::string> lines;
    std::string line;
    while (SnapshotListWork::readLine(file, line))
        lines.push_back(line);
    std::fclose(file);
    return lines;
}

TEST(SnapshotListLine, LinesLongerThanTheLimitAreSkippedWhole) {
    const std::string longest(SnapshotListWork::kLineLimit - 1, 'a');
    const std::string tooLong(SnapshotListWork::kLineLimit, 'b');
    // A tail that would pass for a path if the line were read in pieces.
    const std::string disguised = std::string(255, 'x') + "/Quor/PB/S/tail";
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\n\nthree", {"one\r", "two", "", "three"}},
        {longest + "\nnext\n", {longest, "next"}},
        {tooLong + "\nnext\n", {"next"}},
        {disguised + "\n/Quor/PB/S/kept\n", {"/Quor/PB/S/kept"}},
        {std::string(300, 'c'), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.lines, linesOf(c.text)) << c.text.substr(0, 40);
}

} // namespace
