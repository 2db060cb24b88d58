// Writes one engine line "<message>" with writeBackupLog and ends: a run of the scheduled-backup program
// as its logs see it.
#include "BackupLog.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    writeBackupLog(kBackupLogEngine, kBackupLogTrace, __LINE__, "BackupLogLine::main", "%s", argv[1]);
    return 0;
}
