/*
 * Formats a log call into one timestamped text and sends it to the single output chosen by
 * setTarget(). Each call must first pass enabled(), which compares its level with the library's
 * threshold and with that of the object's module. Since reset() runs at load, output needs both a
 * setTarget() and a start() call. Target and thresholds are atomics read without a lock;
 * outputMutex guards the log file and keeps lines from mixing.
 */
#include "SdkLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "Service.h"
#include "Utility.h"

namespace Quor {

namespace {

constexpr const char* kModuleNames[15] = {
    "SDK",
    "DEVICE",
    "LIVE_SERVICE",
    "PLAYBACK_SERVICE",
    "DATA_SEARCH_SERVICE",
    "DEVICE_SEARCH_SERVICE",
    "SYSTEM_CONFIG_SERVICE",
    "CAMERA_CONFIG_SERVICE",
    "ALARM_CONFIG_SERVICE",
    "USER_CONFIG_SERVICE",
    "PTZ_SERVICE",
    "ALARM_MESSAGE_SERVICE",
    "TOOL_SERVICE",
    "BACKUP_SERVICE",
    "IPCAM_SEARCH_SERVICE",
};

// 0 is off, 1 stdout, 2 stderr, 3 the log file, 4 an event posted to the logging service, and 5
// stderr with a prefix.
std::atomic<int32_t> target{0};
std::atomic<uint32_t> thresholds[SdkLog::kModuleCount];
std::mutex outputMutex;
FILE* logFile = nullptr;

// Thresholds start off at load; constant initialisation cannot fill an atomic array with 10000.
struct ThresholdsAtLoad {
    ThresholdsAtLoad() { SdkLog::reset(); }
} thresholdsAtLoad;

// Appends printf-style text while room is left; longer text is cut.
struct LineBuffer {
    char* text;
    size_t capacity;
    size_t used = 0;

    void append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        appendV(format, args);
        va_end(args);
    }
    void appendV(const char* format, va_list args) {
        if (used + 1 >= capacity)
            return;
        // vsnprintf returns the length the whole text would have had, so the sum is capped. With
        // capacity 1024 and 1000 used, a text of 50 stores 23 characters and a terminator; used
        // becomes 1023, and later appends return at once.
        int n = std::vsnprintf(text + used, capacity - used, format, args);
        if (n > 0)
            used = std::min(used + static_cast<size_t>(n), capacity - 1);
    }
    void appendLocalTime(const char* prefix, const char* suffix) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
        append("%s%s%s", prefix, stamp, suffix);
    }
};

// Slot 0 belongs to the library itself, so class ids are shifted by one: class id 1 uses slot 2.
int moduleIndexOf(const Service* object) {
    return object ? object->getClassId() + 1 : 0;
}

uint32_t thresholdOf(int moduleIndex) {
    if (moduleIndex < 0 || moduleIndex >= static_cast<int>(SdkLog::kModuleCount))
        return SdkLog::kOff;
    return thresholds[moduleIndex].load();
}

void output(int32_t type, const char* text) {
    switch (type) {
    case 1: {
        std::lock_guard lock(outputMutex);
        std::fputs(text, stdout);
        std::fflush(stdout);
        break;
    }
    case 2: {
        std::lock_guard lock(outputMutex);
        std::fputs(text, stderr);
        break;
    }
    case 3: {
        std::lock_guard lock(outputMutex);
        // The file can be closed between the writer's look at target and this lock, so the pointer
        // is tested again under the mutex.
        if (logFile)
            std::fputs(text, logFile);
        break;
    }
    case 5: {
        std::lock_guard lock(outputMutex);
        std::fprintf(stderr, "[debug] %s", text);
        break;
    }
    default:
        break;
    }
}

// The caller must hold outputMutex, because output() uses the same pointer.
void closeLogFile() {
    if (logFile) {
        std::fclose(logFile);
        logFile = nullptr;
    }
}

} // namespace

void SdkLog::reset() {
    std::lock_guard lock(outputMutex);
    target.store(0);
    for (auto& t : thresholds)
        t.store(kOff);
    closeLogFile();
}

