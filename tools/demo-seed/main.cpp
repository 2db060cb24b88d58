// Writes the demo's client data folder into $QUORPLD_DATA_DIR (see DemoDataFolder) for the recorder at the
// given address. The recorder's own settings for the demo are recorder-settings.txt beside this file.
#include "DemoDataFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Exits with 2 for a bad command line or an unset data folder, 1 when the folder cannot be
// written, and 0 on success. Messages go to stderr, so stdout carries nothing but the recorder's
// id.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a fresh client data folder for the demo into $QUORPLD_DATA_DIR."));
    parser.addHelpOption();
    const QCommandLineOption ipOption(QStringLiteral("ip"), QStringLiteral("The recorder's address."),
                                      QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("The recorder's port (required)."),
                                        QStringLiteral("port"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("The recorder account's name."),
                                        QStringLiteral("name"), QStringLiteral("admin"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("The recorder account's password."),
                                            QStringLiteral("password"), QStringLiteral("admin"));
    const QCommandLineOption camerasOption(
        QStringLiteral("cameras"),
        QStringLiteral("Cameras 0 to N-1 on page 1, 1 to %1 (default %2).")
            .arg(DemoDataFolder::kMostCameras)
            .arg(DemoDataFolder::kDefaultCameras),
        QStringLiteral("N"), QString::number(DemoDataFolder::kDefaultCameras));
    parser.addOptions({ipOption, portOption, userOption, passwordOption, camerasOption});
    // Ends the program itself on --help, an unknown option or an option without its value, so the
    // code below sees only a command line that parsed.
    parser.process(application);

    bool isNumber = false;
    // The port option has no default: when it is left out, the value is an empty string, the
    // conversion fails and isNumber stays false.
    const int port = parser.value(portOption).toInt(&isNumber);
    bool isCount = false;
    const int cameras = parser.value(camerasOption).toInt(&isCount);
    // The number flags are tested along with the ranges, as a failed conversion yields 0. A port
    // of 70000 is a number but still leads to the help text. The camera count is held to the
    // limits that write() checks too, so a bad count counts as wrong usage and not as a failed
    // write.
    if (!isNumber || port < 1 || port > 65535 || !isCount || cameras < 1 || cameras > DemoDataFolder::kMostCameras ||
        !parser.positionalArguments().isEmpty()) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QUORPLD_DATA_DIR")) {
        std::fputs("demo-seed: QUORPLD_DATA_DIR names no data folder.\n", stderr);
        return 2;
    }
    DemoDataFolder folder;
    QString error;
    const DemoDataFolder::Recorder recorder{parser.value(ipOption), port, parser.value(userOption),
                                            parser.value(passwordOption)};
    if (!folder.write(recorder, cameras, error)) {
        std::fprintf(stderr, "demo-seed: %s\n", qPrintable(error));
        return 1;
    }
    // The id is new on each run, so a caller that needs it has to take it from this line.
    std::printf("%s\n", qPrintable(folder.recorderId().toString(QUuid::WithBraces)));
    return 0;
}
