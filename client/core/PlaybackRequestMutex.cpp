/*
 * Holds the single definition of the process-wide media request lock.
 */
#include "core/PlaybackRequestMutex.h"

QMutex playbackRequestMutex;
