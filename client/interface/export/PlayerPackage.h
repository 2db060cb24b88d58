#pragma once

#include <QString>

#include "core/SevenZipRunner.h"

// The player package that a recorder sends with a backup ("Tivreel.tar.gz", a gzip-compressed tar), unpacked
// by 7-Zip into the folder it was downloaded to, overwriting what is there. The package comes from the
// recorder, so nothing of it may land outside that folder: one that holds a link, a device, an absolute
// member path or a ".." part is refused whole before anything is extracted. No name goes to 7-Zip, which
// reads wildcards in an archive name and in an "-o" folder: it reads the package on its standard input and
// extracts in the folder as its working folder. Blocks the calling thread while 7-Zip runs.
class PlayerPackage {
public:
    static constexpr char kFileName[] = "Tivreel.tar.gz";

    explicit PlayerPackage(const QString& folder, const SevenZipRunner& runner = SevenZipRunner());

    QString path() const;
    // True when the package was safe and every 7-Zip run ended with 0; the package itself stays.
    bool unpack() const;

private:
    bool isSafe() const;
    bool extract() const;
    // Both runs of a step ended with 0; the codes go to the debug output either way.
    static bool succeeded(const char* step, SevenZipRunner::PipedCodes codes);

    QString folder_;
    SevenZipRunner runner_;
};
