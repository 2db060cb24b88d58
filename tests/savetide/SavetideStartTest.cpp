// The program's start: the hidden-start word anywhere after the program name, written exactly so, and the
// one-instance lock of a data folder.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStringList>

#include <memory>
#include <string>

#include "SavetideInstanceLock.h"
#include "SavetideStartOptions.h"
#include "ScopedDataFolder.h"

namespace {

struct HiddenStartCase {
    const char* name;
    QStringList arguments;
    bool hidden;
};

class HiddenStartTest : public ::testing::TestWithParam<HiddenStartCase> {};

TEST_P(HiddenStartTest, FindsTheExactWordAfterTheProgramName) {
    EXPECT_EQ(isHiddenStart(GetParam().arguments), GetParam().hidden);
}

const QString kProgram = QStringLiteral("./Savetide");
const QString kWord = QStringLiteral("-attachment");

INSTANTIATE_TEST_SUITE_P(
    Arguments, HiddenStartTest,
    ::testing::Values(HiddenStartCase{"None", {kProgram}, false},
                      HiddenStartCase{"Only", {kProgram, kWord}, true},
                      HiddenStartCase{"First", {kProgram, kWord, QStringLiteral("a"), QStringLiteral("b")}, true},
                      HiddenStartCase{"Middle", {kProgram, QStringLiteral("a"), kWord, QStringLiteral("b")}, true},
                      HiddenStartCase{"Last", {kProgram, QStringLiteral("a"), QStringLiteral("b"), kWord}, true},
                      HiddenStartCase{"CapitalA", {kProgram, QStringLiteral("-Attachment")}, false},
                      HiddenStartCase{"Longer", {kProgram, QStringLiteral("-attachments")}, false},
                      HiddenStartCase{"ProgramNameOnly", {kWord}, false}),
    [](const ::testing::TestParamInfo<HiddenStartCase>& info) { return std::string(info.param.name); });

TEST(SavetideInstanceLockTest, OneHolderPerDataFolderUntilItGoes) {
    testsupport::ScopedDataFolder folder;
    auto first = std::make_unique<SavetideInstanceLock>();
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(QFileInfo::exists(SavetideInstanceLock::lockFilePath()));
    SavetideInstanceLock second;
    EXPECT_FALSE(second.acquire());
    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SavetideInstanceLockTest, AnotherDataFolderHasItsOwnLock) {
    testsupport::ScopedDataFolder folder;
    SavetideInstanceLock first;
    ASSERT_TRUE(first.acquire());
    testsupport::ScopedDataFolder other;
    SavetideInstanceLock second;
    EXPECT_TRUE(second.acquire());
}

} // namespace
