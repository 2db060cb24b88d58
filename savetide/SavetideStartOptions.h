#pragma once

#include <QStringList>

// "-attachment" (exactly so) anywhere after the program name starts the program without a window.
bool isHiddenStart(const QStringList& arguments);
