#pragma once

// How an availability update sets the connect state of a port whose camera is still in the camera tree.
enum VIEW_PAGE_NODE_UPDATE_TYPE {
    // Connect.
    ViewPageNodeConnect = 0,
    // Disconnected.
    ViewPageNodeDisconnect = 1,
    // Connect when the camera may be shown, else only the may-not-be-shown bit (a new assignment).
    ViewPageNodeAssign = 2,
    // Keep the operator's connect choice and set or clear the may-not-be-shown bit.
    ViewPageNodeRefresh = 3,
};
