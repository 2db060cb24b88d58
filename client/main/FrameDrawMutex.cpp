/*
 * Defines one global, non-recursive mutex for the process to share.
 */
#include "main/FrameDrawMutex.h"

QMutex frameDrawMutex;
