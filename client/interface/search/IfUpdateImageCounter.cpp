#include "interface/search/IfUpdateImageCounter.h"

void IfUpdateImageCounter::run() {
    while (!isInterruptionRequested()) {
        emit updateEvent();
        msleep(kPeriodMs);
    }
}