int SdkLog::setTarget(int32_t type, const char* path) {
    // Target 0 is accepted and switches every output off (closing a log file): it is a caller's named way to
    // silence the library.
    if (type > 5)
        return 1004;
    std::lock_guard lock(outputMutex);
    // The previous file is closed before the new one is opened, so a failed open cannot fall back
    // to it; logging is then switched off.
    closeLogFile();
    if (type == 3) {
        logFile = path ? std::fopen(path, "w") : nullptr;
        if (!logFile) {
            target.store(0);
            return 1007;
        }
        // Without buffering each line reaches the file at once, and setvbuf must precede any other
        // operation on the stream.
        std::setvbuf(logFile, nullptr, _IONBF, 0);
    }
    target.store(type);
    return 1;
}

// The level is the lowest one let through: start(2, 3) passes levels 3 and up for module 2.
int SdkLog::start(uint32_t module, uint32_t level) {
    if (module >= kModuleCount || level > 5)
        return 1004;
    thresholds[module].store(level);
    return 1;
}

int SdkLog::stop(uint32_t module) {
    if (module >= kModuleCount)
        return 1004;
    // Module 0 clears every slot, because a module with its own threshold would otherwise keep
    // logging.
    if (module == 0) {
        for (auto& t : thresholds)
            t.store(kOff);
    } else {
        thresholds[module].store(kOff);
    }
    return 1;
}

bool SdkLog::enabled(int level, const Service* object) {
    if (target.load() == 0 || level < 0)
        return false;
    uint32_t lvl = static_cast<uint32_t>(level);
    // Either threshold is enough. With 4 for the library and 2 for a module, level 3 passes for an
    // object of that module but not for a call without an object.
    if (lvl >= thresholds[0].load())
        return true;
    return object && lvl >= thresholdOf(moduleIndexOf(object));
}

void SdkLog::write(int level, const Service* object, const char* file, int line, const char* function,
                   const char* format, ...) {
    if (format == nullptr || !enabled(level, object))
        return;
    char text[1024];
    LineBuffer buffer{text, sizeof text};
    text[0] = '\0';
    buffer.appendLocalTime("\n", "");
    if (object) {
        int index = moduleIndexOf(object);
        const char* name = index >= 0 && index < 15 ? kModuleNames[index] : "UNKNOW";
        buffer.append("|%s(%08X)", name, traceId(object));
    } else {
        buffer.append("|%s", kModuleNames[0]);
    }
    buffer.append("|%s\n==> ", function ? function : "UNKNOW");
    va_list args;
    va_start(args, format);
    buffer.appendV(format, args);
    va_end(args);
    if (file)
        buffer.append("\n==> L_%d|%s\n\n", line, file);
    else
        buffer.append("\n==> L_%d|UNKNOW\n", line);

    int32_t type = target.load();
    // This target needs a service to post through, so a line without an object is dropped.
    // outputMutex is not held during the post.
    if (type == 4) {
        if (object)
            const_cast<Service*>(object)->postEvent(1010, text, level);
        return;
    }
    output(type, text);
}

// With no object, only the library's threshold counts, and under target 4 the text is dropped
// because output() has no case for it.
void SdkLog::writeShort(int level, const char* format, ...) {
    if (format == nullptr || !enabled(level, nullptr))
        return;
    char text[512];
    LineBuffer buffer{text, sizeof text};
    text[0] = '\0';
    buffer.appendLocalTime("\n", "\n==> ");
    va_list args;
    va_start(args, format);
    buffer.appendV(format, args);
    va_end(args);
    buffer.append("\n");
    output(target.load(), text);
}

// Cuts the return type, the parameters and the namespace: "int Quor::PagedSearch::stop()" becomes
// "PagedSearch::stop". Longer names are cut to fit the caller's buffer, whose size must be at
// least 1.
const char* SdkLog::functionName(const char* prettyFunction, char* buffer, unsigned size) {
    const char* open = std::strchr(prettyFunction, '(');
    const char* end = open ? open : prettyFunction + std::strlen(prettyFunction);
    const char* begin = end;
    while (begin > prettyFunction && begin[-1] != ' ' && begin[-1] != '*' && begin[-1] != '&')
        --begin;
    if (std::strncmp(begin, "Quor::", 6) == 0)
        begin += 6;
    size_t length = std::min<size_t>(static_cast<size_t>(end - begin), size - 1);
    std::memcpy(buffer, begin, length);
    buffer[length] = '\0';
    return buffer;
}

} // namespace Quor
