// Reading 110002 (three lists that stand at the end of a 200 KB capability file) with the capability library,
// against one bare libxml2 text-reader pass over the same file that fetches every node's name and attributes.
// Both take 1000 reads per repetition; prints the time per read and the ratio at the end.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QuorCapability.h"

namespace {

// The camera Sessions fill the text to at least 204800 - 8192 = 196608 bytes, and the 8 KB held
// back are room for the three lists at the end. writeFile checks against the same limit.
constexpr size_t kFileBytes = 200 * 1024;
constexpr int kReads = 1000;

std::string filePath;

// Entries are numbered from 1, and the number attribute carries their count: "Zones" with 75
// entries gives items Zones1 to Zones75 with the indexes 1 to 75.
void appendList(std::string& text, const std::string& name, int entries) {
    text += "  <ListValue name=\"" + name + "\" number=\"" + std::to_string(entries) + "\" length=\"512\">\n";
    for (int i = 1; i <= entries; ++i) {
        const std::string index = std::to_string(i);
        text += "    <Item name=\"" + name + index + "\" index=\"" + index + "\">" + name + " choice " +
                index + "</Item>\n";
    }
    text += "  </ListValue>\n";
}

// The SystemBasic Session first, then camera Sessions with their lists up to 200 KB, then the three lists.
std::string capabilityDocument() {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Capability name=\"System\">\n"
        "  <Session name=\"SystemBasic\">\n"
        "    <Item name=\"Language\" uitype=\"ComboBox\" status=\"1\" listvalue=\"Languages\" "
        "default=\"0\"/>\n"
        "    <Item name=\"TimeZone\" uitype=\"ComboBox\" status=\"1\" listvalue=\"Zones\" default=\"3\"/>\n"
        "    <Item name=\"TimeSyncAt\" uitype=\"ComboBox\" status=\"1\" listvalue=\"Syncs\" default=\"1\"/>\n"
        "  </Session>\n";
    // The size is tested before each camera, so the last one may carry the text past the limit,
    // but a Session is never cut off in the middle.
    for (int camera = 1; text.size() < kFileBytes - 8 * 1024; ++camera) {
        const std::string session = "Camera" + std::to_string(camera);
        text += "  <Session name=\"" + session + "\">\n";
        for (const char* item : {"Bright", "Contrast", "Hue", "Saturation", "Sharpness", "Quality"}) {
            text += "    <Item name=\"" + std::string(item) +
                    "\" uitype=\"SliderBar\" status=\"1\" max=\"100\" min=\"0\" default=\"50\"/>\n";
        }
        text += "    <Item name=\"Resolution\" uitype=\"ComboBox\" status=\"1\" listvalue=\"" + session +
                "Resolutions\" default=\"0\"/>\n  </Session>\n";
        appendList(text, session + "Resolutions", 8);
    }
    // These names must equal the listvalue attributes of the SystemBasic items above. Syncs comes
    // last and has 24 entries, the count QuorCapabilityRead looks for to know that a read got as
    // far as the final list.
    appendList(text, "Languages", 24);
    appendList(text, "Zones", 75);
    appendList(text, "Syncs", 24);
    return text + "</Capability>\n";
}

bool writeFile() {
    std::string folder = (std::filesystem::temp_directory_path() / "capability-bench-XXXXXX").string();
    // mkdtemp writes the unique name over the XXXXXX in place, so it needs the string's own
    // writable buffer.
    if (!mkdtemp(folder.data())) {
        return false;
    }
    filePath = folder + "/System.xml";
    // The stream is a temporary that is closed at the end of this statement, so the size taken
    // below includes everything written. A file cut short by a full disk fails that test.
    std::ofstream(filePath) << capabilityDocument();
    return std::filesystem::file_size(filePath) >= kFileBytes - 8 * 1024;
}

void QuorCapabilityRead(benchmark::State& state) {
    // Static storage keeps the three tables off the stack. They are shared by all iterations and
    // cleared in each one.
    static CapabilityListEntry tables[3][KYVCST_LIST_SLOTS];
    SystemBasicCapability record;
    for (auto _ : state) {
        // The order matters: clearing the record also wipes its entries pointers, so they are set
        // again afterwards. Clearing also removes the count of the previous read, so the check
        // below can only pass on what this read found.
        std::memset(&record, 0, sizeof record);
        std::memset(tables, 0, sizeof tables);
        record.Language.listValue.entries = tables[0];
        record.TimeZone.listValue.entries = tables[1];
        record.TimeSyncAt.listValue.entries = tables[2];
        kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_BASIC, &record, filePath.c_str());
        if (record.TimeSyncAt.listValue.count != 24) {
            // After SkipWithError the loop has to be left by hand, since the library does not stop
            // it.
            state.SkipWithError("the lists were not read");
            break;
        }
        benchmark::DoNotOptimize(tables);
    }
}

// Adds up the string lengths so that every fetched name and value is really used. An Item with
// name="Hue" adds 4 for "Item", 4 for "name" and 3 for "Hue", then its other attributes. For text
// nodes only the node name is fetched, not the text.
void BareTextReaderPass(benchmark::State& state) {
    for (auto _ : state) {
        size_t fetched = 0;
        xmlTextReaderPtr reader = xmlReaderForFile(filePath.c_str(), nullptr, 0);
        while (xmlTextReaderRead(reader) == 1) {
            fetched += std::strlen(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)));
            while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
                fetched += std::strlen(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)));
                fetched += std::strlen(reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)));
            }
            // Moves the reader from the last attribute back to its element before the next node is
            // read.
            xmlTextReaderMoveToElement(reader);
        }
        xmlFreeTextReader(reader);
        benchmark::DoNotOptimize(fetched);
    }
}

// The fixed count gives both sides the same 1000 reads in each of 5 repetitions, so the reporter
// has five values per side. main looks the results up by these function names.
BENCHMARK(QuorCapabilityRead)->Iterations(kReads)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareTextReaderPass)->Iterations(kReads)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Keeps each repetition's time per read for the medians at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and deviation.
            // Only real runs without an error may enter the median.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double median(const std::string& name) {
        std::vector<double>& values = times_[name];
        if (values.empty()) {
            return 0;
        }
        // Only the middle element has to be in its sorted place: of 9, 7, 8, 12 and 10 the one at
        // index 2 is 9. With an even count this is the upper of the two middle values.
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    // Repetitions of both sides take turns, so that a change of machine load hits both alike.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Goes in behind the program name, and before Initialize, which reads the flags and removes
    // those it knows.
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (!writeFile()) {
        std::fprintf(stderr, "could not write the capability file\n");
        return 1;
    }
    // Does libxml2's one-time set-up here, so that it does not fall into the first timed read.
    xmlInitParser();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double library = reporter.median("QuorCapabilityRead");
    const double bare = reporter.median("BareTextReaderPass");
    // A median is 0 when a side was filtered out or failed. No ratio is printed then, which also
    // avoids a division by zero.
    if (library > 0 && bare > 0) {
        std::printf("file %ju bytes; per read: QuorCapability %.1f us, bare text-reader pass %.1f us; "
                    "ratio %.2f (target at most 1.5)\n",
                    static_cast<uintmax_t>(std::filesystem::file_size(filePath)), library, bare,
                    library / bare);
    }
    // Removes the folder made by mkdtemp together with the file, after the last use of its size
    // above.
    std::filesystem::remove_all(std::filesystem::path(filePath).parent_path());
    benchmark::Shutdown();
    return 0;
}
