#pragma once

#include <cstdint>

namespace Quor {

class Service;

// Process-wide diagnostic log: a target, a global and twelve module thresholds, off by default.
class SdkLog {
public:
    static constexpr uint32_t kOff = 10000;
    static constexpr uint32_t kModuleCount = 13;

    static int setTarget(int32_t type, const char* path);
    static int start(uint32_t module, uint32_t level);
    static int stop(uint32_t module);

    // Full writer: an entry with time, module, object identity, function, message, line and source file.
    static void write(int level, const Service* object, const char* file, int line, const char* function,
                      const char* format, ...) __attribute__((format(printf, 6, 7)));
    // Short writer: time and message only, for the call traces of the exports.
    static void writeShort(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Whether a line of this level, written for this object (or none), goes anywhere.
    static bool enabled(int level, const Service* object);

    // "Class::method" out of a compiler's pretty function text.
    static const char* functionName(const char* prettyFunction, char* buffer, unsigned size);

    // Back to the state at load: no target, every threshold off, no file.
    static void reset();
};

} // namespace Quor

// Logs with the caller's function and source position.
#define SDK_LOG(level, object, ...)                                                                               \
    do {                                                                                                          \
        if (!::Quor::SdkLog::enabled(level, object))                                                              \
            break;                                                                                                \
        char sdkLogFunction_[128];                                                                                \
        ::Quor::SdkLog::write(level, object, __FILE_NAME__, __LINE__,                                             \
                              ::Quor::SdkLog::functionName(__PRETTY_FUNCTION__, sdkLogFunction_,                 \
                                                           sizeof sdkLogFunction_),                               \
                              __VA_ARGS__);                                                                       \
    } while (0)
