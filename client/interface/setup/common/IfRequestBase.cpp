/*
 * Sends requests to the recorder's settings service and keeps the latest result for the page.
 * readList builds on request, so its two steps overwrite that result in turn, and a failure in
 * either is logged under the operation name that the current OperationTrace has set.
 */
#include "interface/setup/common/IfRequestBase.h"

#include <algorithm>

#include "core/PldLog.h"
#include "interface/setup/common/SettingCallResult.h"

IfRequestBase::IfRequestBase() : operation_("IfRequestBase") {}

IfRequestBase::~IfRequestBase() = default;

int IfRequestBase::request(const QUuid& recorder, int op, int id, void* first, void* second, int mode) {
    lastResult_ = runCommand(recorder, op, kSystemService, id, first, second, mode);
    if (lastResult_ != kSuccess) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, operation_, "Request %d of %d/%d failed: %d", op,
                    kSystemService, id, lastResult_);
    }
    return lastResult_;
}

int IfRequestBase::readList(SettingListHeader* header, int listId, int capacity, const QUuid& recorder) {
    header->capacity = capacity;
    const int headerResult = request(recorder, kOpGet, listId + 1, nullptr, header);
    if (headerResult == kSuccess) {
        request(recorder, kOpGet, listId, nullptr, header);
    }
    // Clamped even after a failed request, so callers can loop over it: with capacity 36, a count
    // of 40 becomes 36 and -1 becomes 0.
    header->count = countWithin(header->count, capacity);
    return headerResult;
}

IfRequestBase::OperationTrace::OperationTrace(IfRequestBase& owner, const char* operation)
    : owner_(owner), previous_(owner.operation_), lines_(operation) {
    owner_.operation_ = operation;
}

IfRequestBase::OperationTrace::~OperationTrace() {
    // Putting the former name back lets traces nest, provided they end in reverse order.
    owner_.operation_ = previous_;
}

int countWithin(int32_t count, int capacity) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(count, 0, std::max(capacity, 0));
}
