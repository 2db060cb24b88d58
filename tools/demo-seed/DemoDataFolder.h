#pragma once

#include <QString>
#include <QUuid>

// The client's data folder of the demo, written through the client's own stores into the data folder the
// environment names: one recorder in the recorder store, page 1 of the live view in the four-port layout with
// the recorder's cameras 0 to 3 in ports 0 to 3, and the client's identity with the built-in administrator
// as the last user who logged in.
class DemoDataFolder {
public:
    struct Recorder {
        QString ip;
        int port = 0;
        QString user;
        QString password;
    };

    static constexpr int kCameraCount = 4;

    // False with `error` set when a store already existed or a file could not be written.
    bool write(const Recorder& recorder, QString& error);

    const QUuid& recorderId() const { return recorderId_; }

private:
    bool writeRecorder(const Recorder& recorder, QString& error);
    bool writeFirstPage(QString& error) const;
    bool writeIdentity(QString& error) const;

    QUuid recorderId_;
};
