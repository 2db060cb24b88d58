/*
 * Brings up one emulated recorder behind the real connection manager and lets tests fill its
 * search stores, change its answers and read what it was asked. The recorder is stored before the
 * manager starts, and only once the emulator runs, because its port is part of the stored data.
 * Seeding and answer changes are control posts that must return 200.
 */
#include "DataSearchPanelFixture.h"

#include "LoadErrorTexts.h"
#include "SearchRequestBodies.h"

namespace searchtest {

void DataSearchPanelFixture::SetUp() {
    storeRecorder();
    // An ASSERT in storeRecorder leaves only that function, so without this check the manager
    // would start after a failed setup.
    if (HasFatalFailure())
        return;
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
}

void DataSearchPanelFixture::storeRecorder() {
    loadErrorTexts(ENGLISH_TRANSLATION_FILE);
    ASSERT_TRUE(emulator.started());
    a.port = emulator.port();
    store({&a});
}

void DataSearchPanelFixture::seed(const char* path, const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& line : lines)
        body += line + "\n";
    ASSERT_EQ(emulator.control("POST", std::string("/emulator/search-store?path=") + path, body), 200);
}

void DataSearchPanelFixture::answerOnly(const char* path, int request, int status) {
    ASSERT_EQ(emulator.control("POST",
                               std::string("/emulator/request-answer?path=") + path +
                                   "&request=" + std::to_string(request) + "&status=" + std::to_string(status),
                               ""),
              200);
}

std::vector<std::string> DataSearchPanelFixture::requestsNamed(const char* path, int requestName) const {
    return testsupport::requestsNamed(
        testsupport::RecorderEmulatorProcess::postedBodies(recordPath("a"), path), requestName);
}

} // namespace searchtest
