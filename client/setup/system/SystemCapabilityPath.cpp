#include "setup/system/SystemCapabilityPath.h"

#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace {

constexpr int kSystemCapabilityKind = 1;

} // namespace

QString currentSystemCapabilityPath() {
    QString path;
    IfSetupTreeView lookup(nullptr);
    lookup.getCapabilityFilePath(currentSetupDevice(), kSystemCapabilityKind, path, QString(), QString(), -1);
    return path;
}
