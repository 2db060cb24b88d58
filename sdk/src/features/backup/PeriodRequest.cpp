/*
 * Builds the camera list and the list path that describe a backup period, and checks that its time
 * types are in the named range.
 */
#include "PeriodRequest.h"

#include "TimeUtility.h"

namespace Quor::backup {

namespace {

constexpr size_t kMaxCameraListLength = 235;

bool isNamedForm(int32_t type) {
    return type >= KYV_TIME_LINUX && type <= KYV_TIME_IOS;
}

std::string timeText(const KyvTime& time) {
    char text[64];
    formatTimeText(time, text, sizeof text);
    return text;
}

} // namespace

bool PeriodRequest::cameraListText(const KyvBackupPeriod& period, std::string& out) {
    std::string text;
    // The bar goes before each camera but the first; a period without cameras gives an empty text
    // and true.
    for (uint32_t i = 0; i < period.cameraCount; ++i)
        text += (i == 0 ? "" : "|") + std::to_string(period.cameras[i]);
    if (text.size() > kMaxCameraListLength)
        return false;
    // Written only on success, so a list that is too long leaves the caller's text untouched.
    out = text;
    return true;
}

bool PeriodRequest::hasNamedTimes(const KyvBackupPeriod& period) {
    return isNamedForm(period.startTime.type) && isNamedForm(period.endTime.type);
}

std::string PeriodRequest::cameraListPath(const KyvBackupPeriod& period, int32_t camera) {
    return "/Quor/BU/list/" + timeText(period.startTime) + "/" + timeText(period.endTime) + "/" +
           std::to_string(camera) + ".m3u8";
}

} // namespace Quor::backup
