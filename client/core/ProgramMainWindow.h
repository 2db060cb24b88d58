#pragma once

class QMainWindow;

// The program's main window, process-wide: the window registers itself while it lives (through
// UiGlobalHolder), and any thread may read it; the command gate asks it whether a wait cursor is wanted.
QMainWindow* programMainWindow();
void setProgramMainWindow(QMainWindow* window);
