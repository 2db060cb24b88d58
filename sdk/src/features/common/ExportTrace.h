#pragma once

#include <cstdint>

namespace Quor {

// Writes "enter <export>" now and "leave <export>, elapsed time ..." when the export returns.
class ExportTrace {
public:
    explicit ExportTrace(const char* exportName);
    ~ExportTrace();
    ExportTrace(const ExportTrace&) = delete;
    ExportTrace& operator=(const ExportTrace&) = delete;

private:
    const char* exportName_;
    uint32_t enteredAt_;
};

} // namespace Quor
