#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Packet.h"
#include "QuorSDK.h"
#include "XmlMessageWriter.h"

namespace Quor {

class Service;
class XmlMessageReader;

// Asks the recorder which days of a month (option 33) or which slots of a day (option 34) hold recordings
// and writes the answer into the caller's status record. One packet serves one call.
class RecordedMediaInfoPacket : public Packet {
public:
    static constexpr const char* kTarget = "RecordedMedia";

    explicit RecordedMediaInfoPacket(Service& service) : service_(service) {}

    // The request of option 33 or 34 for the record; null for any other option or a null record.
    const char* buildCommand(int32_t option, void* record, intptr_t value) override;
    // 1, 4000011 for a reply that is no valid answer, the POST's own code, or 0 for an unknown option.
    int sendCommand(int32_t option, void* record, intptr_t value) override;

    int getMonthStatus(KyvRecordStatusInfo& record);
    int getDayStatus(KyvRecordStatusInfo& record);

private:
    enum class Span { Month, Day };

    int exchange(Span span, KyvRecordStatusInfo& record);
    int readSection(XmlMessageReader& reader, Span span, KyvRecordStatusInfo& record);
    void logMonth(const KyvRecordStatusInfo& record);

    Service& service_;
    XmlMessageWriter writer_;
};

} // namespace Quor
