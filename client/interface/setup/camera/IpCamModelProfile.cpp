/*
 * Looks a model name up in a protocol's list and turns the first marked row of that name into a
 * profile kind and file suffix.
 */
#include "interface/setup/camera/IpCamModelProfile.h"

#include <algorithm>

#include "interface/setup/camera/IfCameraIpCamModelList.h"

namespace {

const QByteArray kModelProfileYes = QByteArrayLiteral("YES");

IpCamModelProfile rowProfile(const IpCamModelListCapability& list, int row) {
    if (IfCameraIpCamModelList::entryEquals(list.advSettingColumn[row], kModelProfileYes)) {
        return {IpCamModelProfile::kAdvanced, QStringLiteral("_ADV")};
    }
    if (IfCameraIpCamModelList::entryEquals(list.multiStreamColumn[row], kModelProfileYes)) {
        return {IpCamModelProfile::kMultiStream, QStringLiteral("_MS")};
    }
    return {};
}

} // namespace

IpCamModelProfile IpCamModelProfile::of(const IpCamModelListCapability& list, const QByteArray& model) {
    // Bounded to the table's rows, so a negative or oversized count cannot lead past the columns.
    const int rows = std::clamp<int>(list.MODEL.listValue.count, 0, IfCameraIpCamModelList::kRows);
    for (int row = 0; row < rows; ++row) {
        if (!IfCameraIpCamModelList::entryEquals(list.MODEL.listValue.entries[row], model)) {
            continue;
        }
        const IpCamModelProfile profile = rowProfile(list, row);
        // An unmarked row does not end the search: if the name's second row is marked under
        // MULTI_STREAM, the result is kind 2.
        if (profile.kind != kStandard) {
            return profile;
        }
    }
    return {};
}
