#pragma once

#include <QString>
#include <QStringList>

// The command line of the client program. Options are compared exactly from the second argument on; an option
// with a value takes the next argument, a decimal integer (0 for a text that is not one, or when the option
// is the last argument). Other arguments are ignored. Only -x and -w switch to windowed placement.
class PldConsoleOptions {
public:
    static PldConsoleOptions parse(const QStringList& arguments);
    static PldConsoleOptions parse(int argc, char** argv);

    int monitor = 0;
    int mode = 0;
    QString loginUser;
    int x = 0;
    int y = 0;
    int width = 1024;
    int height = 768;
    bool windowed = false;
    bool autoTest = false;
    bool console = false;
    bool silent = false;

private:
    static int number(const QString& text);
};
