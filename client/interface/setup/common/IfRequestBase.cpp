#include "interface/setup/common/IfRequestBase.h"

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PldLog.h"

namespace {

constexpr int kErrorLevel = 3;
constexpr int kSuccess = 1;

} // namespace

IfRequestBase::IfRequestBase()
    : commandFacade_(std::make_unique<IfCommandFacade>()), operation_("IfRequestBase") {
    connectManager_ = DVRConnectManager::getInstance(true);
    if (connectManager_ != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

IfRequestBase::~IfRequestBase() = default;

int IfRequestBase::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                           intptr_t param2) {
    if (connectManager_ == nullptr) {
        return 0;
    }
    return executeOnService(recorder, op, service, id, param1, param2);
}

int IfRequestBase::request(const QUuid& recorder, int op, int id, void* first, void* second, int mode) {
    IfCommand command(recorder, op, kSystemService, id, reinterpret_cast<intptr_t>(first),
                      reinterpret_cast<intptr_t>(second), this);
    commandFacade_->executeCommand(&command, mode);
    lastResult_ = command.result;
    if (command.result != kSuccess) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, operation_, "Request %d of %d/%d failed: %d", op,
                    kSystemService, id, command.result);
    }
    return command.result;
}

int IfRequestBase::readList(SettingListHeader* header, int listId, int capacity, const QUuid& recorder) {
    header->capacity = capacity;
    const int headerResult = request(recorder, kOpGet, listId + 1, nullptr, header);
    if (headerResult == kSuccess) {
        request(recorder, kOpGet, listId, nullptr, header);
    }
    header->count = countWithin(header->count, capacity);
    return headerResult;
}

IfRequestBase::OperationTrace::OperationTrace(IfRequestBase& owner, const char* operation)
    : owner_(owner), previous_(owner.operation_), lines_(operation) {
    owner_.operation_ = operation;
}

IfRequestBase::OperationTrace::~OperationTrace() {
    owner_.operation_ = previous_;
}

int countWithin(int32_t count, int capacity) {
    return std::clamp(count, 0, std::max(capacity, 0));
}
