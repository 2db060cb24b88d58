/*
 * Gives the page operations empty defaults, so that a page overrides only what it needs;
 * isModified reports no changes, and sendCmdToIPC passes commands on to the process-wide holder.
 */
#include "setup/UiFormObject.h"

#include "interface/shell/UiGlobalHolder.h"

UiFormObject::UiFormObject(QWidget* parent) : QWidget(parent) {}

bool UiFormObject::isModified() {
    return false;
}

void UiFormObject::setModified(bool) {}

void UiFormObject::apply() {}

void UiFormObject::enterPage() {}

void UiFormObject::refreshSetting() {}

void UiFormObject::leavePage() {}

void UiFormObject::setCurrentChild(int) {}

void UiFormObject::setCurrentTab(int) {}

void UiFormObject::sendCmdToIPC(int addressee, int commandId, QString& text) {
    UiGlobalHolder::getInstance()->sendToLocalChannel(addressee, commandId, text);
}
