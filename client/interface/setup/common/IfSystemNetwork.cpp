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
    network.interfaces[0].id = -1;
    network.interfaces[1].id = -1;
    record = &network;
}

int IfSystemNetwork::execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                             intptr_t param2) {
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
    getNetwork(recorder);
}

void IfSystemNetwork::setNetworkInterface(int index, const QUuid& recorder) {
    if (index < 0 || index >= kInterfaceCount) {
        return;
    }
    OperationTrace trace(*this, "IfSystemNetwork::setNetworkInterface");
    request(recorder, kOpSet, kServerNameId, nullptr, record);
    interfaceIndex = index;
    request(recorder, kOpSet, kInterfaceId, &interfaceIndex, &record->interfaces[index], kWithoutCursor);
}

void IfSystemNetwork::setNetworkAdvanced(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemNetwork::setNetworkAdvanced");
    request(recorder, kOpSet, kAdvancedId, nullptr, &record->advanced);
}

void IfSystemNetwork::getNetworkAdvanced(const QUuid& recorder) {
    OperationTrace trace(*this, "IfSystemNetwork::getNetworkAdvanced");
    request(recorder, kOpGet, kAdvancedId, nullptr, &record->advanced);
}
