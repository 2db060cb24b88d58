// The recycler on real folder trees under a scratch storage folder: which slice folders the age and space
// rules delete, what they keep (other names, slices being written, link targets), and the volume's figures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <filesystem>
#include <string>
#include <vector>

#include "IfRecycleProcess.h"
#include "ScopedDataFolder.h"

namespace {

using testsupport::ScopedDataFolder;
using testsupport::ScratchFolder;

// The recycler counts in megabytes of this size: a file of exactly kMiB bytes counts as 1 in
// removeDir, nine tenths of it as 0.
constexpr qint64 kMiB = 1048576;

// Each test gets its own scratch storage and a fixed clock. Tests that call setVolume also get
// fixed volume figures; the others read the real volume.
class RecycleProcess : public ::testing::Test {
protected:
    // A folder below the storage, with a file of the given size in it when size >= 0.
    QString makeFolder(const QString& relative, qint64 fileBytes = 0) const {
        const QString path = storage + "/" + relative;
        // mkpath makes missing parents too, so a test can name a slice without first making the
        // storage or the recorder folder.
        QDir().mkpath(path);
        // A negative size leaves the folder bare. The default 0 puts an empty file in it, so
        // deleting the slice means clearing a folder that is not empty.
        if (fileBytes >= 0) {
            QFile file(path + "/video.bin");
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            EXPECT_TRUE(file.resize(fileBytes));
        }
        return path;
    }

    // These figures stay the same however much is deleted, so the space rule reaches its goal only
    // by adding up what it freed itself.
    void setVolume(uint32_t freeMB, uint32_t totalMB) {
        process.setFreeSpaceSource([freeMB, totalMB](const QString&, uint32_t& free, uint32_t& total) {
            free = freeMB;
            total = totalMB;
            return true;
        });
    }

