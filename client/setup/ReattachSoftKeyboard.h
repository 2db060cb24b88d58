#pragma once

// Moves the open on-screen keyboard to the widget that has the focus now; call it right after showing a
// modal setup dialog. Does nothing while the keyboard is hidden.
void reattachSoftKeyboard();
