/*
 * Looks for the hidden-start argument from index 1, skipping the program name.
 */
#include "SavetideStartOptions.h"

bool isHiddenStart(const QStringList& arguments) {
    return arguments.indexOf(QStringLiteral("-attachment"), 1) != -1;
}
