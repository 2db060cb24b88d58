#pragma once

#include <QString>
#include <QUuid>

// The client's data folder of the demo, written through the client's own stores into the data folder the
// environment names: one recorder in the recorder store, page 1 of the live view with the recorder's cameras
// 0 to N-1 in ports 0 to N-1 (four by default, in the four-port layout; else in the smallest square layout
// that holds them), and the client's identity with the built-in administrator as the last user who logged in.
class DemoDataFolder {
public:
    struct Recorder {
        QString ip;
        int port = 0;
        QString user;
        QString password;
    };

    static constexpr int kDefaultCameras = 4;
    static constexpr int kMostCameras = 36;

    // The square layout of the fewest ports that holds that many cameras; -1 when none does.
    static int divisionModeFor(int cameras);

    // False with `error` set when a store already existed or a file could not be written. `cameras` lies
    // between 1 and kMostCameras.
    bool write(const Recorder& recorder, int cameras, QString& error);

    const QUuid& recorderId() const { return recorderId_; }

private:
    bool writeRecorder(const Recorder& recorder, QString& error);
    bool writeFirstPage(int cameras, QString& error) const;
    bool writeIdentity(QString& error) const;

    QUuid recorderId_;
};
