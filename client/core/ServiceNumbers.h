#pragma once

// The numbers of the recorder's services, as IfBase::callSdk and the connection manager count them.
constexpr int kLivePreviewService = 1;
constexpr int kPlaybackService = 2;
constexpr int kSettingsService = 4;
constexpr int kCameraService = 5;
constexpr int kPtzService = 8;
constexpr int kToolService = 10;
