#pragma once

#include <QString>

#include "core/SevenZipRunner.h"

// The tar archives of a recorder's e-map set, made and read by the 7-Zip console program. An archive may
// come from a recorder: it is unpacked flat into a fresh folder, and only its plain files (no links, no
// folders) replace the set, and only once 7-Zip has read it without error. Blocks the calling thread.
class EmapArchive {
public:
    explicit EmapArchive(const SevenZipRunner& runner = SevenZipRunner()) : runner_(runner) {}

    // Removes every file that lies directly in the folder; sub-folders stay, failures are ignored.
    static void clearDirectory(const QString& folder);
    // Packs the files of `folder` into a new tar archive ("a -ttar <archive> <folder>/*"); an archive left
    // from an earlier packing is removed first. False when 7-Zip failed or made no archive.
    bool packTarArchive(const QString& archive, const QString& folder) const;
    // Unpacks the archive flat ("e <archive> -o<temporary folder> -aoa") into a fresh folder beside `folder`,
    // then replaces the files of `folder` with the unpacked plain files. False, with `folder` untouched, when
    // 7-Zip failed.
    bool unpackArchive(const QString& archive, const QString& folder) const;

private:
    static bool moveFilesInto(const QString& from, const QString& to);

    SevenZipRunner runner_;
};
