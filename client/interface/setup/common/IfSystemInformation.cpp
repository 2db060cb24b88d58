/*
 * Fetches a recorder's running state into a record owned by the object, with one control command
 * that takes the record as its input argument and fills it.
 */
#include "interface/setup/common/IfSystemInformation.h"

#include <cstring>

namespace {

constexpr int kSystemInformationAction = 92;

} // namespace

IfSystemInformation::IfSystemInformation() {
    initDataStructure();
}

void IfSystemInformation::initDataStructure() {
    if (prepared) {
        return;
    }
    prepared = true;
    record = &information;
    clearInformation();
}

void IfSystemInformation::clearInformation() {
    if (record == &information) {
        std::memset(&information, 0, sizeof(information));
    }
}

void IfSystemInformation::getSystemInformation(const QUuid& recorder) {
    if (record == nullptr) {
        return;
    }
    OperationTrace trace(*this, "IfSystemInformation::getSystemInformation");
    // Cleared first, so that values from an earlier recorder do not remain when the request brings
    // nothing back.
    clearInformation();
    request(recorder, kOpControl, kSystemInformationAction, record, nullptr);
}
