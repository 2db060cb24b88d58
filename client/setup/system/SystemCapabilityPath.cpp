/*
 * Asks a temporary setup tree lookup, made without a parent, for the current device's file; the
 * answer comes back through path.
 */
#include "setup/system/SystemCapabilityPath.h"

#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace {

constexpr int kCurrentSystemCapabilityKind = 1;

} // namespace

QString currentSystemCapabilityPath() {
    QString path;
    IfSetupTreeView lookup(nullptr);
    lookup.getCapabilityFilePath(currentSetupDevice(), kCurrentSystemCapabilityKind, path, QString(),
                                 QString(), -1);
    return path;
}
