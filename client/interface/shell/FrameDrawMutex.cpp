/*
 * Holds the lock's single definition; a QMutex is not recursive, so a thread must not take it
 * twice.
 */
#include "interface/shell/FrameDrawMutex.h"

QMutex frameDrawMutex;
