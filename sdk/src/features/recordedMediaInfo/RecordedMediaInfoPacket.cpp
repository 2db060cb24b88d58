/*
 * Requests the recording status of a month or a day and copies the answer into the caller's
 * record. sendCommand picks the span, the span's method builds the request in writer_, and
 * exchange POSTs it, checks the reply and hands each section to readSection, which fills the
 * status area through RecordStatusText. Request and reply carry the same action and request
 * numbers, so a reply with different ones is rejected as malformed. exchange sends whatever
 * writer_ holds, so buildCommand has to run first.
 */
#include "RecordedMediaInfoPacket.h"

#include <algorithm>

#include "ConsoleTrace.h"
#include "Device.h"
#include "KyvCode.h"
#include "RecordStatusText.h"
#include "SdkLog.h"
#include "Service.h"
#include "TimeUtility.h"
#include "XmlMessageReader.h"

namespace Quor {

namespace {

constexpr int32_t kMediaInfoAction = 17;
constexpr int32_t kRequest = 53;
constexpr int32_t kDataTypeItem = 120;
constexpr int32_t kTimeType = 80;
constexpr int32_t kStatusItem = 26;
constexpr int32_t kStatusUnit = 1;

} // namespace

const char* RecordedMediaInfoPacket::buildCommand(int32_t option, void* record, intptr_t) {
    if (record == nullptr ||
        (option != KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS && option != KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS))
        return nullptr;
    const auto& status = *static_cast<const KyvRecordStatusInfo*>(record);
    writer_.beginAction(kMediaInfoAction);
    writer_.addIntAttribute("uid", service_.getSerialId());
    writer_.beginRequest(kRequest);
    // A negative camera id leaves this attribute out. It belongs to the request and is separate
    // from the service's uid on the action.
    if (status.cameraId >= 0)
        writer_.addIntAttribute("uid", status.cameraId);
    writer_.beginItem(kDataTypeItem);
    writer_.closeWithInt(status.dataType);
    writer_.addTimeItem(kTimeType, &status.time);
    writer_.finish();
    return writer_.getContent().c_str();
}

int RecordedMediaInfoPacket::sendCommand(int32_t option, void* record, intptr_t) {
    if (record == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    auto& status = *static_cast<KyvRecordStatusInfo*>(record);
    switch (option) {
    case KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS:
        return getMonthStatus(status);
    case KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS:
        return getDayStatus(status);
    default:
        return 0;
    }
}

int RecordedMediaInfoPacket::getMonthStatus(KyvRecordStatusInfo& record) {
    // The result can be ignored: option and record are valid here, and exchange takes the document
    // from writer_.
    buildCommand(KYVOPT_RECORDED_MEDIA_GET_MONTH_STATUS, &record, 0);
    return exchange(Span::Month, record);
}

int RecordedMediaInfoPacket::getDayStatus(KyvRecordStatusInfo& record) {
    buildCommand(KYVOPT_RECORDED_MEDIA_GET_DAY_STATUS, &record, 0);
    return exchange(Span::Day, record);
}

int RecordedMediaInfoPacket::exchange(Span span, KyvRecordStatusInfo& record) {
    std::string reply;
    const int result = service_.getDevice().doHttpPostRequest(kTarget, writer_.getContent(), &reply);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &service_,
                "function service.getDevice().doHttpPostRequest(\"RecordedMedia\", xmlContent, &httpResponse) return "
                "ERROR(%d)",
                result);
        return result;
    }
    XmlMessageReader reader;
    int32_t name = 0;
    if (!reader.parse(reply, name) || name != kMediaInfoAction)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    // Sections are handled in order and the first failure ends the exchange, but what earlier
    // sections wrote stays in the record. A reply without sections succeeds and leaves the record
    // as it was.
    while (reader.nextSection(name)) {
        if (name != kRequest)
            return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
        const int32_t uid = reader.getIntAttribute("uid");
        // The ids are compared only when both are zero or more: a request for camera 3 accepts a
        // section with uid 3 or a negative uid, but not one with uid 4.
        if (record.cameraId >= 0 && uid >= 0 && uid != record.cameraId) {
            SDK_LOG(4, &service_, "camera id mismatch\n");
            return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
        }
        const int sectionResult = readSection(reader, span, record);
        if (sectionResult != KYVCODE_S_OKAY)
            return sectionResult;
    }
    return KYVCODE_S_OKAY;
}

int RecordedMediaInfoPacket::readSection(XmlMessageReader& reader, Span span, KyvRecordStatusInfo& record) {
    int32_t name = 0;
    while (reader.nextItem(name)) {
        // Items of other kinds are skipped, so they do not make the reply malformed.
        if (name != kStatusItem)
            continue;
        if (reader.getIntAttribute("unit") != kStatusUnit)
            return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
        const int32_t count = reader.getIntAttribute("number");
        // The extra byte leaves room for a terminator, which the strlen in RecordStatusText
        // depends on, even when the digits fill the whole status area.
        char text[sizeof record.status + 1];
        reader.copyText(text, sizeof text);
        if (span == Span::Month) {
            RecordStatusText::writeMonth(text, count, record.status, sizeof record.status);
            logMonth(record);
        } else {
            RecordStatusText::writeDay(text, count, record.status, sizeof record.status);
        }
    }
    return KYVCODE_S_OKAY;
}

void RecordedMediaInfoPacket::logMonth(const KyvRecordStatusInfo& record) {
    const char* format =
        "camera id %d, request data type %d, request time %d , daily recording information by month %d\n";
    const auto seconds = static_cast<int>(getTimeSeconds(record.time));
    // The log gets the address of the status area, narrowed to an int for the %d, and not the
    // status values.
    const auto area = static_cast<int>(reinterpret_cast<uintptr_t>(record.status));
    ConsoleTrace::print(format, record.cameraId, record.dataType, seconds, area);
    SDK_LOG(1, &service_, format, record.cameraId, record.dataType, seconds, area);
}

} // namespace Quor
