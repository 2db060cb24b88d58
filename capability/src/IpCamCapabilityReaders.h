#pragma once

#include "CapabilityRecordReader.h"

namespace Quor {

// Readers of the standard IP-camera records that the advanced and ONVIF ids share.
extern const CapabilityRecordReader ipCamSettingReader;     // 410006, 430002
extern const CapabilityRecordReader ipCamIoReader;          // 410007, 430003
extern const CapabilityRecordReader ipCamVideoAdjustReader; // 410008, 430004
extern const CapabilityRecordReader ipCamStreamCountReader; // 410009, 430001
// VideoAdjustCapability from a converted ONVIF file (420008).
extern const CapabilityRecordReader onvifVideoAdjustReader;
// StreamProfileCapability from a converted ONVIF file (420006).
extern const CapabilityRecordReader onvifStreamProfileReader;

} // namespace Quor
