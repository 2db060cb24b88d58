#pragma once

// The name of the local channel's socket, owned by the host program.
inline constexpr char kIpcServerName[] = "QV7100_IPC";

// How long a write waits for its bytes to leave.
inline constexpr int kIpcWriteWaitMs = 1000;
