/*
 * Logs entry and exit of a call through the lifetime of a local object.
 */
#include "ExportTrace.h"

#include "MillisecondClock.h"
#include "SdkLog.h"

namespace Quor {

// Only the pointer is kept, so the name must outlive this object.
ExportTrace::ExportTrace(const char* exportName)
    : exportName_(exportName), enteredAt_(platform::millisecondsNow()) {
    SdkLog::writeShort(1, "enter %s", exportName_);
}

ExportTrace::~ExportTrace() {
    SdkLog::writeShort(1, "leave %s, elapsed time (milliseconds): %u", exportName_,
                       platform::millisecondsNow() - enteredAt_);
}

} // namespace Quor
