#pragma once

#include <QString>

// The client configuration file: the client's data folder, without the scheduled-backup database, packed
// into a tar archive by the 7-Zip console program, then compressed as qCompress does (a 32-bit big-endian
// length, then a zlib stream). The file holds the stored passwords, so only its owner may read it. The tar
// archive lives in a private temporary folder that is gone when the export returns. GUI thread; blocks while
// 7-Zip runs.
class ClientConfigurationExport {
public:
    // The archive's name inside the temporary folder.
    static constexpr char kArchiveName[] = "QuorPld.tar";

    // An empty folder stands for the program's own folder, where a shipped 7-Zip is looked for first.
    explicit ClientConfigurationExport(const QString& programFolder = QString());

    // Writes the file, replacing one of that name. False when 7-Zip is missing or fails, when it left no
    // archive, or when the target cannot be written.
    bool exportTo(const QString& target) const;

private:
    bool packDataFolder(const QString& archive) const;
    static bool writeCompressed(const QString& archive, const QString& target);

    QString programFolder_;
};
