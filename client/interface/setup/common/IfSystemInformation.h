#pragma once

#include <QUuid>

#include "QuorSetting.h"
#include "interface/setup/common/IfRequestBase.h"

// The running state of a recorder (bandwidths, temperature and the other texts of its information page).
class IfSystemInformation : public IfRequestBase {
public:
    IfSystemInformation();

    // Clears the record, then lets the recorder fill it.
    void getSystemInformation(const QUuid& recorder = QUuid());
    void clearInformation();

    SystemInformationRecord* getRecord() { return record; }
    // Once: clears the record.
    void initDataStructure();

private:
    SystemInformationRecord information{};
    SystemInformationRecord* record = nullptr;
    bool prepared = false;
};
