/*
 * Reads and sends a recorder's network settings, as a whole or in parts, from one record owned by
 * the object. A null recorder stands for the current setup device, which is looked up anew in
 * execute. The partial sends take their values from the same record, so it should have been read
 * before.
 */
#include "interface/setup/common/IfSystemNetwork.h"

#include <cstring>

#include "core/CurrentSetupDevice.h"

namespace {

constexpr int kNetworkId = 1200000;
constexpr int kServerNameId = 1200001;
constexpr int kAdvancedId = 1200002;
constexpr int kInterfaceId = 1210000;
constexpr int kInterfaceCount = 2;

} // namespace

IfSystemNetwork::IfSystemNetwork() {
    initDataStructure();
}

void IfSystemNetwork::initDataStructure() {
    if (prepared) {
        return;
    }
    prepared = true;
    std::memset(&network, 0, sizeof(network));
    // An id of -1 marks an interface as free; the zeros from the clearing would read as an id of
    // 0.
    network.interfaces[0].id = -1;
    network.interfaces[1].id = -1;
    record = &network;
}

int IfSystemNetwork::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
    // Kept in a member, so the object still knows the recorder after the request, even if the
    // current setup device changes.
    resolvedRecorder = recorder.isNull() ? currentSetupDevice() : recorder;
    return IfRequestBase::execute(resolvedRecorder, op, service, id, param1, param2);
}

void IfSystemNetwork::getNetwork(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemNetwork::getNetwork");
    request(recorder, kOpGet, kNetworkId, nullptr, record);
}

void IfSystemNetwork::setNetwork(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemNetwork::setNetwork");
    request(recorder, kOpSet, kNetworkId, nullptr, record);
    // Read back whatever the set returned, so that a successful read leaves the record with the
    // recorder's own values.
    getNetwork(recorder);
}

int IfSystemNetwork::setNetworkInterface(int index, const QUuid& recorder) {
    // Keeps the index inside the two-element interface array, before anything is sent.
    if (index < 0 || index >= kInterfaceCount) {
        return 0;
    }
    OperationTrace trace(*this, "IfSystemNetwork::setNetworkInterface");
    const int nameResult = request(recorder, kOpSet, kServerNameId, nullptr, record);
    interfaceIndex = index;
    const int interfaceResult =
        request(recorder, kOpSet, kInterfaceId, &interfaceIndex, &record->interfaces[index], kWithoutCursor);
    // Name result 1 and interface result 0 give 0, so a failure can still mean that the server
    // name was accepted.
    return nameResult != 1 ? nameResult : interfaceResult;
}

int IfSystemNetwork::setNetworkAdvanced(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemNetwork::setNetworkAdvanced");
    return request(recorder, kOpSet, kAdvancedId, nullptr, &record->advanced);
}

void IfSystemNetwork::getNetworkAdvanced(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemNetwork::getNetworkAdvanced");
    request(recorder, kOpGet, kAdvancedId, nullptr, &record->advanced);
}
