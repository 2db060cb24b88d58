#pragma once

#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "RecorderEmulatorProcess.h"

namespace searchtest {

// One recorder emulator logged in through the real SDK and connection manager, with the search stores that
// a test seeds.
class DataSearchPanelFixture : public managertest::ManagerFixture {
protected:
    static constexpr const char* kEventLogPath = "/Quor/EventLogSearchService";
    static constexpr const char* kPosPath = "/Quor/PosSearchService";
    static constexpr int kPageRequest = 38;
    static constexpr int kPageRead = 36;

    // Stores the emulator as recorder `a` and starts the manager, which connects it.
    void SetUp() override;
    // Only the storing, for a test whose manager runs in another program.
    void storeRecorder();

    // Appends entries to the path's store: tab-separated Items "NAME:TEXT".
    void seed(const char* path, const std::vector<std::string>& lines);
    // From now on the path's Request `request` is answered with the status alone: a page request so
    // answered is never announced.
    void answerOnly(const char* path, int request, int status);
    // The bodies of the path's requests whose Request has the name, oldest first.
    std::vector<std::string> requestsNamed(const char* path, int requestName) const;

    testsupport::RecorderEmulatorProcess emulator{acceptingOptions(recordPath("a"))};
    managertest::StoredRecorder a;
};

} // namespace searchtest
