/*
 * Runs the settings tests against a live recorder emulator and reads back what it received.
 * startRecorder launches the emulator, logs a device in and opens both services; the handles it
 * stores are what the tests pass to the library and what TearDown closes again. Request bodies
 * come from the emulator's record file, while the setting store is filled and listed through its
 * control requests. The XPath helpers write a body to a scratch file and let xmllint evaluate it,
 * so expectations do not depend on the library's own XML code.
 */
#include "SettingLibraryTest.h"
#include "WellFormedXml.h"

#include <array>
#include <cstdio>
#include <sstream>

namespace settingtest {

namespace {

constexpr int32_t kTimeoutSeconds = 30;
constexpr int32_t kSettingsService = 4;
constexpr int32_t kPtzService = 8;

int32_t ignoreEvents(KyvHandle, KyvHandle, int32_t, void*, int32_t) {
    return 0;
}

// Collects standard output until end of file. The status is -1 when the pipe cannot be opened,
// otherwise the raw value of pclose, which is a wait status and not a plain exit code.
std::string runCommand(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t got = 0;
    while (pipe != nullptr && (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    status = pipe == nullptr ? -1 : ::pclose(pipe);
    return output;
}

// Runs xmllint on the text and returns its standard output and exit status.
std::string runXmllint(const std::string& arguments, const std::string& text, int& status) {
    const testsupport::ScratchFolder scratch;
    const std::string path = scratch.write("document.xml", text);
    return runCommand("xmllint " + arguments + " " + path + " 2>/dev/null", status);
}

// The `parts` (two or more) of every node `nodes` selects, joined by `separator`; a blank after each node.
std::string partsOfEach(const std::string& body, const std::string& nodes,
                        const std::vector<std::string>& parts, const std::string& separator) {
    // A body xmllint cannot parse yields empty text, and std::stoi then throws, which fails the
    // test.
    const int count = std::stoi(xpath(body, "count(" + nodes + ")"));
    std::string joined;
    for (int i = 1; i <= count; ++i) {
        // The parentheses matter: (//Item)[2] is the second item of the whole document, while
        // //Item[2] would be the second item within each parent.
        const std::string node = "(" + nodes + ")[" + std::to_string(i) + "]/";
        // XPath's concat takes at least two arguments, which is why two parts are the minimum. An
        // absent attribute contributes empty text.
        std::string concat = "concat(" + node + parts.front();
        for (size_t part = 1; part < parts.size(); ++part)
            concat += ", \"" + separator + "\", " + node + parts[part];
        joined += xpath(body, concat + ")") + " ";
    }
    return joined;
}

} // namespace

// Closes in the reverse order of opening and stops the emulator last, so it is still running while
// the services and the device are released. Null handles are skipped, since a failed startRecorder
// may leave some unset.
void SettingLibraryTest::TearDown() {
    if (device_ != nullptr) {
        if (settings_ != nullptr)
            kyvCloseService(device_, settings_);
        if (ptz_ != nullptr)
            kyvCloseService(device_, ptz_);
        EXPECT_EQ(KYVCODE_S_OKAY, kyvReleaseDevice(device_));
    }
    kyvRelease();
    if (emulator_)
        emulator_->stop();
}

// A failed ASSERT leaves this function but not the calling test. The emulator has to be started
// first because the login needs its port.
void SettingLibraryTest::startRecorder(std::vector<std::string> options) {
    recordPath_ = scratch_.file("record");
    options.insert(options.begin(), {"--record", recordPath_});
    emulator_ = std::make_unique<testsupport::RecorderEmulatorProcess>(std::move(options));
    ASSERT_TRUE(emulator_->started());
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
    ASSERT_EQ(KYVCODE_S_OKAY, kyvInitializeDevice(&device_, "127.0.0.1", emulator_->port(), "admin", "admin",
                                                  1, kTimeoutSeconds, &ignoreEvents));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvOpenService(&settings_, device_, kSettingsService, &ignoreEvents));
    ASSERT_EQ(KYVCODE_S_OKAY, kyvOpenService(&ptz_, device_, kPtzService, &ignoreEvents));
}

std::vector<std::string> SettingLibraryTest::postedBodies(const std::string& path) const {
    return testsupport::RecorderEmulatorProcess::postedBodies(recordPath_, path);
}

// EXPECT is used because ASSERT needs a function returning void; the empty string keeps back() off
// an empty list.
std::string SettingLibraryTest::onlyBody(const std::string& path) const {
    const std::vector<std::string> bodies = postedBodies(path);
    EXPECT_EQ(1u, bodies.size());
    return bodies.empty() ? std::string() : bodies.back();
}

// Needs startRecorder to have run, as the control request goes to the emulator it created.
void SettingLibraryTest::seed(const std::string& lines, const std::string& service) {
    const std::string path = service.empty() ? "/emulator/setting" : "/emulator/setting?service=" + service;
    ASSERT_EQ(200, emulator_->control("POST", path, lines));
}

std::vector<std::string> SettingLibraryTest::storeListing(const std::string& service) {
    std::string body;
    const std::string path = service.empty() ? "/emulator/settings" : "/emulator/settings?service=" + service;
    EXPECT_EQ(200, emulator_->control("GET", path, "", &body));
    std::vector<std::string> lines;
    std::istringstream stream(body);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The expression is put in single quotes for the shell, so text inside it must use double quotes.
// Newlines at the end are dropped, including any that belong to the value.
std::string xpath(const std::string& body, const std::string& expression) {
    int status = 0;
    std::string value = runXmllint("--xpath '" + expression + "'", body, status);
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

std::string requestsOf(const std::string& body) {
    return partsOfEach(body, "/Action/Request", {"@group", "@uid"}, "/");
}

// An item of name 38 and type 57 without an index, holding 1, comes out as "38:57::1 ".
std::string itemsOf(const std::string& body) {
    return partsOfEach(body, "//Item", {"@name", "@type", "@index", "."}, ":");
}

} // namespace settingtest
