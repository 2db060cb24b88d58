/*
 * Finds the setup area by a cross-cast: QMainWindow and SetupAreaOwner are unrelated types, so
 * only a run-time check can tell whether the window implements both. A null window casts to null.
 */
#include "setup/SetupAreaOwner.h"

#include <QMainWindow>

#include "interface/shell/UiGlobalHolder.h"

SetupAreaOwner* SetupAreaOwner::ofMainWindow() {
    return dynamic_cast<SetupAreaOwner*>(UiGlobalHolder::getInstance()->getMainWindow());
}