    // Members are built in this order and destroyed in reverse: storage needs the path of scratch,
    // and process is gone before the folders are.
    ScopedDataFolder data;
    ScratchFolder scratch;
    QString storage = QString::fromStdString(scratch.path()) + "/s";
    // The hour matters. Seven days before 10 March is 3 March, and a limit at 14:00 of that day
    // would take the slice that began at midnight; a limit at the start of the day keeps it.
    IfRecycleProcess process{nullptr, [] { return QDateTime(QDate(2024, 3, 10), QTime(14, 0)); }};
};

struct KeptOrNot {
    const char* folder;
    bool kept;
};

// Keeping 7 days, the slice begun on 2 March at 23:00 goes although it ends just at the limit, and
// the one begun on 3 March at 00:00 stays. A slice name is not enough by itself: under
// not-a-recorder, which is no address, even one from January is kept.
TEST_F(RecycleProcess, AgeRuleDeletesSlicesBeforeTheLimitOnly) {
    const std::vector<KeptOrNot> folders = {
        {"192.168.1.20/20240302230000_20240303000000", false},
        {"192.168.1.20/20240303000000_20240303010000", true},
        {"192.168.1.20/Tivreel", true},
        {"192.168.1.20/notes_old", true},
        {"192.168.1.20/19990101000000_bad", true},
        {"10.0.0.5/20240225080000_20240225090000", false},
        {"10.0.0.5/20240309080000_20240309090000", true},
        {"not-a-recorder/20240101000000_20240101010000", true},
    };
    for (const KeptOrNot& entry : folders) {
        makeFolder(entry.folder);
    }

    process.deleteOldRecordingByDay(storage, 7);

    for (const KeptOrNot& entry : folders) {
        EXPECT_EQ(QDir(storage + "/" + entry.folder).exists(), entry.kept) << entry.folder;
    }
}

// Zero days switches the rule off instead of making every slice too old, and an empty storage path
// is ignored. The slice is one that the limit of 7 days would delete.
TEST_F(RecycleProcess, AgeRuleKeepingNoDaysDeletesNothing) {
    const QString slice = makeFolder("192.168.1.20/20240302230000_20240303000000");

    process.deleteOldRecordingByDay(storage, 0);
    process.deleteOldRecordingByDay("", 7);

    EXPECT_TRUE(QDir(slice).exists());
}

class RecycleProcessUsingPath : public RecycleProcess, public ::testing::WithParamInterface<bool> {};

TEST_P(RecycleProcessUsingPath, SliceBeingWrittenSurvivesEvenWhenOldest) {
    // The slice in use is the first candidate for both rules. The other one is a day younger, yet
    // also far beyond the 7 days.
    const QString written = makeFolder("192.168.1.20/20240101000000_20240101010000", 3 * kMiB);
    const QString older = makeFolder("192.168.1.20/20240102000000_20240102010000", 3 * kMiB);
    process.addUsingPath(written);
    setVolume(100, 1000);

    if (GetParam()) {
        process.deleteOldRecordingByDay(storage, 7);
    } else {
        // With 100 MB free and 102 wanted, the rule passes over the slice in use, deletes the
        // other 3 MB and reaches 103.
        EXPECT_TRUE(process.deleteOldRecordingBySpace(storage, 102));
    }

    EXPECT_TRUE(QDir(written).exists());
    EXPECT_FALSE(QDir(older).exists());
    EXPECT_EQ(process.removeUsingPath(written), 0);
    // A path that is no longer registered gives -1, so the first removal really took it off the
    // list.
    EXPECT_EQ(process.removeUsingPath(written), -1);
}

INSTANTIATE_TEST_SUITE_P(BothRules, RecycleProcessUsingPath, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AgeRule" : "SpaceRule"; });

TEST_F(RecycleProcess, SliceThatIsALinkIsRemovedAsALink) {
    ScratchFolder outside;
    const QString target = QString::fromStdString(outside.path()) + "/target";
    QDir().mkpath(target);
    QFile(target + "/keep.bin").open(QIODevice::WriteOnly);
    // The recorder folder must exist before the link can be made in it; -1 keeps it free of files.
    makeFolder("192.168.1.20", -1);
    const QString link = storage + "/192.168.1.20/20240101000000_20240101010000";
    ASSERT_TRUE(QFile::link(target, link));

    process.deleteOldRecordingByDay(storage, 7);

    // isSymLink looks at the link itself. A check with exists would follow it, and would also be
    // false for a link left dangling.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target + "/keep.bin"));
}

// Each size is rounded down: 2 MiB and one byte count 2, nine tenths count 0, and the hidden
// folder's file counts 1.
TEST_F(RecycleProcess, RemoveDirCountsWholeMegabytesOfEachFile) {
    const QString tree = makeFolder("tree/a/b", 2 * kMiB + 1);
    makeFolder("tree/c", kMiB * 9 / 10);
    makeFolder("tree/.hidden", kMiB);

    // Starting at 5 shows that removeDir adds to the caller's figure instead of replacing it: 5 +
    // 3 = 8.
    uint32_t freed = 5;
    EXPECT_TRUE(process.removeDir(storage + "/tree", freed));

    EXPECT_EQ(freed, 5u + 2u + 0u + 1u);
    EXPECT_FALSE(QDir(storage + "/tree").exists());
    uint32_t again = 0;
    // The folder is already gone with its parent. That is a success which frees nothing, not an
    // error.
    EXPECT_TRUE(process.removeDir(tree, again));
    EXPECT_EQ(again, 0u);
}

TEST_F(RecycleProcess, FreeSpaceIsTheVolumesTotalAndFreeBlocks) {
    // Nothing has made the storage folder yet, and stat needs an existing path.
    QDir().mkpath(storage);
    QProcess stat;
    // The format asks for total blocks, free blocks and the block size in bytes. %f counts blocks
    // reserved for the superuser as free; %a would leave them out.
    stat.start("stat", {"-f", "-c", "%b %f %S", storage});
    ASSERT_TRUE(stat.waitForFinished());
    const QStringList figures = QString::fromUtf8(stat.readAllStandardOutput()).split(' ');
    ASSERT_EQ(figures.size(), 3);
    const quint64 blockSize = figures[2].trimmed().toULongLong();

    uint32_t freeMB = 0;
    uint32_t totalMB = 0;
    ASSERT_TRUE(process.getFreeSpace(storage, freeMB, totalMB, true));

    // The product is taken in bytes before the shift to megabytes: 262144 blocks of 4096 bytes
    // give 1024.
    EXPECT_EQ(totalMB, static_cast<uint32_t>(figures[0].toULongLong() * blockSize >> 20));
    // Other programs write to the volume meanwhile.
    EXPECT_NEAR(freeMB, static_cast<double>(figures[1].toULongLong() * blockSize >> 20), 64.0);
}

TEST_F(RecycleProcess, FreeSpaceOfAMissingFolderIsZero) {
    // Both start at 1, so the zeros below must have been written by the failing call.
    uint32_t freeMB = 1;
    uint32_t totalMB = 1;
    EXPECT_FALSE(process.getFreeSpace(storage + "/missing", freeMB, totalMB, false));
    EXPECT_EQ(freeMB, 0u);
    EXPECT_EQ(totalMB, 0u);
}

TEST_F(RecycleProcess, SpaceRuleOnTheRealVolumeFailsForTheWholeDiskAndDeletesNothingWhenFree) {
    const QString slice = makeFolder("192.168.1.20/20240101000000_20240101010000", kMiB);
    uint32_t freeMB = 0;
    uint32_t totalMB = 0;
    ASSERT_TRUE(process.getFreeSpace(storage, freeMB, totalMB, false));
    // Half of the free space is asked for below. This minimum leaves some room for other programs
    // writing between the calls.
    ASSERT_GT(freeMB, 16u);

    // The whole size of the volume can't be free while files lie on it. The request fails without
    // costing the old slice, unlike a large but possible one, which deletes what it can first.
    EXPECT_FALSE(process.deleteOldRecordingBySpace(storage, totalMB));
    EXPECT_TRUE(process.deleteOldRecordingBySpace(storage, freeMB / 2));
    EXPECT_TRUE(process.deleteOldRecordingBySpace(storage, 0));

    EXPECT_TRUE(QDir(slice).exists());
}

// From 100 MB free, the oldest slice brings 103 and the second 106, which reaches 104, so the
// third stays. The order is by time across recorders: the second slice belongs to another recorder
// than the first and third.
TEST_F(RecycleProcess, SpaceRuleCountsFreedSpaceOnceForTheStorage) {
    const QString oldest = makeFolder("192.168.1.20/20240101000000_20240101010000", 3 * kMiB);
    const QString second = makeFolder("192.168.1.30/20240102000000_20240102010000", 3 * kMiB);
    const QString third = makeFolder("192.168.1.20/20240103000000_20240103010000", 3 * kMiB);
    setVolume(100, 1000);

    EXPECT_TRUE(process.deleteOldRecordingBySpace(storage, 104));

    EXPECT_FALSE(QDir(oldest).exists());
    EXPECT_FALSE(QDir(second).exists());
    EXPECT_TRUE(QDir(third).exists());
}

// 100 + 3 MB stays far below 500, and the slice from 2099 is not taken to fill the gap. The return
// value reports the shortage; the deletion is not undone.
TEST_F(RecycleProcess, SpaceRuleWithoutEnoughOldSlicesFailsAfterDeletingThem) {
    const QString slice = makeFolder("192.168.1.20/20240101000000_20240101010000", 3 * kMiB);
    const QString future = makeFolder("192.168.1.20/20990101000000_20990101010000", 3 * kMiB);
    setVolume(100, 1000);

    EXPECT_FALSE(process.deleteOldRecordingBySpace(storage, 500));

    EXPECT_FALSE(QDir(slice).exists());
    EXPECT_TRUE(QDir(future).exists());
}

TEST_F(RecycleProcess, FailedFoldersAreRetriedAndReportedWhenDeleted) {
    const QString gone = makeFolder("192.168.1.20/20240101000000_20240101010000");
    QSignalSpy deleted(&process, &IfRecycleProcess::deletedFailedRecording);

    // Setting the list already tries the deletions. The second folder was never made, and it is
    // still reported and dropped, since nothing is left to delete.
    process.setFailedFolders({gone, storage + "/192.168.1.20/20240102000000_20240102010000"}, {storage});

    EXPECT_FALSE(QDir(gone).exists());
    ASSERT_EQ(deleted.size(), 2);
    EXPECT_EQ(deleted[0][0].toString(), gone);
    EXPECT_TRUE(process.failedFolders().isEmpty());
}

TEST_F(RecycleProcess, RecorderFolderThatIsALinkIsNotWalked) {
    ScratchFolder outside;
    const QString elsewhere = QString::fromStdString(outside.path()) + "/recorder";
    const QString foreignSlice = elsewhere + "/20240101000000_20240101010000";
    QDir().mkpath(foreignSlice);
    QDir().mkpath(storage);
    ASSERT_TRUE(QFile::link(elsewhere, storage + "/192.168.1.20"));
    setVolume(100, 1000);

    process.deleteOldRecordingByDay(storage, 7);
    // The failure shows that the slice behind the link is not even counted as a candidate: the
    // rule finds nothing to free.
    EXPECT_FALSE(process.deleteOldRecordingBySpace(storage, 500));

    EXPECT_TRUE(QDir(foreignSlice).exists());
}

// Rows of the database's list of folders that failed to delete, as a damaged or planted database may hold
// them: none names a slice folder of the storage, so each is left alone with all it holds.
struct PlantedRow {
    const char* name;
    // The row; "<storage>" and "<outside>" stand for the two folders, "<outsideName>" for the last name of
    // the outside folder, which lies beside the storage's scratch folder.
    const char* row;
};

// GoogleTest finds this by argument lookup and shows the row's text when a case fails.
void PrintTo(const PlantedRow& planted, std::ostream* out) {
    *out << planted.row;
}

class RecycleProcessPlantedRow : public RecycleProcess, public ::testing::WithParamInterface<PlantedRow> {};

TEST_P(RecycleProcessPlantedRow, IsLeftAloneWithEverythingInIt) {
    ScratchFolder outside;
    const QString outsidePath = QString::fromStdString(outside.path());
    // A folder outside the storage shaped as a slice, and a recorder folder of the storage leading to it.
    const QString victim = outsidePath + "/10.0.0.9/20240101000000_20240101010000";
    QDir().mkpath(victim);
    QFile(victim + "/keep.bin").open(QIODevice::WriteOnly);
    makeFolder("192.168.1.20/20240301000000_20240301010000");
    // This link makes a path that begins with the storage yet ends outside it, so comparing the
    // beginning of the text can't tell the two apart.
    ASSERT_TRUE(QFile::link(outsidePath + "/10.0.0.9", storage + "/10.0.0.7"));
    const QString row = QString::fromLatin1(GetParam().row)
                            .replace("<storage>", storage)
                            .replace("<outsideName>", QFileInfo(outsidePath).fileName())
                            .replace("<outside>", outsidePath);
    QSignalSpy deleted(&process, &IfRecycleProcess::deletedFailedRecording);

    // The row is tried when the list is set and once more by the explicit call, so neither way in
    // may touch the folders.
    process.setFailedFolders({row}, {storage});
    process.deleteFailedFolder(true);

    EXPECT_TRUE(QFile::exists(victim + "/keep.bin"));
    EXPECT_TRUE(QDir(storage + "/192.168.1.20/20240301000000_20240301010000").exists());
    EXPECT_TRUE(QFileInfo(storage + "/10.0.0.7").isSymLink());
    EXPECT_TRUE(deleted.isEmpty());
    // A refused row is dropped without a signal, so it isn't tried again and nobody is told that
    // it was deleted.
    EXPECT_TRUE(process.failedFolders().isEmpty());
}

// ClimbingOut goes up three levels, from the recorder folder to the storage, to its scratch folder
// and to their common parent, then down into the outside folder. Relative names a slice that does
// exist below the storage, but without the full path it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Rows, RecycleProcessPlantedRow,
    ::testing::Values(PlantedRow{"FolderOutside", "<outside>"},
                      PlantedRow{"SliceShapedOutside", "<outside>/10.0.0.9/20240101000000_20240101010000"},
                      PlantedRow{"ClimbingOut", "<storage>/192.168.1.20/../../../<outsideName>/10.0.0.9/"
                                                "20240101000000_20240101010000"},
                      PlantedRow{"ThroughALinkedRecorderFolder", "<storage>/10.0.0.7/20240101000000_20240101010000"},
                      PlantedRow{"TheStorageItself", "<storage>"},
                      PlantedRow{"ARecorderFolder", "<storage>/192.168.1.20"},
                      PlantedRow{"Relative", "192.168.1.20/20240301000000_20240301010000"}),
    [](const ::testing::TestParamInfo<PlantedRow>& info) { return std::string(info.param.name); });

} // namespace
