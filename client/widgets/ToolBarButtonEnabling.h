#pragma once

class UiToolButton;

// Enables or disables a tool-bar button that may not have been made on this monitor.
void setToolButtonEnabled(UiToolButton* button, bool enabled);
