#pragma once

// Shows the shared on-screen keyboard at the screen's top-left corner for the widget that has the focus, or
// hides it when it is shown. GUI thread only.
void toggleSoftKeyboard();
