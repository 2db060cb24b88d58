#pragma once

#include "core/LocalChannelCommands.h"

// What the main window's sources share.

// The window's modes.
constexpr int kLiveViewMode = 0;
constexpr int kPlaybackMode = 1;
constexpr int kSetupMode = 2;

// The mode another monitor starts in.
constexpr int kLivePreviewStartMode = 0;
constexpr int kPlaybackStartMode = 1;

// The left panel's states: beside the wall, the compact layout, full screen, collapsed to its tab corner.
constexpr int kLeftPanelNormal = 0;
constexpr int kLeftPanelCompact = 1;
constexpr int kLeftPanelFullScreen = 2;
constexpr int kLeftPanelCollapsed = 3;

// The cells of the renderer.
constexpr int kRendererCells = 36;

// The local channel's commands and where they go.
enum Command {
    kCloseCommand = 2,
    kMonitorQueryCommand = 3,
    kMonitorRolesCommand = 1004,
    kCloseAllCommand = 1005,
    kLanguageCommand = 1006,
    kCameraTreeCommand = 1007,
    kMonitorsAppliedCommand = kMonitorSettingsAppliedCommand,
    kMuteCommand = 2001,
    kLoginUserCommand = 2002,
    kMinimizeCommand = 2003,
    kTwoWayAudioStopCommand = 2004,
    kMonitorAnswerCommand = 2005,
    kShowFirstInstanceCommand = 2006,
    kFirstInstanceShownCommand = 2007,
};

enum Routing {
    kToHost = 0,
    kToOtherPrograms = 2,
};
