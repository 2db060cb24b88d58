/*
 * Passes requests on to runCommand in the wait-cursor mode and returns its result unchanged, and
 * prints status words for the derived classes.
 */
#include "interface/setup/alarm/IfAlarmIoRequest.h"

#include <QtDebug>

#include "core/CommandArguments.h"

namespace {

constexpr int kTracedStates = 10;

} // namespace

IfAlarmIoRequest::IfAlarmIoRequest(bool keep) : keep_(keep) {}

IfAlarmIoRequest::~IfAlarmIoRequest() = default;

int IfAlarmIoRequest::request(const QUuid& recorder, int op, int service, int id, void* first, void* second) {
    return runCommand(recorder, op, service, id, first, second, kModeWithWaitCursor);
}

void IfAlarmIoRequest::traceStates(const char* resultText, const char* statesText, int result,
                                   const StatusWordRecord& record) {
    qDebug("%s%d", resultText, result);
    // Prints the first ten entries whatever count the record carries, so a state at index 10 or
    // above does not show in the trace.
    for (int index = 0; index < kTracedStates; ++index) {
        qDebug("%s[%d] = %d", statesText, index, record.entries[index]);
    }
}
