#pragma once

#include <QUuid>

// The recorder selected in the setup tree, process-wide; null at start. Logic classes use it in place of a
// null recorder QUuid. Any thread may read it; the setup tree sets it.
QUuid currentSetupDevice();
void setCurrentSetupDevice(const QUuid& recorder);
