#pragma once

// The control ids of the PTZ service's camera actions, shared by the setup page's and the live view's PTZ.
namespace ptzcontrol {

// The facade's modes of the PTZ commands: movements run in mode 2, the rest in mode 0.
constexpr int kMoveMode = 2;
constexpr int kPlainMode = 0;

constexpr int kFocusIn = 97;
constexpr int kFocusOut = 98;
constexpr int kZoomIn = 99;
constexpr int kZoomOut = 100;
constexpr int kMoveUpperLeft = 101;
constexpr int kMoveLowerLeft = 102;
constexpr int kMoveUpperRight = 103;
constexpr int kMoveLowerRight = 104;
constexpr int kMoveUp = 105;
constexpr int kMoveDown = 106;
constexpr int kMoveLeft = 107;
constexpr int kMoveRight = 108;
constexpr int kStop = 109;
constexpr int kGotoPreset = 110;
constexpr int kSavePreset = 111;
constexpr int kSetSpeed = 112;

} // namespace ptzcontrol
