#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

// A rotating text log in a folder below the data folder ("<data folder>/PldLog/" for the client's logs). Each
// family of the log keeps five files, "<stem>_1.txt" to "<stem>_5.txt", and writes them in turn, so that it
// never grows much past five times 2 MiB: a line goes to the family's current file while that holds at most
// 2 MiB, else to the next file, which is emptied first. Every family starts at its first file; with
// AfterFullFiles, at first use, once per log and for all its families, each family moves past its files that
// are already full, up to its fifth. The file is opened and closed for every line.
//
// Any thread may append. Each family's mutex guards its file number and its file; families do not wait for
// each other.
class RotatingLog {
public:
    static constexpr qint64 kFileSizeLimit = 2097152;
    static constexpr int kFileCount = 5;

    enum class Start { AfterFullFiles, FirstFile };

    // One family per stem, numbered from 0 in the order given, in "<data folder>/<subfolder>" (the subfolder
    // ends with "/").
    explicit RotatingLog(const QStringList& familyStems, const QString& subfolder = QStringLiteral("PldLog/"),
                         Start start = Start::AfterFullFiles);

    // Appends the line and a line end to the family's current file. A family the log does not have, or a
    // file that does not open, drops the line.
    void append(int family, const QByteArray& line);

private:
    QString folder() const;

    struct Family {
        explicit Family(const QString& stem) : stem(stem) {}
        QString path(const QString& folder) const;
        void skipFullFiles(const QString& folder);

        const QString stem;
        // Guards fileNumber and the writing of the family's files.
        std::mutex mutex;
        int fileNumber = 0;
    };

    const QString subfolder_;
    const Start start_;
    std::once_flag firstUse_;
    std::vector<std::unique_ptr<Family>> families_;
};
