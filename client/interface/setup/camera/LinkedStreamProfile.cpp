/*
 * Empties a stream profile and relinks its four lists, because zeroing the record wipes the links.
 */
#include "interface/setup/camera/LinkedStreamProfile.h"

void LinkedStreamProfile::clear() {
    record = StreamProfileCapability{};
    clearAndLink(record.ResolutionType, resolutions);
    clearAndLink(record.frameRateList, frameRates);
    clearAndLink(record.QualityType, qualities);
    clearAndLink(record.BitrateType, bitrates);
}
