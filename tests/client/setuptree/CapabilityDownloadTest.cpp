// getCapabilityFilePath: the cache folders and names of every kind, downloads through the recorder's tool
// service only when the cache has no non-empty copy, and what a failed or refused download leaves behind.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "SetupTreeFixture.h"
#include "interface/setup/common/IfSetupTreeView.h"

namespace setuptreetest {

namespace {

// Request paths as the emulators record them. A file that serve() puts below "capability/server/"
// is asked for below this one.
constexpr const char* kServerArea = "/Download/Quor/capability/server/";
constexpr const char* kIpCameraArea = "/Download/Quor/capability/ipcam/";
constexpr const char* kSystemXml = "<Capability name=\"System\"><Session name=\"A\"/></Capability>\n";

struct Resolved {
    bool found = false;
    QString path;
};

// Builds a new tree for every question, so a file that is found again without a download was found
// on disk and not remembered by the tree object. The path is returned even on failure, since the
// tests check what is left in it.
Resolved resolve(const QUuid& recorder, int kind, const QString& first = QString(),
                 const QString& second = QString(), int channel = -1) {
    IfSetupTreeView tree(nullptr);
    Resolved resolved;
    resolved.found = tree.getCapabilityFilePath(recorder, kind, resolved.path, first, second, channel);
    return resolved;
}

// Every file and folder below the folder but the client's own log, one a line.
std::string contentsOf(const std::string& folder) {
    QStringList found;
    QDirIterator entries(QString::fromStdString(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        // The client may write its log between two listings, which would make them differ for no
        // reason that matters here.
        if (!entry.contains("/PldLog")) {
            found << entry;
        }
    }
    // The iterator promises no order, so the names are sorted to make two listings comparable as
    // strings. Only names are compared: a file whose content changed goes unnoticed.
    found.sort();
    return found.join('\n').toStdString();
}

class CapabilityDownloadTest : public SetupTreeFixture {
protected:
    void connectA(const RecorderTexts& texts = RecorderTexts(), std::vector<std::string> faults = {}) {
        emulator = startEmulator("a", std::move(faults));
        connect({&a}, {emulator->port()}, texts);
    }

    int downloadsOfA(const std::string& path) const { return downloadsOf("a", path); }

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder a;
};

// Three questions for the same file lead to two downloads: the first fills the cache, the second
// is answered from it, and the third finds the copy cut to zero bytes and fetches it again.
TEST_F(CapabilityDownloadTest, CachedFileIsUsedUntilItIsEmpty) {
    const std::string source = serve("capability/server/System.xml", kSystemXml);
    connectA();
    const std::string systemPath = std::string(kServerArea) + "System.xml";

    const Resolved first = resolve(a.dvrId, 1);
    ASSERT_TRUE(first.found);
    // The folder is named after the recorder's texts and firmware, in the order text2, text0,
    // model, firmware. Another firmware version thus gets a folder of its own and does not reuse
    // old files.
    const std::string cached = cachePath("T2_T0_M1_1.2.3/System.xml");
    EXPECT_EQ(first.path.toStdString(), cached);
    EXPECT_EQ(fileBytes(cached), fileBytes(source));
    // The partial file must be gone once the download is complete; only the finished name may
    // remain.
    EXPECT_FALSE(std::filesystem::exists(cached + ".part"));
    EXPECT_EQ(downloadsOfA(systemPath), 1);

    EXPECT_TRUE(resolve(a.dvrId, 1).found);
    EXPECT_EQ(downloadsOfA(systemPath), 1);

    std::filesystem::resize_file(cached, 0);
    EXPECT_TRUE(resolve(a.dvrId, 1).found);
    EXPECT_EQ(downloadsOfA(systemPath), 2);
    EXPECT_EQ(fileBytes(cached), fileBytes(source));
}

TEST_F(CapabilityDownloadTest, RecorderWithoutModelAsksNothing) {
    serve("capability/server/System.xml", kSystemXml);
    RecorderTexts texts;
    texts.model.clear();
    connectA(texts);

    // The model is part of the cache folder's name, so without it the question fails before any
    // request is sent. A failed question leaves "0" in the path.
    const Resolved resolved = resolve(a.dvrId, 1);
    EXPECT_FALSE(resolved.found);
    EXPECT_EQ(resolved.path, "0");
    EXPECT_NE(clientLog().find("Model is empty"), std::string::npos);
    EXPECT_EQ(downloadsOfA(std::string(kServerArea) + "System.xml"), 0);
}

TEST_F(CapabilityDownloadTest, KindsNameTheirFilesAndRequests) {
    // The two sides of the length limit: a name of 25 characters is still fetched, one of 26 is
    // refused.
    const std::string model25(25, 'm');
    const std::string model26(26, 'm');
    // The recorder keeps camera files in a folder for each protocol, while the cache is flat:
    // "P/M_ADV.xml" is stored as "P_M_ADV.xml". The protocol has to be in the stored name, or
    // equal model names of two protocols would collide.
    struct Case {
        int kind;
        QString first;
        QString second;
        std::string served;
        std::string stored;
    } cases[] = {
        {7, "P", "", "P/P_List.xml", "P_List.xml"},
        {8, "P", "M_ADV", "P/M_ADV.xml", "P_M_ADV.xml"},
        {8, "P", QString::fromStdString(model25), "P/" + model25 + ".xml", "P_" + model25 + ".xml"},
        {6, "", "", "IPCamera_List.xml", "IPCamera_List.xml"},
    };
    for (const Case& each : cases) {
        serve("capability/ipcam/" + each.served, "<Capability name=\"" + each.stored + "\"/>\n");
    }
    // The file with the long name does exist on the emulator, so the refusal further down cannot
    // be put down to a missing file.
    serve("capability/ipcam/P/" + model26 + ".xml", "<Capability/>\n");
    connectA();

    for (const Case& each : cases) {
        SCOPED_TRACE(each.stored);
        const Resolved resolved = resolve(a.dvrId, each.kind, each.first, each.second);
        ASSERT_TRUE(resolved.found);
        // Camera files go into a folder with "IP" after the first text and the version of the
        // camera module, 4.5.6, in place of the firmware's 1.2.3.
        const std::string stored = cachePath("T2IP_T0_M1_4.5.6/" + each.stored);
        EXPECT_EQ(resolved.path.toStdString(), stored);
        EXPECT_EQ(fileBytes(stored), fileBytes(served.file("capability/ipcam/" + each.served)));
        EXPECT_EQ(downloadsOfA(kIpCameraArea + each.served), 1);
    }

    const Resolved tooLong = resolve(a.dvrId, 8, "P", QString::fromStdString(model26));
    EXPECT_FALSE(tooLong.found);
    EXPECT_EQ(tooLong.path, "0");
    EXPECT_NE(clientLog().find("QUORSDK_MIN_STRING_LENGTH check failed"), std::string::npos);
    EXPECT_EQ(downloadsOfA(kIpCameraArea + ("P/" + model26 + ".xml")), 0);

    // Kind 7 needs a protocol and kind 8 also a model; kind 4 gives no file when asked without
    // names.
    EXPECT_FALSE(resolve(a.dvrId, 7).found);
    EXPECT_FALSE(resolve(a.dvrId, 8, "P").found);
    EXPECT_FALSE(resolve(a.dvrId, 4).found);
}

TEST_F(CapabilityDownloadTest, OnvifFileIsFetchedEveryTimeAndConverted) {
    serve("capability/onvif/3.ini",
          "[SETTING]\r\nBrand=Acme\r\nModel=Cam\r\n[Profile_Number]\r\nProfileNum=1\r\nProfile1=main\r\n");
    connectA();
    const std::string onvifPath = "/Download/Quor/capability/onvif/3.ini";

    for (int call = 1; call <= 2; ++call) {
        const Resolved resolved = resolve(a.dvrId, 9, QString(), QString(), 3);
        ASSERT_TRUE(resolved.found);
        EXPECT_EQ(resolved.path.toStdString(), cachePath("T2IP_T0_M1_4.5.6/ONVIF.xml"));
        EXPECT_EQ(fileBytes(cachePath("T2IP_T0_M1_4.5.6/ONVIF.ini")), fileBytes(served.file("capability/onvif/3.ini")));
        EXPECT_EQ(downloadsOfA(onvifPath), call);
        // Needs xmllint on the search path. QProcess::execute() returns -2 when the program cannot
        // be started, which fails the test just as malformed XML does.
        EXPECT_EQ(QProcess::execute("xmllint", {"--noout", resolved.path}), 0);
    }

    const Resolved noChannel = resolve(a.dvrId, 9, QString(), QString(), -1);
    EXPECT_FALSE(noChannel.found);
    EXPECT_NE(clientLog().find("ONVIF channel check failed"), std::string::npos);
    // Still the two downloads of the loop: a channel of -1 is refused before a request goes out.
    EXPECT_EQ(downloadsOfA(onvifPath), 2);
}

TEST_F(CapabilityDownloadTest, MissingFileLeavesNothing) {
    connectA();
    const Resolved resolved = resolve(a.dvrId, 3);
    EXPECT_FALSE(resolved.found);
    EXPECT_EQ(resolved.path, "0");
    // The recorder was really asked once, so the missing files below are the result of a failed
    // download and not of a question refused early.
    EXPECT_EQ(downloadsOfA(std::string(kServerArea) + "Alarm.xml"), 1);
    EXPECT_FALSE(std::filesystem::exists(cachePath("T2_T0_M1_1.2.3/Alarm.xml")));
    EXPECT_FALSE(std::filesystem::exists(cachePath("T2_T0_M1_1.2.3/Alarm.xml.part")));
}

TEST_F(CapabilityDownloadTest, UnsafeRecorderTextsAreRefused) {
    RecorderTexts texts;
    texts.model = "../../x";
    connectA(texts);
    // Listed after connecting, so that whatever connecting itself creates is in both listings and
    // only the question can make a difference.
    const std::string before = contentsOf(dataFolder.path());

    EXPECT_FALSE(resolve(a.dvrId, 1).found);
    EXPECT_EQ(contentsOf(dataFolder.path()), before);
    EXPECT_NE(clientLog().find("Unsafe capability path"), std::string::npos);
    EXPECT_EQ(downloadsOfA(std::string(kServerArea) + "System.xml"), 0);
}

TEST_F(CapabilityDownloadTest, UnsafeProtocolNameIsRefused) {
    connectA();
    const std::string before = contentsOf(dataFolder.path());
    // The protocol becomes part of a file name, hence one example each of a slash, the parent
    // folder, a leading dot, a backslash and a control character. None may create a file or
    // folder.
    for (const QString& protocol : {QString("a/b"), QString(".."), QString(".hidden"), QString("a\\b"),
                                    QString("a\nb")}) {
        SCOPED_TRACE(protocol.toStdString());
        const Resolved resolved = resolve(a.dvrId, 7, protocol);
        EXPECT_FALSE(resolved.found);
        EXPECT_EQ(resolved.path, "0");
    }
    EXPECT_EQ(contentsOf(dataFolder.path()), before);
}

// The real wait: about 30 s.
TEST_F(CapabilityDownloadTest, StalledTransferTimesOutAndLeavesNothing) {
    serve("capability/server/System.xml", kSystemXml);
    connectA(RecorderTexts(), {"--stall-after-head", std::string(kServerArea) + "System.xml"});

    const auto start = std::chrono::steady_clock::now();
    const Resolved resolved = resolve(a.dvrId, 1);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_FALSE(resolved.found);
    EXPECT_EQ(resolved.path, "0");
    // The lower bound shows that the wait ran to its time limit and did not end early with some
    // other error; the upper one leaves a little room for a slow machine.
    EXPECT_GE(waited, std::chrono::seconds(29));
    EXPECT_LE(waited, std::chrono::seconds(32));
    EXPECT_FALSE(std::filesystem::exists(cachePath("T2_T0_M1_1.2.3/System.xml")));
    EXPECT_FALSE(std::filesystem::exists(cachePath("T2_T0_M1_1.2.3/System.xml.part")));
    EXPECT_NE(clientLog().find("==download capability== Error: Time out"), std::string::npos);
}

// The answer is held back for 2000 ms and a completion event with a foreign session arrives after
// about 500 ms. If it ended the wait, the question would return far too early, so at least 1900 ms
// must pass.
TEST_F(CapabilityDownloadTest, EventOfAnotherSessionDoesNotEndTheWait) {
    serve("capability/server/System.xml", kSystemXml);
    connectA(RecorderTexts(), {"--delay", std::string(kServerArea) + "System.xml=2000"});

    const auto start = std::chrono::steady_clock::now();
    // The question blocks until the download ends, so it runs in a thread of its own and leaves
    // this one free to send the event.
    auto download = std::async(std::launch::async, [this] { return resolve(a.dvrId, 1); });
    // Gives the download time to get to its wait; an event sent before that would prove nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    emit manager->receivedNotifciation(a.dvrId, 10, KYVCODE_M_TOOL_DOWNLOAD_COMPLETE,
                                       reinterpret_cast<void*>(intptr_t{0x7fff0000}), nullptr);
    const Resolved resolved = download.get();

    EXPECT_TRUE(resolved.found);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_EQ(fileBytes(resolved.path.toStdString()), kSystemXml);
    // This message is expected in the log although the download itself succeeded.
    EXPECT_NE(clientLog().find("==download capability== KyvCode: 4120007 Error: Session is Closed"),
              std::string::npos);
}

// Recorder a answers after 2000 ms and b at once. The end of b's download must not be taken for
// the end of a's, which is still waiting at that time.
TEST_F(CapabilityDownloadTest, TwoDownloadsAtOnceKeepTheirOwnEnds) {
    serve("capability/server/System.xml", kSystemXml);
    serve("capability/server/Alarm.xml", "<Capability name=\"Alarm\"/>\n");
    emulator = startEmulator("a", {"--delay", std::string(kServerArea) + "System.xml=2000"});
    auto emulatorB = startEmulator("b");
    managertest::StoredRecorder b;
    RecorderTexts texts;
    // Both recorders get the same texts and so share one cache folder. The two questions are for
    // different kinds, which keeps their files apart there.
    connect({&a, &b}, {emulator->port(), emulatorB->port()}, texts);

    const auto start = std::chrono::steady_clock::now();
    auto fromA = std::async(std::launch::async, [this] { return resolve(a.dvrId, 1); });
    auto fromB = std::async(std::launch::async, [&b] { return resolve(b.dvrId, 3); });
    const Resolved alarm = fromB.get();
    const Resolved system = fromA.get();

    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    ASSERT_TRUE(system.found);
    ASSERT_TRUE(alarm.found);
    EXPECT_EQ(fileBytes(system.path.toStdString()), kSystemXml);
    EXPECT_EQ(fileBytes(alarm.path.toStdString()), fileBytes(served.file("capability/server/Alarm.xml")));
    // Each file was requested once, from the recorder it was asked of.
    EXPECT_EQ(downloadsOf("a", std::string(kServerArea) + "System.xml"), 1);
    EXPECT_EQ(downloadsOf("b", std::string(kServerArea) + "Alarm.xml"), 1);
}

} // namespace

} // namespace setuptreetest
