#pragma once

// How a camera is connected to its recorder, as the camera records and the camera tree tell it.
constexpr int kAnalogCamera = 0;
constexpr int kIpCamera = 1;
