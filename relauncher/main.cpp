#include "Relauncher.h"

#include <QStringList>

// The arguments, joined by blanks, are the command line that starts the program again.
int main(int argc, char* argv[]) {
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        words << QString::fromLocal8Bit(argv[i]);
    }
    Relauncher(words.join(QLatin1Char(' '))).run();
    return 0;
}
