// The conversion export: an ONVIF INI capability file into a capability XML file beside it.
#include "QuorCapability.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#include "CapabilityLibrary.h"
#include "CapabilityXmlWriter.h"
#include "ConversionPaths.h"
#include "IniCapabilityFile.h"
#include "IniToXmlConversion.h"

namespace {

// Folders of a backslash path: every prefix that ends before a backslash after the first one, then the folder
// itself; existing folders are no error. Paths with slashes only create nothing: their folder exists.
void createOutputFolders(const Quor::ConversionPaths& paths) {
    if (paths.separator != '\\') {
        return;
    }
    const std::string folder = paths.output.substr(0, paths.output.rfind('\\'));
    const size_t first = folder.find('\\');
    for (size_t at = first == std::string::npos ? first : folder.find('\\', first + 1);
         at != std::string::npos; at = folder.find('\\', at + 1)) {
        ::mkdir(folder.substr(0, at).c_str(), 0777);
    }
    ::mkdir(folder.c_str(), 0777);
}

// A new file beside the output, which the finished document replaces the output with; empty when none could
// be made.
std::string temporaryBeside(const std::string& output) {
    std::string path = output + ".XXXXXX";
    const int file = ::mkstemp(path.data());
    if (file < 0) {
        return {};
    }
    ::fchmod(file, 0644);
    ::close(file);
    return path;
}

// The document goes into a temporary file that replaces the output only once it is complete: a conversion
// that stops part way leaves no output file, not even an older one that a caller would take for this
// source's.
void convert(const char* source, const Quor::ConversionPaths& paths) {
    if (::access(source, F_OK) != 0) {
        return;
    }
    createOutputFolders(paths);
    const Quor::IniCapabilityFile ini(source);
    const std::string temporary = temporaryBeside(paths.output);
    bool complete = false;
    {
        Quor::CapabilityXmlWriter writer(temporary);
        complete =
            writer.created() && Quor::IniToXmlConversion(ini, writer).writeDocument(paths.documentName);
    }
    if (complete && std::rename(temporary.c_str(), paths.output.c_str()) == 0) {
        return;
    }
    if (!temporary.empty()) {
        std::remove(temporary.c_str());
    }
    std::remove(paths.output.c_str());
}

} // namespace

extern "C" QUORCAPABILITY_API int kyvConvertToXmlFile(const char* sourcePath, char* outputPath) {
    if (!sourcePath || !outputPath) {
        return 0;
    }
    const std::optional<Quor::ConversionPaths> paths = Quor::ConversionPaths::of(sourcePath);
    if (!paths) {
        return 0;
    }
    std::memcpy(outputPath, paths->output.c_str(), paths->output.size() + 1);
    try {
        std::lock_guard lock(Quor::capabilityMutex);
        Quor::initialiseXmlOnce();
        convert(sourcePath, *paths);
    } catch (const std::exception&) {
        // Out of memory: the caller finds no output file.
    }
    return 1;
}
