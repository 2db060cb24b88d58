#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"

// The network settings of a recorder: the server name, the two network interfaces and the advanced block.
// Keeps the recorder that its last request went to.
class IfSystemNetwork : public IfRequestBase {
public:
    IfSystemNetwork();

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1,
                intptr_t param2) override;

    void getNetwork(const QUuid& recorder = QUuid());
    // Sends the whole record, then reads it back.
    void setNetwork(const QUuid& recorder = QUuid());
    // Sends the server name, then interface 0 or 1 alone (both even when the first fails); the first result
    // other than 1, else 1. An index other than 0 or 1 sends nothing and gives 0.
    int setNetworkInterface(int index, const QUuid& recorder = QUuid());
    // The set's result.
    int setNetworkAdvanced(const QUuid& recorder = QUuid());
    void getNetworkAdvanced(const QUuid& recorder = QUuid());

    NetworkSettingRecord* getRecord() { return record; }
    // Once: clears the record with both interfaces free.
    void initDataStructure();

private:
    NetworkSettingRecord network{};
    NetworkSettingRecord* record = nullptr;
    int interfaceIndex = 0;
    QUuid resolvedRecorder;
    bool prepared = false;
};
