#pragma once

// An alarm dialog end to end: the recorder emulator with a seeded settings store, logged in and selected in
// the setup tree, so that the real settings library and SDK read and write its rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"

namespace alarmruletest {

class AlarmRuleEmulatorFixture : public ::testing::Test {
protected:
    // The emulator's options: its user, port and settings store.
    explicit AlarmRuleEmulatorFixture(std::vector<std::string> emulatorOptions)
        : emulator(std::move(emulatorOptions)) {}

    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override { session.close(); }

    // Whether the emulator's store lists that line.
    bool stored(const std::string& line) const {
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator;
    setuptest::SelectedRecorderSession session;
};

} // namespace alarmruletest
