/*
 * Turns the settings part of the command line into records, scripted replies and entry statuses in
 * the options. A name is first tested with isSettingOption and then applied with its value, which
 * is either the setting itself or the path of a file holding one setting per line. A reply goes
 * through the same parser both ways. The first bad value ends the work with an error, and what was
 * added before it stays in the options.
 */
#include "SettingOptions.h"

#include <charconv>
#include <set>

#include "EmulatorOptions.h"
#include "TextFields.h"

namespace emulator {

namespace {

bool addRecord(const std::string& line, std::vector<SettingRecord>& records, std::string& error) {
    auto record = SettingRecord::parse(line, error);
    if (!record)
        return false;
    records.push_back(std::move(*record));
    return true;
}

// "NAME=GROUP/UID/ITEM[/NAME=NUMBER...]:TEXT"
bool addReply(const std::string& text, SettingOptions& options, std::string& error) {
    // Only the first '=' splits, since attributes and text may hold more. "52=0/1/66/type=106:AB"
    // adds the record "0/1/66/type=106:AB" to the replies of Request 52, after those already
    // there.
    const std::size_t equals = text.find('=');
    int name = 0;
    if (equals == std::string::npos || !TextFields::parseInt(text.substr(0, equals), name)) {
        error = "expected NAME=GROUP/UID/ITEM...:TEXT";
        return false;
    }
    return addRecord(text.substr(equals + 1), options.replies[name], error);
}

// "GROUP/UID=CODE"
bool addStatus(const std::string& text, SettingOptions& options, std::string& error) {
    const std::size_t slash = text.find('/');
    const std::size_t equals = text.find('=');
    int group = 0, uid = 0, code = 0;
    // The '/' has to come before the '=', or the length of the uid would underflow. In "12/3=404"
    // they stand at 2 and 4, so the uid is 4 - 2 - 1 = 1 character long.
    if (slash == std::string::npos || equals == std::string::npos || equals < slash ||
        !TextFields::parseInt(text.substr(0, slash), group) ||
        !TextFields::parseInt(text.substr(slash + 1, equals - slash - 1), uid) ||
        !TextFields::parseInt(text.substr(equals + 1), code) || code < 100 || code > 999) {
        error = "expected GROUP/UID=CODE";
        return false;
    }
    // A later status for the same pair replaces the earlier one.
    options.statuses[{group, uid}] = code;
    return true;
}

template <typename Add> bool forEachLine(const std::string& path, Add add, std::string& error) {
    std::vector<TextFields::Line> lines;
    if (!TextFields::readLines(path, lines, error))
        return false;
    for (const TextFields::Line& line : lines)
        if (!add(line.text)) {
            // The callback has just set the error; the line is put before it to show which one was
            // refused.
            error = line.text + ": " + error;
            return false;
        }
    return true;
}

} // namespace

bool isSettingOption(const std::string& name) {
    static const std::set<std::string> kNames = {"--setting-file", "--ptz-setting-file", "--setting-reply",
                                                 "--setting-reply-file", "--setting-status"};
    return kNames.contains(name);
}

bool applySettingOption(const std::string& name, const std::string& value, EmulatorOptions& options,
                        std::string& error) {
    if (name == "--setting-file" || name == "--ptz-setting-file") {
        auto& records = name == "--setting-file" ? options.settings : options.ptzSettings;
        return forEachLine(
            value, [&](const std::string& line) { return addRecord(line, records, error); }, error);
    }
    if (name == "--setting-reply")
        return addReply(value, options.setting, error);
    if (name == "--setting-reply-file")
        return forEachLine(
            value, [&](const std::string& line) { return addReply(line, options.setting, error); }, error);
    // Whatever name is left is taken as a status, so call this only with names that
    // isSettingOption accepts.
    return addStatus(value, options.setting, error);
}

} // namespace emulator
