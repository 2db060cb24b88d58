/*
 * Runs IfEmap's downloads, uploads and alarm resets against an emulated recorder process, over a
 * connection manager that is logged into it. A test calls startRecorder first, which starts the
 * emulator, stores its port, waits for the connection and then builds the e-map store. The
 * manager's notifications are relayed to that store, and a waiting download depends on them to
 * learn that its file has arrived. Results are judged by the files in emapServer0, compared with a
 * set made on disk, and by the uploads and requests the emulator has recorded.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <optional>

#include "ManagerFixture.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedEnvironment.h"
#include "EmapSetOnDisk.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "interface/emap/EmapArchive.h"
#include "interface/emap/IfEmap.h"

namespace {

using namespace std::chrono_literals;

const QStringList kSetFiles = {QStringLiteral("emap.ini"), QStringLiteral("Map0.jpg"), QStringLiteral("Map1.jpg")};

// cmp exits with 0 just for equal contents. A missing file or a cmp that cannot be started gives
// another value and so counts as different.
bool sameFiles(const QString& first, const QString& second) {
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), first, second}) == 0;
}

// Folders are left out, and sorting by name puts capitals first: "Map9.jpg" comes before
// "emap.ini". The expected lists follow that order.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A recorder with an e-map set made by 7-Zip from emap.ini, Map0.jpg and Map1.jpg, the connection manager
// logged into it and the e-map store over the manager, its tool-service events relayed as the frame does.
class EmapTransferTest : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its set.
        ASSERT_TRUE(set.make("[EMAP_INFO]\nMapCount=1\nMapList=MAP0,\n"));
    }

    void TearDown() override {
        // The e-map store goes first because it was built over the manager. The emulator goes
        // last, so the recorder is still there while the base class takes its part down.
        emap.reset();
        ManagerFixture::TearDown();
        emulator.reset();
    }

    // The extra options are added behind the accepting ones, which is how a test serves an archive
    // or a failing status. Passing false for relay leaves the store without any events except
    // those the test sends itself.
    void startRecorder(std::vector<std::string> extra = {}, bool relay = true) {
        std::vector<std::string> options = acceptingOptions(recordPath("emap"));
        options.insert(options.end(), extra.begin(), extra.end());
        emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
        ASSERT_TRUE(emulator->started());
        // The port is known once the emulator runs, so it has to be filled in before the recorder
        // is stored.
        recorder.port = emulator->port();
        // The order gives the recorders their numbers: the emulated one is 0 and uses emapServer0,
        // the absent one is 1 and uses emapServer1.
        store({&recorder, &absent});
        ASSERT_NE(start(), nullptr);
        // Transfers need a connected recorder, so the login has to be complete before any test
        // body goes on.
        ASSERT_TRUE(log.waitFor("deviceConnected", recorder.dvrId));
        emap = std::make_unique<IfEmap>(nullptr, manager);
        // The second value is the budget for a whole wait, 15 seconds here. A test that expects
        // the wait to run out sets a much shorter one.
        emap->setDownloadWait(50ms, 15000ms);
        if (relay) {
            // With emap as the context object, Qt drops the connection when the store is
            // destroyed, so the lambda cannot run on a store that is gone.
            QObject::connect(manager, &DVRConnectManager::receivedNotifciation, emap.get(),
                             [this](QUuid dvr, int service, KyvCode code, void* data, void* value) {
                                 if (service == 10) {
                                     emap->onReceiveToolServiceNotify(dvr, code, data, value);
                                 }
                             });
        }
    }


    QString emapFolder() const { return QString::fromStdString(dataFolder.dataFile("emap")); }
    QString dvrFolder() const { return emapFolder() + "/emapServer0"; }
    std::string emapSetOption() const { return "/Download/Quor/emap=" + set.archive().toStdString(); }

    // An earlier set in the recorder's folder.
    void placeEarlierSet() {
        // Map9.jpg is not part of the downloaded set. Its absence later proves that the folder was
        // replaced and not merged, and its presence proves that a failed download left it alone.
        QDir().mkpath(dvrFolder());
        ASSERT_TRUE(EmapSetOnDisk::writeFile(dvrFolder() + "/emap.ini", "[EMAP_INFO]\nMapCount=0\n"));
        ASSERT_TRUE(EmapSetOnDisk::writeFile(dvrFolder() + "/Map9.jpg", "earlier"));
    }
    void expectEarlierSet() {
        EXPECT_EQ(filesIn(dvrFolder()), QStringList({"Map9.jpg", "emap.ini"}));
        QFile earlier(dvrFolder() + "/Map9.jpg");
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "earlier");
    }
    void expectDownloadedSet() {
        // The exact list comes first, so a leftover file fails the test as much as a missing one.
        // The contents are compared afterwards.
        EXPECT_EQ(filesIn(dvrFolder()), QStringList({"Map0.jpg", "Map1.jpg", "emap.ini"}));
        for (const QString& name : kSetFiles) {
            EXPECT_TRUE(sameFiles(dvrFolder() + "/" + name, set.folder() + "/" + name)) << name.toStdString();
        }
    }
    // Asks the emulator itself what it has received; the text is empty as long as nothing was
    // uploaded.
    std::string uploads() const {
        std::string list;
        emulator->control("GET", "/emulator/uploads", "", &list);
        return list;
    }

    testsupport::ScratchFolder scratch;
    EmapSetOnDisk set;
    managertest::StoredRecorder recorder;
    // Stored but never reachable: nothing listens on port 1.
    managertest::StoredRecorder absent{QUuid(), "127.0.0.1", 1};
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    std::unique_ptr<IfEmap> emap;
};

TEST_F(EmapTransferTest, ADownloadReplacesTheRecordersFolderWithItsSet) {
    startRecorder({"--file", emapSetOption()});
    placeEarlierSet();

    EXPECT_TRUE(emap->downloadEmap(recorder.dvrId));
    expectDownloadedSet();
    // The archive is a passing file beside the recorder folders and has to be gone once it is
    // unpacked.
    EXPECT_FALSE(QFile::exists(emapFolder() + "/emap.tar"));
}

// A download that fails, by a missing set (404) or an archive 7-Zip cannot read.
class EmapFailedDownloadTest : public EmapTransferTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmapFailedDownloadTest, KeepsTheEarlierSet) {
    const QString damaged = QString::fromStdString(scratch.path()) + "/damaged.tar";
    ASSERT_TRUE(EmapSetOnDisk::writeFile(damaged, QByteArray(4096, 'x')));
    const bool missing = GetParam();
    // The missing set is still configured as a file, but the status option makes the recorder
    // answer 404 for its path. The other case delivers 4096 equal bytes successfully, so it fails
    // later, at unpacking.
    startRecorder(missing ? std::vector<std::string>{"--file", emapSetOption(), "--status", "/Download/Quor/emap=404"}
                          : std::vector<std::string>{"--file", "/Download/Quor/emap=" + damaged.toStdString()});
    placeEarlierSet();

    EXPECT_FALSE(emap->downloadEmap(recorder.dvrId));
    expectEarlierSet();
    // No archive and no half-unpacked folder may stay behind after the failure.
    EXPECT_TRUE(filesIn(emapFolder()).isEmpty()) << filesIn(emapFolder()).join(' ').toStdString();
    EXPECT_EQ(QDir(emapFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"emapServer0"});
}

INSTANTIATE_TEST_SUITE_P(Answers, EmapFailedDownloadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NotFound" : "DamagedArchive");
                         });

TEST_F(EmapTransferTest, ArchiveEntriesStayInsideTheRecordersFolder) {
    const QString hostile = QString::fromStdString(scratch.path()) + "/hostile.tar";
    // Python's tarfile stores the names of these entries as they are given, including the leading
    // ".." and the absolute path.
    ASSERT_EQ(QProcess::execute("python3",
                                {"-c",
                                 "import io,sys,tarfile\n"
                                 "t=tarfile.open(sys.argv[1],'w')\n"
                                 "for name in ['../../escape.ini','/tmp/absolute.jpg','deep/Map3.jpg']:\n"
                                 "    i=tarfile.TarInfo(name); i.size=1; t.addfile(i,io.BytesIO(b'x'))\n"
                                 "l=tarfile.TarInfo('link.jpg'); l.type=tarfile.SYMTYPE; l.linkname='/etc/hostname'\n"
                                 "t.addfile(l); t.close()\n",
                                 hostile}),
              0);
    startRecorder({"--file", "/Download/Quor/emap=" + hostile.toStdString()});

    EXPECT_TRUE(emap->downloadEmap(recorder.dvrId));
    // Each entry keeps just the last part of its name: "../../escape.ini" becomes escape.ini and
    // "deep/Map3.jpg" becomes Map3.jpg, both directly in the recorder's folder.
    EXPECT_EQ(filesIn(dvrFolder()), QStringList({"Map3.jpg", "absolute.jpg", "escape.ini"}));
    EXPECT_FALSE(QFileInfo(dvrFolder() + "/link.jpg").isSymLink());
    EXPECT_TRUE(filesIn(emapFolder()).isEmpty());
    // Two levels above emapServer0 lies the data folder, which is where the first entry's name
    // would lead.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFolder.path()) + "/escape.ini"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dataFolder.dataFile("escape.ini"))));
    EXPECT_EQ(QDir(emapFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"emapServer0"});
}

TEST_F(EmapTransferTest, ASecondDownloadWhileOneWaitsAnswersFalseAtOnce) {
    startRecorder({"--file", emapSetOption()});
    // Tells a second call that never ran apart from one that answered false.
    std::optional<bool> second;
    // A timer of 0 fires when the event loop next runs, and that happens inside the first
    // download's wait. The second call is thus nested in the first, and it must return at once
    // without disturbing the transfer in progress.
    QTimer::singleShot(0, emap.get(), [&] { second = emap->downloadEmap(recorder.dvrId); });

    EXPECT_TRUE(emap->downloadEmap(recorder.dvrId));
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    expectDownloadedSet();
}

TEST_F(EmapTransferTest, ProgressAloneEndsTheWaitOnlyWithTheBudget) {
    // Without the relay the store does not hear that the file has arrived, so progress is the one
    // kind of event it gets.
    startRecorder({"--file", emapSetOption()}, false);
    emap->setDownloadWait(20ms, 400ms);
    int progress = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++progress;
        char text[] = "50";
        // Both ways of passing the text are tried: as the value beside another data pointer, and
        // as the data with a null value. The text is a writable array because the parameters are
        // plain void pointers.
        emap->onReceiveToolServiceNotify(recorder.dvrId, 4120009, emap.get(), text);
        emap->onReceiveToolServiceNotify(recorder.dvrId, 4120009, text, nullptr);
    });
    // A tick each 10 ms comes sooner than the 20 ms of the first wait value, so events keep
    // arriving, and still the download has to give up after its 400 ms.
    ticker.start(10);

    EXPECT_FALSE(emap->downloadEmap(recorder.dvrId));
    // Shows that the event loop really ran during the wait, since the ticks could not have come
    // otherwise.
    EXPECT_GT(progress, 0);
    EXPECT_FALSE(QFile::exists(emapFolder() + "/emap.tar"));
}

TEST_F(EmapTransferTest, AnUploadedSetComesBackWithTheNextDownload) {
    startRecorder();
    // What an earlier upload of another recorder left behind.
    QDir().mkpath(emapFolder() + "/emapServer1");
    ASSERT_TRUE(EmapSetOnDisk::writeFile(emapFolder() + "/emapServer1/Map5.jpg", "other recorder"));
    // Leaves an archive with Map5.jpg under the very name the upload uses. Had the upload added to
    // it instead of starting afresh, Map5.jpg would appear among the members listed below.
    ASSERT_TRUE(EmapArchive().packTarArchive(emapFolder() + "/emap.tar", emapFolder() + "/emapServer1"));
    QDir().mkpath(dvrFolder());
    for (const QString& name : kSetFiles) {
        ASSERT_TRUE(QFile::copy(set.folder() + "/" + name, dvrFolder() + "/" + name));
    }

    ASSERT_TRUE(emap->uploadEmap(recorder.dvrId));
    QProcess tar;
    tar.start("tar", {"tf", emapFolder() + "/emap.tar"});
    ASSERT_TRUE(tar.waitForFinished());
    QStringList members = QString::fromUtf8(tar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The order inside the archive is not fixed, so the names are sorted before they are compared.
    members.sort();
    EXPECT_EQ(members, QStringList({"Map0.jpg", "Map1.jpg", "emap.ini"}));
    // uploadEmap returns before the recorder has necessarily taken the set, so the emulator's list
    // is polled for up to 30 seconds.
    ASSERT_TRUE(testsupport::waitUntil([&] { return uploads().find(" EmapUpload ") != std::string::npos; }, 30s));

    // With the local folder gone, the files found after the download can have come just from the
    // recorder.
    ASSERT_TRUE(QDir(dvrFolder()).removeRecursively());
    EXPECT_TRUE(emap->downloadEmap(recorder.dvrId));
    expectDownloadedSet();
}

TEST_F(EmapTransferTest, ARecorderThatIsNotConnectedGetsNoUpload) {
    startRecorder();
    QDir().mkpath(emapFolder() + "/emapServer1");
    // Gives the absent recorder a store to send, so that the refusal is due to the connection and
    // not to an empty folder.
    ASSERT_TRUE(EmapSetOnDisk::writeFile(emapFolder() + "/emapServer1/emap.ini", "[EMAP_INFO]\nMapCount=0\n"));

    // Covers a stored recorder that cannot be reached, an unknown identifier and a null one. Each
    // is refused before an archive is packed.
    EXPECT_FALSE(emap->uploadEmap(absent.dvrId));
    EXPECT_FALSE(emap->uploadEmap(QUuid::createUuid()));
    EXPECT_FALSE(emap->uploadEmap(QUuid()));
    EXPECT_FALSE(QFile::exists(emapFolder() + "/emap.tar"));
}

TEST_F(EmapTransferTest, SavingWithoutUploadOnSaveSendsNothing) {
    startRecorder();
    EmapMapData local;
    local.Type = EmapItemData::kLocalMap;
    local.ID = 1;
    EmapMapData root;
    root.Type = EmapItemData::kRecorderMap;
    root.ID = 2;
    root.Level = 1;
    root.ServerID = 0;
    root.ServerUID = recorder.dvrId;
    // The recorder's root has to be in the tree for the save to concern a recorder at all; the
    // local map alone would touch just the main store.
    const QList<EmapMapNode> maps = {EmapMapNode{local, {EmapMapNode{root, {}}}}};
    QList<EmapDvrData> entries;
    QStringList mapIds;

    emap->uploadOnSave = false;
    emap->saveEmapSetting(&maps, &entries, &mapIds);
    EXPECT_FALSE(QFile::exists(dvrFolder() + "/emap.ini"));
    EXPECT_EQ(uploads(), "");

    // The same tree is saved again, so the flag is the one difference between the two results.
    emap->uploadOnSave = true;
    emap->saveEmapSetting(&maps, &entries, &mapIds);
    EXPECT_TRUE(QFile::exists(dvrFolder() + "/emap.ini"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return uploads().find(" EmapUpload ") != std::string::npos; }, 30s));
}

TEST_F(EmapTransferTest, AnAlarmResetPostsRequest51) {
    startRecorder();
    // The null identifier must send nothing. With the valid call after it, exactly one reset is
    // expected below.
    emap->resetDvrAlarm(QUuid());
    emap->resetDvrAlarm(recorder.dvrId);

    // The connection's own requests go there too: only Request 51 is the reset's.
    std::vector<std::string> resets;
    for (const std::string& body :
         testsupport::RecorderEmulatorProcess::postedBodies(recordPath("emap"), "/Quor/AlarmMessageService")) {
        if (body.find("<Request name=\"51\">") != std::string::npos) {
            resets.push_back(body);
        }
    }
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_NE(resets[0].find("<Item name=\"0\"/>"), std::string::npos) << resets[0];
}

TEST_F(EmapTransferTest, AnEmapFolderTooLongForThePathBufferSendsNothing) {
    startRecorder({"--file", emapSetOption()});
    // Two parts of 120 characters bring the path beyond 240 while each single name stays below the
    // usual limit of 255, so the folder itself can still be created.
    const std::string longFolder = scratch.path() + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    QDir().mkpath(QString::fromStdString(longFolder));
    // Set before the second store is constructed, and alive until the test ends, so that store
    // works in the long folder.
    testsupport::ScopedEnvironment environment({{"QUORPLD_DATA_DIR", longFolder}});
    IfEmap distant(nullptr, manager);

    EXPECT_FALSE(distant.downloadEmap(recorder.dvrId));
    EXPECT_FALSE(distant.uploadEmap(recorder.dvrId));
    EXPECT_EQ(uploads(), "");
    // The upload list says nothing about downloads, so the recorded requests are searched too: the
    // download has to be refused before anything is sent.
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("emap"))) {
        EXPECT_EQ(request.find("GET /Download/Quor/emap"), std::string::npos);
    }
}

} // namespace
