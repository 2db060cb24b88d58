#pragma once

#include <QString>

// The local path of the system capability file ("System.xml") of the recorder selected in the setup tree,
// downloaded when the cache has none; "0" when there is none.
QString currentSystemCapabilityPath();
