/*
 * Carries one recorder request to its target and keeps the code that comes back.
 */
#include "core/IfCommand.h"

#include "core/IfBase.h"

namespace {

// One past IfBase::kLastService, so callSdk would return 0 for it without a library call.
constexpr int kPlaceholderService = 13;
constexpr int kPlaceholderId = 9999;

} // namespace

IfCommand::IfCommand() : IfCommand(QUuid(), IfBase::kOpGet, kPlaceholderService, kPlaceholderId, 0, 0, nullptr) {}

IfCommand::IfCommand(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2,
                     IfBase* target)
    : recorder(recorder), op(op), service(service), id(id), param1(param1), param2(param2), target(target) {}

int IfCommand::execute() {
    if (target != nullptr) {
        result = target->execute(recorder, op, service, id, param1, param2);
    }
    return result;
}
