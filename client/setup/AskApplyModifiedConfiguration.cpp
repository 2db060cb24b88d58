/*
 * Asks through the shared message box and hands back its answer unchanged. The English text is
 * also the translation key in the IfSetupTreeView context, so altering one letter loses its
 * translations.
 */
#include "setup/AskApplyModifiedConfiguration.h"

#include <QCoreApplication>

#include "widgets/ShowMessageBox.h"

int askApplyModifiedConfiguration() {
    return showMessageBox(QCoreApplication::translate("IfSetupTreeView", "Apply"),
                          QCoreApplication::translate("IfSetupTreeView",
                                                      "You have arleady modified configuration! Do you want to apply "
                                                      "modification before you leave this page?"),
                          MessageBoxYesNoCancel, nullptr);
}
