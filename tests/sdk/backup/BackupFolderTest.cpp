/*
 * Checks BackupFolder::normalise against a table of folder texts: outer blanks go, backslashes
 * become slashes, runs of slashes shrink to one and a closing slash is added, while blank text
 * ends up empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "KyvCode.h"
#include "features/backup/BackupFolder.h"

using Quor::backup::BackupFolder;

TEST(BackupFolderTest, NormalisedTexts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    for (const Case& c : {Case{"  D:\\backup\\\\x  ", "D:/backup/x/"}, Case{"/tmp/q/a//b", "/tmp/q/a/b/"},
                          Case{"", ""}, Case{"   ", ""}, Case{"a/", "a/"}, Case{"\\\\srv//share\\", "/srv/share/"}}) {
        SCOPED_TRACE(c.text);
        // The starting text shows that an empty result was really written to out and not just left
        // there.
        std::string out = "unchanged";
        EXPECT_EQ(KYVCODE_S_OKAY, BackupFolder::normalise(c.text.c_str(), out));
        EXPECT_EQ(out, c.expected);
    }
    std::string out;
    // The added slash counts towards the limit: 254 characters become 255 and pass, 255 would
    // become 256 and are refused.
    EXPECT_EQ(KYVCODE_S_OKAY, BackupFolder::normalise(std::string(254, 'a').c_str(), out));
    EXPECT_EQ(KYVCODE_E_BUFFER_FULL, BackupFolder::normalise(std::string(255, 'a').c_str(), out));
}
