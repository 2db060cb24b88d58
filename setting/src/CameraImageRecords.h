#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of what a camera channel delivers: video adjustment (analog and IP), the analog
// camera's four-word, audio, motion and mask blocks, the IP camera's streams, audio and six-word blocks, and
// the names of its sensors or relays.
extern const FieldTable kCameraVideoAdjustTable;
extern const FieldTable kCameraFourWordTable;
extern const FieldTable kAnalogCameraAudioTable;
extern const FieldTable kCameraMotionRegionTable;
extern const FieldTable kCameraMaskRegionTable;
extern const FieldTable kCameraStreamTable;
extern const FieldTable kIpCameraAudioTable;
extern const FieldTable kCameraSixWordTable;
extern const FieldTable kCameraIoNameTable;

} // namespace quorsetting
