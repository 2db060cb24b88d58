#pragma once

// Logs "Enter" at once and "Exit" when it goes, both at Trace with the operation's qualified name: the
// request classes of the setup pages mark every operation so in the client's log.
class OperationTraceLines {
public:
    explicit OperationTraceLines(const char* operation);
    ~OperationTraceLines();
    OperationTraceLines(const OperationTraceLines&) = delete;
    OperationTraceLines& operator=(const OperationTraceLines&) = delete;

private:
    const char* operation_;
};
