#pragma once

// The settings library on a device of the real SDK logged into the recorder emulator, with a settings
// service (type 4) and a PTZ service (type 8) open, and what the emulator received.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuorSetting.h"
#include "RecordLayout.h"
#include "RecorderEmulatorProcess.h"
#include "ScratchFolder.h"

namespace settingtest {

constexpr const char* kSettingPath = "/Quor/SettingService";
constexpr const char* kPtzPath = "/Quor/PTZService";

class SettingLibraryTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the emulator with these options (its requests recorded), logs in and opens both services.
    void startRecorder(std::vector<std::string> options = {});

    KyvHandle settings() const { return settings_; }
    KyvHandle ptz() const { return ptz_; }
    testsupport::RecorderEmulatorProcess& emulator() { return *emulator_; }

    // The bodies of the POSTs the emulator received for this path, in order.
    std::vector<std::string> postedBodies(const std::string& path = kSettingPath) const;
    // The one body posted to the path; fails the test when there is not exactly one.
    std::string onlyBody(const std::string& path = kSettingPath) const;
    // Items go into the emulator's store (the --setting form, one a line); "ptz" for the PTZ store.
    void seed(const std::string& lines, const std::string& service = "");
    // The store's listing, one item a line.
    std::vector<std::string> storeListing(const std::string& service = "");

private:
    testsupport::ScratchFolder scratch_;
    std::string recordPath_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    KyvHandle device_ = nullptr;
    KyvHandle settings_ = nullptr;
    KyvHandle ptz_ = nullptr;
};

// xmllint as the oracle of a request body: the value of an XPath expression (well-formedness:
// testsupport::isWellFormedXml).
std::string xpath(const std::string& body, const std::string& expression);
// "group/uid" of every Request of a body, blank-separated.
std::string requestsOf(const std::string& body);
// "name:type:index:text" of every Item of a body, blank-separated.
std::string itemsOf(const std::string& body);
// A record of zero bytes, on the heap (some records are tens of kilobytes).
template <typename Record> std::unique_ptr<Record> zeroedRecord() {
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof *record);
    return record;
}
// Python's struct module as the oracle of a record's layout.
using testsupport::decodeRecord;

} // namespace settingtest
