#pragma once

// Local-channel commands that one program sends and another handles, kept here so that both sides agree.

// The first instance has applied the monitor settings: every program reloads them.
inline constexpr int kMonitorSettingsAppliedCommand = 1008;
// The scheduled-backup program shows its window on the screen the command's text names.
inline constexpr int kShowSavetideCommand = 3001;
