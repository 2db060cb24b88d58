/*
 * Brackets a scope with two log lines; the name is kept as a pointer, so its text must outlive the
 * object.
 */
#include "interface/setup/common/OperationTraceLines.h"

#include "core/PldLog.h"

OperationTraceLines::OperationTraceLines(const char* operation) : operation_(operation) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, operation_, "Enter");
}

OperationTraceLines::~OperationTraceLines() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, operation_, "Exit");
}
