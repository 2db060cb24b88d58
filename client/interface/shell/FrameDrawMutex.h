#pragma once

#include <QMutex>

// The process-wide renderer lock: held while frames are drawn into a renderer, while a renderer's draw
// sizes change and while a renderer is released. Taken after the main window's redraw-time mutex and
// before the renderer's own mutex.
extern QMutex frameDrawMutex;
