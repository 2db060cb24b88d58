/*
 * Converts a KyvTime to one item text and back: the writer picks a name by the form number, the
 * reader splits the text and has osNameToCode turn the name into a number again.
 */
#include "OsTimeText.h"

#include <algorithm>
#include <cstdio>

#include "ReplyReaders.h"

namespace quorsetting {

namespace {

constexpr const char* kFormNames[] = {"UNKNOWN", "LINUX", "WINDOWS", "IOS"};
constexpr int32_t kFirstForm = -1;
constexpr int32_t kLastForm = 2;
constexpr int kDashesOfATime = 2;

const char* formName(int32_t form) {
    if (form < kFirstForm || form > kLastForm)
        return kFormNames[0];
    // Forms start at -1, so form 2 takes entry 3, IOS.
    return kFormNames[form - kFirstForm];
}

} // namespace

std::string osTimeText(const KyvTime& time) {
    char text[64];
    std::snprintf(text, sizeof text, "%s-%d-%d", formName(time.type), static_cast<int32_t>(time.high),
                  static_cast<int32_t>(time.low));
    return text;
}

void readOsTimeText(const char* text, bool countDashes, KyvTime& time) {
    if (text == nullptr)
        return;
    std::string fields(text);
    const auto dashes = std::count(fields.begin(), fields.end(), '-');
    if (countDashes && dashes != kDashesOfATime)
        return;
    // sscanf skips white space, so LINUX-5-7 splits into LINUX, 5 and 7 once its dashes are tabs.
    std::replace(fields.begin(), fields.end(), '-', '\t');
    char name[32] = {};
    int32_t high = 0;
    int32_t low = 0;
    // The time is changed only after all three parts parsed.
    if (std::sscanf(fields.c_str(), "%31s %d %d", name, &high, &low) != 3)
        return;
    time.type = osNameToCode(name);
    time.high = static_cast<uint32_t>(high);
    time.low = static_cast<uint32_t>(low);
}

} // namespace quorsetting
