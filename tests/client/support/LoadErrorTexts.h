#pragma once

#include <QString>

// The error texts come with the first language whose translation loads: this loads `translationFile` as
// the program's English once per test program.
void loadErrorTexts(const QString& translationFile);
