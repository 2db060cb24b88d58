/*
 * Fills user records for tests and turns the output of stat, od and an embedded Python script into
 * values a test can compare. The path goes to a child program, its captured output comes back as
 * bytes, and the parsing depends on the exact shape that program prints. No state is kept between
 * calls, so a result shows the file as it was at that moment.
 */
#include "LocalUserFile.h"

#include "CapturedProgram.h"
#include "core/FixedTextField.h"

#include <sstream>

namespace localusertest {

namespace {

// Prints the count, then one tab-separated line per record: name, description, password text, 1 when that
// text is Base64 characters followed by zero bytes.
const char kReadScript[] = R"(
import re, struct, sys
data = open(sys.argv[1], 'rb').read()
count, = struct.unpack_from('<I', data, 0)
if len(data) != 4 + 144 * count:
    sys.exit(1)
print(count)
for index in range(count):
    name, password, description = struct.unpack_from('<32s48s64s', data, 4 + 144 * index)
    text = password.rstrip(b'\0')
    base64 = re.fullmatch(rb'[A-Za-z0-9+/=]*', text) is not None
    print(name.split(b'\0')[0].decode('utf-8'), description.split(b'\0')[0].decode('utf-8'),
          text.decode('ascii') if base64 else '', int(base64), sep='\t')
)";

// A program that failed and one that printed nothing both give an empty string, so a caller cannot
// tell them apart.
std::string outputOf(const std::vector<std::string>& arguments) {
    const auto output = testsupport::CapturedProgram::run(arguments);
    return output ? std::string(output->begin(), output->end()) : std::string();
}

// An empty field between two tabs is kept, but getline drops one at the line's end. The script's
// lines end in 0 or 1, so an empty description or cipher text still leaves four fields.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

} // namespace

LocalUserRecord userRecord(const QString& name, const QString& password, const QString& description) {
    // The braces zero the whole record before the texts go in.
    LocalUserRecord record{};
    FixedTextField::write(record.userName, name);
    FixedTextField::write(record.password, password);
    FixedTextField::write(record.description, description);
    return record;
}

std::string statOf(const std::string& format, const std::string& path) {
    std::string text = outputOf({"stat", "-c", format, path});
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

std::string firstFourBytes(const std::string& path) {
    std::istringstream words(outputOf({"od", "-An", "-tx1", "-N4", path}));
    std::string shown;
    std::string word;
    while (words >> word) {
        shown += (shown.empty() ? "" : " ") + word;
    }
    return shown;
}

std::optional<FileContent> readWithPython(const std::string& path) {
    const auto output = testsupport::CapturedProgram::run({"python3", "-c", kReadScript, path});
    if (!output) {
        return std::nullopt;
    }
    std::istringstream lines(std::string(output->begin(), output->end()));
    FileContent content;
    std::string line;
    if (!std::getline(lines, line)) {
        return std::nullopt;
    }
    content.count = std::stoi(line);
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = splitTabs(line);
        // A tab inside a name would give five fields, and the columns could no longer be trusted
        // to their places.
        if (fields.size() != 4) {
            return std::nullopt;
        }
        content.records.push_back({fields[0], fields[1], fields[2], fields[3] == "1"});
    }
    return content;
}

} // namespace localusertest
