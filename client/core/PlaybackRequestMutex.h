#pragma once

#include <QMutex>

// The process-wide lock of every request to a recorder's media services: the streaming controls, instant
// playback and the searches take it around each request, so one media request of the whole client runs at
// a time. Taken after a control's own mutex and before the connection manager's service mutex.
extern QMutex playbackRequestMutex;
