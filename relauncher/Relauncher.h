#pragma once

#include <QString>

// Waits until a program has ended, starts it again and checks that it stays up.
class Relauncher {
public:
    static constexpr int kMaximumStarts = 3;

    explicit Relauncher(QString commandLine);

    // Returns when the program was seen running after a start, or was started the most times.
    void run();

private:
    void startProgram();
    // How many of three checks, three seconds apart, found the program running.
    int countRunningChecks();
    bool isRunning();

    QString commandLine_;
};
