/*
 * Writes the record and a small generated script to a scratch folder, runs python3 on both and
 * returns the printed text. The expression is pasted into the script as source, so it must fit
 * inside print().
 */
#include "RecordLayout.h"

#include "CapturedProgram.h"
#include "ScratchFolder.h"

namespace testsupport {

std::string decodeRecord(const void* record, size_t size, const std::string& expression) {
    const ScratchFolder scratch;
    const std::string data = scratch.write("record.bin", std::string(static_cast<const char*>(record), size));
    const std::string script = scratch.write(
        "decode.py", "import struct, sys\nd = open(sys.argv[1], 'rb').read()\nprint(" + expression + ")\n");
    const auto output = CapturedProgram::run({"python3", script, data});
    if (!output) {
        return "python3 failed: " + expression;
    }
    std::string value(output->begin(), output->end());
    // All trailing newlines go, including those the expression itself yields.
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

} // namespace testsupport
