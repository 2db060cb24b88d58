/*
 * Turns the command line into option values with two tables of member pointers, one for options
 * that take a number and one for plain switches. The parser walks the arguments once; an option
 * with a value also consumes the argument after it.
 */
#include "core/PldConsoleOptions.h"

namespace {

// The options that take a value, and where it goes.
struct NumberOption {
    const char* name;
    int PldConsoleOptions::*value;
    bool windowed;
};

constexpr NumberOption kNumberOptions[] = {
    {"-monitor", &PldConsoleOptions::monitor, false},
    {"-mode", &PldConsoleOptions::mode, false},
    {"-x", &PldConsoleOptions::x, true},
    {"-y", &PldConsoleOptions::y, false},
    {"-w", &PldConsoleOptions::width, true},
    {"-h", &PldConsoleOptions::height, false},
};

constexpr struct {
    const char* name;
    bool PldConsoleOptions::*flag;
} kSwitches[] = {
    {"-autotest", &PldConsoleOptions::autoTest},
    {"-console", &PldConsoleOptions::console},
    {"-silent", &PldConsoleOptions::silent},
};

} // namespace

int PldConsoleOptions::number(const QString& text) {
    bool ok = false;
    // Base 10 only, so "0x10" gives 0, as does a number beyond the range of int.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

PldConsoleOptions PldConsoleOptions::parse(const QStringList& arguments) {
    PldConsoleOptions options;
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        const QString next = index + 1 < arguments.size() ? arguments.at(index + 1) : QString();
        bool known = false;
        for (const NumberOption& option : kNumberOptions) {
            if (argument == QLatin1String(option.name)) {
                // A repeated option overwrites the earlier value: "-x 5 -x 9" gives 9.
                options.*option.value = number(next);
                options.windowed = options.windowed || option.windowed;
                known = true;
            }
        }
        if (argument == QLatin1String("-loginuser")) {
            options.loginUser = next;
            known = true;
        }
        // The value is skipped whatever it holds: in "-x -silent" the second text is the value, so
        // x becomes 0 and silent stays false.
        if (known) {
            ++index;
            continue;
        }
        for (const auto& option : kSwitches) {
            if (argument == QLatin1String(option.name)) {
                options.*option.flag = true;
            }
        }
    }
    return options;
}

PldConsoleOptions PldConsoleOptions::parse(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments << QString::fromLocal8Bit(argv[index]);
    }
    return parse(arguments);
}
