#pragma once

#include "VirtualDisplay.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QList>
#include <QRect>
#include <QString>

namespace testsupport {

// A window program of the tests, from the program folder, on a virtual display: it prints one line of
// numbers (places on its window) once it is shown and ends when its input closes.
struct WindowProgramScreen {
    QList<int> numbers;
    QImage screen;

    // The index-th place the program printed as "x y width height"; the places lead its line.
    QRect placeAt(int index) const {
        return QRect(numbers[4 * index], numbers[4 * index + 1], numbers[4 * index + 2],
                     numbers[4 * index + 3]);
    }
};

// The whole screen of the display the environment names, taken with ImageMagick's `import`; a null image when
// it could not be taken.
QImage grabScreen(const QProcessEnvironment& environment);

// Runs the program with the program folder as working directory, takes the whole screen with ImageMagick's
// `import` a second after its line, then closes it and checks it ended cleanly. Failures are the test's.
WindowProgramScreen grabWindowProgramScreen(const VirtualDisplay& display, const QString& leaksFile,
                                            const QString& programName);

} // namespace testsupport
