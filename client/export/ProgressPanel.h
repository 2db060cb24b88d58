#pragma once

#include <QString>

class QWidget;
class UiBaseWidget;
class UiOutputVideoClipProgressBar;

// The progress window of a clip export or a manual backup: a framed panel, child of its owner, frameless and
// window-modal on the main window's screen, not resizable, holding a progress bar. Raised but hidden; the
// owner shows it when its job starts. GUI thread only.
struct ProgressPanel {
    UiBaseWidget* panel = nullptr;
    UiOutputVideoClipProgressBar* bar = nullptr;
};

ProgressPanel createProgressPanel(QWidget* owner, const QString& title);
