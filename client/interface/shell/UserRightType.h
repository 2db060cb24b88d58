#pragma once

// The right a window asks of the logged-in client user; values the table does not name are granted.
enum UserRightType {
    RightPreview = 0,
    RightPlayback = 1,
    RightSetup = 2,
    RightEMap = 7,
    RightExit = 8,
};
