/*
 * Reduces a result code to true or false and shows a caution for a failure. Code 0 gets its own
 * wording here, while the other failures take their text from the global holder's error lookup.
 */
#include "setup/CautionUnlessApplied.h"

#include <QCoreApplication>

#include "interface/shell/UiGlobalHolder.h"
#include "setup/UiCautionBox.h"

namespace {

constexpr int kApplied = 1;
constexpr int kNoServiceHandle = 0;

QString cautionText(int result) {
    if (result == kNoServiceHandle) {
        return QCoreApplication::translate("UiFormObject",
                                           "Server is busy, please wait and apply the configuration again.");
    }
    return UiGlobalHolder::getInstance()->getErrorText(result);
}

} // namespace

bool cautionUnlessApplied(int result, QWidget* parent) {
    if (result == kApplied) {
        return true;
    }
    UiCautionBox::showCaution(cautionText(result), parent);
    return false;
}
