// The view page store: its file as another INI reader sees it, the way back, and the page moves and
// bounds.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "CapturedProgram.h"
#include "ScopedDataFolder.h"
#include "core/DamagedDataFiles.h"
#include "interface/preview_playback/common/IfViewPageSettingManager.h"

namespace {

constexpr uint32_t kPages = 4;
// Nodes run from 0 to 35, so a saved page ends with the section NODE35.
constexpr uint32_t kNodes = 36;

// The INI file as Python's configparser reads it: {section: {key: text}}, case kept; empty when it fails.
QJsonObject readWithConfigParser(const std::string& path) {
    // Interpolation is off so that a percent sign stays plain text, and optionxform keeps the key
    // case that configparser would otherwise lower. A duplicate section or key makes it raise an
    // error, and then no JSON is printed.
    const char* script =
        "import configparser, json, sys\n"
        "p = configparser.ConfigParser(interpolation=None)\n"
        "p.optionxform = str\n"
        "p.read(sys.argv[1])\n"
        "print(json.dumps({s: dict(p[s]) for s in p.sections()}))\n";
    const auto output = testsupport::CapturedProgram::run({"python3", "-c", script, path});
    if (!output) {
        return {};
    }
    // Output that is not JSON parses to an empty object, so a failed read shows up in the tests as
    // missing values.
    return QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(output->data()),
                                              static_cast<qsizetype>(output->size())))
        .object();
}

// cameraEnable and streamCount get values other than 0 although the file does not hold them, so a
// load can show that they come back as 0.
ViewPortChannelInfo cameraNode(const QUuid& recorder, int recorderIndex, int camera) {
    ViewPortChannelInfo node;
    node.NVR_ID = recorderIndex;
    node.NVR_CH_ID = camera;
    node.nvrUuid = recorder;
    node.connetOrDisplayMode = 1;
    node.streamMode = 1;
    node.qualityMode = 2;
    node.cameraEnable = 1;
    node.streamCount = 2;
    return node;
}

class ViewPageStore : public ::testing::Test {
protected:
    // Pages 0 and 2 active with titles and a camera on node 5 of page 0; page 1 inactive.
    void fill() {
        store.setPageTitle(0, QStringLiteral("Lobby"));
        store.setPageDivisionMode(0, 7);
        store.setPageSingleMode(0, true, 5);
        store.setPageStartChannel(0, 4);
        store.setPageAudioChannel(0, 5);
        // Nodes 0 to 4 keep their start values; the count of 6 is what brings index 5 into the
        // call.
        ViewPortChannelInfo nodes[6];
        nodes[5] = cameraNode(recorder, 2, 11);
        // A fatal failure here leaves only fill, not the test that called it.
        ASSERT_EQ(store.setPageNodes(0, 6, nodes), 1);
        store.setPageActive(2, true);
        store.setPageTitle(2, QStringLiteral("Yard"));
        store.setCurrentPage(2);
    }

    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // store and outlives it.
    testsupport::ScopedDataFolder dataFolder;
    IfViewPageSettingManager store{kPages, kNodes};
    const QUuid recorder = QUuid::createUuid();
};

TEST_F(ViewPageStore, SavesThePagesUpToTheFirstInactiveOneUnderTheKeysOtherReadersExpect) {
    fill();
    ASSERT_EQ(store.savePages(0), 1);

    const QJsonObject file = readWithConfigParser(dataFolder.dataFile("page_info.ini"));
    const QJsonObject info = file.value("PAGE_INFO").toObject();
    EXPECT_EQ(info.value("viewports").toString(), "36");
    // The count stops at the inactive page 1, giving 1 although page 2 is active too; currentPage
    // is still written as 2, a page the file does not contain.
    EXPECT_EQ(info.value("activePages").toString(), "1");
    EXPECT_EQ(info.value("currentPage").toString(), "2");
    const QJsonObject page = file.value("PAGE0").toObject();
    // The keys are stored with this spelling, pageTittle as well as connetOrDisplayMode, so a
    // reader has to ask for exactly these.
    EXPECT_EQ(page.value("pageTittle").toString(), "Lobby");
    EXPECT_EQ(page.value("isActive").toString(), "true");
    EXPECT_EQ(page.value("isSingleMode").toString(), "true");
    EXPECT_EQ(page.value("divisionMode").toString(), "7");
    EXPECT_EQ(page.value("startChannel").toString(), "4");
    EXPECT_EQ(page.value("singleChannel").toString(), "5");
    // fill set the audio channel to 5, but it is not saved; the loading test therefore expects -1
    // for it.
    EXPECT_FALSE(page.contains("audioChannel"));
    const QJsonObject node = file.value("PAGE0_NODE5").toObject();
    EXPECT_EQ(node.value("NVR_ID").toString(), "2");
    EXPECT_EQ(node.value("nvrUuid").toString(), recorder.toString(QUuid::WithBraces));
    EXPECT_EQ(node.value("NVR_CH_ID").toString(), "11");
    EXPECT_EQ(node.value("connetOrDisplayMode").toString(), "1");
    EXPECT_EQ(node.value("streamMode").toString(), "1");
    EXPECT_EQ(node.value("qualityMode").toString(), "2");
    // The exact count catches a further field slipping into the file, such as cameraEnable or
    // streamCount.
    EXPECT_EQ(node.size(), 6);
    EXPECT_TRUE(file.contains("PAGE0_NODE35"));
    EXPECT_FALSE(file.contains("PAGE0_NODE36"));
    // The prefixes also cover node sections such as PAGE1_NODE0, while PAGE_INFO matches neither
    // because an underscore follows PAGE.
    for (const QString& key : file.keys()) {
        EXPECT_FALSE(key.startsWith("PAGE1") || key.startsWith("PAGE2")) << key.toStdString();
    }

    // The number picks the file: 0 stands for page_info.ini without a digit, 2 for page_info2.ini.
    ASSERT_EQ(store.savePages(2), 1);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dataFolder.dataFile("page_info2.ini"))));
}

TEST_F(ViewPageStore, LoadGivesBackTheSavedPagesAndTheStoredNodeFieldsOnly) {
    fill();
    ASSERT_EQ(store.savePages(1), 1);

    // A second store is used so that the values checked below come from the file and not from what
    // fill left in the first one.
    IfViewPageSettingManager loaded(kPages, kNodes);
    ASSERT_EQ(loaded.loadPages(1), 1);

    EXPECT_EQ(loaded.getCurrentPage(), 2);
    ViewPageInfo page;
    ASSERT_TRUE(loaded.getPageInfo(0, &page));
    EXPECT_TRUE(page.isActive);
    EXPECT_TRUE(page.isSingleMode);
    EXPECT_EQ(page.divisionMode, 7);
    EXPECT_EQ(page.startChannel, 4);
    EXPECT_EQ(page.singleChannel, 5);
    EXPECT_EQ(page.audioChannel, -1);
    EXPECT_EQ(page.title, QStringLiteral("Lobby"));
    const ViewPortChannelInfo& node = page.nodes[5];
    EXPECT_EQ(node.NVR_ID, 2);
    EXPECT_EQ(node.NVR_CH_ID, 11);
    EXPECT_EQ(node.nvrUuid, recorder);
    EXPECT_EQ(node.connetOrDisplayMode, 1);
    EXPECT_EQ(node.streamMode, 1);
    EXPECT_EQ(node.qualityMode, 2);
    // Rebuilt from the camera tree, not kept.
    EXPECT_EQ(node.cameraEnable, 0);
    EXPECT_EQ(node.streamCount, 0);
    EXPECT_EQ(page.nodes[0].NVR_CH_ID, -1);
    EXPECT_TRUE(page.nodes[0].nvrUuid.isNull());
    // Page 2 followed an inactive page and was not written.
    ASSERT_TRUE(loaded.getPageInfo(2, &page));
    EXPECT_FALSE(page.isActive);
    EXPECT_TRUE(page.title.isEmpty());
}

TEST_F(ViewPageStore, AFileWithoutPageInfoLeavesTheStoreAsConstructed) {
    // Opening a QFile for writing creates the file but not its folder, so the folder is made
    // first.
    QDir().mkpath(QString::fromStdString(dataFolder.path() + "/QuorPld"));
    {
        QFile file(QString::fromStdString(dataFolder.dataFile("page_info.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The section holds a title, but without PAGE_INFO there is no page count, and the title
        // must not be taken over.
        file.write("[PAGE0]\npageTittle=Stray\n");
    }
    // The load still reports 1, so the return value does not tell whether pages were found.
    ASSERT_EQ(store.loadPages(0), 1);

    EXPECT_EQ(store.getCurrentPage(), 0);
    ViewPageInfo page;
    ASSERT_TRUE(store.getPageInfo(0, &page));
    // A newly constructed store has page 0 active, with division mode 3 and -1 for the channels
    // that are not set.
    EXPECT_TRUE(page.isActive);
    EXPECT_TRUE(page.title.isEmpty());
    EXPECT_EQ(page.divisionMode, 3);
    EXPECT_EQ(page.singleChannel, -1);
    EXPECT_EQ(page.nodes[0].NVR_ID, -1);
}

TEST_F(ViewPageStore, MorePagesInTheFileThanTheStoreHasLoadOnlyTheStoresPages) {
    QDir().mkpath(QString::fromStdString(dataFolder.path() + "/QuorPld"));
    {
        QFile file(QString::fromStdString(dataFolder.dataFile("page_info.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file claims nine pages and the store has four, so PAGE4 to PAGE8 have to be passed
        // over.
        QByteArray text = "[PAGE_INFO]\nactivePages=9\n";
        for (int page = 0; page < 9; ++page) {
            // One arg call replaces both places: page 2 becomes section PAGE2 with the title P2.
            text += QStringLiteral("[PAGE%1]\nisActive=true\npageTittle=P%1\n").arg(page).toUtf8();
        }
        file.write(text);
    }
    ASSERT_EQ(store.loadPages(0), 1);

    for (uint32_t page = 0; page < kPages; ++page) {
        ViewPageInfo info;
        ASSERT_TRUE(store.getPageInfo(page, &info));
        EXPECT_TRUE(info.isActive) << page;
        EXPECT_EQ(info.title, QStringLiteral("P%1").arg(page));
    }
    ViewPageInfo beyond;
    EXPECT_FALSE(store.getPageInfo(kPages, &beyond));
}

TEST_F(ViewPageStore, ASaveThatCannotWriteTheFileReportsFailure) {
    // A folder is created under the file's own name, which stops the write whatever rights the
    // test runs with.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dataFolder.dataFile("page_info.ini"))));
    EXPECT_EQ(store.savePages(0), 0);
}

TEST_F(ViewPageStore, MovingAPageEitherWayPutsTheLaterPageAtTheEarlierPosition) {
    // Both orders of the same two positions are tried, each on a new store, because they must give
    // the same result.
    for (const auto& [a, b] : {std::pair<uint32_t, uint32_t>{1, 3}, {3, 1}}) {
        IfViewPageSettingManager pages(kPages, kNodes);
        for (uint32_t page = 0; page < kPages; ++page) {
            pages.setPageTitle(page, QString::number(page));
            pages.setPageStartChannel(page, static_cast<int>(page));
        }
        ASSERT_TRUE(pages.movePage(a, b));
        // From 0, 1, 2, 3 either call takes page 3 out and puts it in at position 1, which pushes
        // pages 1 and 2 back by one. The start channels carry the same numbers, to show that the
        // whole record moves and not just the title.
        const QStringList expected{"0", "3", "1", "2"};
        for (uint32_t page = 0; page < kPages; ++page) {
            ViewPageInfo info;
            ASSERT_TRUE(pages.getPageInfo(page, &info));
            EXPECT_EQ(info.title, expected[static_cast<int>(page)]) << a << "," << b;
            EXPECT_EQ(info.startChannel, expected[static_cast<int>(page)].toInt());
        }
        ViewPageInfo moved;
        pages.getPageInfo(1, &moved);
        // setPageActive was not called in this test, yet the page that lands on position 1 must be
        // active.
        EXPECT_TRUE(moved.isActive);
    }
    // A move onto itself and a position past the last page, 3, are both refused.
    EXPECT_FALSE(store.movePage(2, 2));
    EXPECT_FALSE(store.movePage(0, kPages));
}

TEST_F(ViewPageStore, NodesBeyondThePageOrAPageBeyondTheStoreChangeNothing) {
    // The array really has 37 records, so the call with one node too many passes valid memory and
    // only the page's own bound is tested.
    ViewPortChannelInfo nodes[kNodes + 1];
    for (ViewPortChannelInfo& node : nodes) {
        node = cameraNode(recorder, 0, 3);
    }
    // Too many nodes refuse the whole call instead of storing the first 36; the loop below finds
    // every node still at -1.
    EXPECT_EQ(store.setPageNodes(0, kNodes + 1, nodes), 0);
    EXPECT_EQ(store.setPageNodes(kPages, 1, nodes), 0);
    ViewPageInfo page;
    ASSERT_TRUE(store.getPageInfo(0, &page));
    for (uint32_t node = 0; node < kNodes; ++node) {
        EXPECT_EQ(page.nodes[node].NVR_CH_ID, -1) << node;
    }
    EXPECT_EQ(store.setPageNodes(0, kNodes, nodes), 1);
    // page was fetched before this write and shows it all the same: its nodes refer to the store's
    // own records, not to a snapshot.
    EXPECT_EQ(page.nodes[kNodes - 1].NVR_CH_ID, 3);
}

TEST_F(ViewPageStore, PageRecordsCopyInAndOutAndResetToTheirStartValues) {
    fill();
    ViewPageInfo page;
    ASSERT_TRUE(store.getPageInfo(0, &page));
    ASSERT_TRUE(store.setPageInfo(3, page));
    ViewPageInfo copy;
    ASSERT_TRUE(store.getPageInfo(3, &copy));
    EXPECT_EQ(copy.title, QStringLiteral("Lobby"));
    EXPECT_EQ(copy.audioChannel, 5);
    // Page 3 received the node contents but keeps its own array; sharing page 0's would make the
    // reset below wipe both.
    EXPECT_NE(copy.nodes, page.nodes);
    EXPECT_EQ(copy.nodes[5].NVR_CH_ID, 11);

    EXPECT_EQ(store.resetPage(0), 1);
    EXPECT_EQ(store.resetPage(kPages), 0);
    ASSERT_TRUE(store.getPageInfo(0, &page));
    // Resetting page 0 alone leaves it inactive, whereas resetAllPages further down makes it
    // active again, as in a new store.
    EXPECT_FALSE(page.isActive);
    EXPECT_EQ(page.divisionMode, 3);
    EXPECT_EQ(page.nodes[5].NVR_CH_ID, -1);
    // copy belongs to page 3, so the reset of page 0 must not reach it.
    EXPECT_EQ(copy.nodes[5].NVR_CH_ID, 11);

    EXPECT_TRUE(store.resetAllPages());
    ASSERT_TRUE(store.getPageInfo(0, &page));
    EXPECT_TRUE(page.isActive);
    EXPECT_EQ(store.getCurrentPage(), 0);
    ASSERT_TRUE(store.getPageInfo(3, &copy));
    EXPECT_TRUE(copy.title.isEmpty());
}

QByteArray fileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Making the parent folder also serves the case with a folder in the file's place: writing to
// path/inside turns path itself into a folder. The function returns void because ASSERT_TRUE needs
// that.
void writeFileBytes(const std::string& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST_F(ViewPageStore, EachSaveKeepsTheFileItReplacesAsBak) {
    fill();
    ASSERT_EQ(store.savePages(0), 1);
    const std::string path = dataFolder.dataFile("page_info.ini");
    const QByteArray first = fileBytes(path);
    // The first save has nothing to replace, so no .bak may appear yet.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".bak")));

    store.setPageTitle(0, QStringLiteral("Changed"));
    ASSERT_EQ(store.savePages(0), 1);

    // The .bak must equal the earlier file byte for byte, not just hold the same pages.
    EXPECT_EQ(fileBytes(path + ".bak"), first);
    EXPECT_NE(fileBytes(path), first);
}

// A damaged file: how it is made from a good one.
struct DamagedPagesCase {
    const char* name;
    // Takes the bytes of a correctly saved file and returns those to be put in its place.
    QByteArray (*damage)(const QByteArray& good);
    // When true, the bytes go into a file named inside, below a folder that has the page file's
    // name.
    bool folder;
};

// WithParamInterface adds only the parameter; the test base already comes with ViewPageStore, and
// TestWithParam would bring in a second one.
class DamagedPageFile : public ViewPageStore, public ::testing::WithParamInterface<DamagedPagesCase> {};

TEST_P(DamagedPageFile, IsKeptAsideAndTheStoreStaysAsConstructedUntilItIsRepaired) {
    fill();
    ASSERT_EQ(store.savePages(0), 1);
    const std::string path = dataFolder.dataFile("page_info.ini");
    const QByteArray good = fileBytes(path);
    const QByteArray damaged = GetParam().damage(good);
    // The good file has to go first, or no folder could be made under its name.
    QFile::remove(QString::fromStdString(path));
    if (GetParam().folder) {
        writeFileBytes(path + "/inside", damaged);
    } else {
        writeFileBytes(path, damaged);
    }
    // Taking the notices empties the list, so the single notice counted below stems from this load
    // and not from an earlier test.
    DamagedDataFiles::takeNotices();

    IfViewPageSettingManager loaded(kPages, kNodes);
    // Damage is not reported through the result, which is 1 here as well; the notice is what tells
    // of it.
    ASSERT_EQ(loaded.loadPages(0), 1);

    ViewPageInfo page;
    ASSERT_TRUE(loaded.getPageInfo(0, &page));
    EXPECT_TRUE(page.title.isEmpty());
    EXPECT_EQ(page.nodes[5].NVR_CH_ID, -1);
    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QString::fromStdString(path + ".damaged"))) << notices[0].toStdString();
    // The damaged content is renamed, not rewritten, so its bytes must match; a folder is moved
    // with the file inside it.
    EXPECT_EQ(fileBytes(GetParam().folder ? path + ".damaged/inside" : path + ".damaged"), damaged);
    // The old name has to be free again, because the repaired file is written there next.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));

    // Repaired by hand: the pages come back as they were.
    writeFileBytes(path, good);
    IfViewPageSettingManager repaired(kPages, kNodes);
    ASSERT_EQ(repaired.loadPages(0), 1);
    ASSERT_TRUE(repaired.getPageInfo(0, &page));
    EXPECT_EQ(page.title, QStringLiteral("Lobby"));
    EXPECT_EQ(page.nodes[5].nvrUuid, recorder);
    // A good file raises no notice, even with the .damaged one still lying beside it.
    EXPECT_TRUE(DamagedDataFiles::takeNotices().isEmpty());
}

// RandomBytes states its length of 9 because the bytes include a zero, where a plain C string
// would end. CutShort keeps the first half, 500 bytes of 1001. Unreadable leaves the bytes good
// and relies on the folder alone. The last function makes each case's name part of its test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPageFile,
    ::testing::Values(
        DamagedPagesCase{"RandomBytes", [](const QByteArray&) { return QByteArray("\x8f\x01[\xff\0=\x7f\n\x90", 9); },
                         false},
        DamagedPagesCase{"CutShort", [](const QByteArray& good) { return good.left(good.size() / 2); }, false},
        DamagedPagesCase{"Empty", [](const QByteArray&) { return QByteArray(); }, false},
        DamagedPagesCase{"Unreadable", [](const QByteArray& good) { return good; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewPageStore, CamerasAndPortsOutOfRangeAreDroppedOnReadAndNeverWritten) {
    QByteArray text = "[PAGE_INFO]\nactivePages=1\n[PAGE0]\nisActive=true\ndivisionMode=99\nstartChannel=99\n"
                      "isSingleMode=true\nsingleChannel=-7\n";
    // 36, -2 and 99999 lie outside the range and 35 is the highest camera kept. -1 means no camera
    // and is a valid stored value, so node 4 keeps its recorder while nodes 0 to 2 lose theirs.
    const int cameras[] = {36, -2, 99999, 35, -1};
    for (int node = 0; node < 5; ++node) {
        text += QStringLiteral("[PAGE0_NODE%1]\nNVR_ID=0\nnvrUuid=%2\nNVR_CH_ID=%3\nconnetOrDisplayMode=1\n")
                    .arg(node)
                    .arg(recorder.toString(QUuid::WithBraces))
                    .arg(cameras[node])
                    .toUtf8();
    }
    writeFileBytes(dataFolder.dataFile("page_info.ini"), text);

    ASSERT_EQ(store.loadPages(0), 1);

    ViewPageInfo page;
    ASSERT_TRUE(store.getPageInfo(0, &page));
    // Each value out of range falls back to its start value: division mode 99 to 3, start channel
    // 99 to 0, single channel -7 to -1.
    EXPECT_EQ(page.divisionMode, 3);
    EXPECT_EQ(page.startChannel, 0);
    EXPECT_EQ(page.singleChannel, -1);
    // The file says true, but single mode cannot stand without a valid single channel and is
    // switched off.
    EXPECT_FALSE(page.isSingleMode);
    for (int node = 0; node < 3; ++node) {
        EXPECT_EQ(page.nodes[node].NVR_CH_ID, -1) << node;
        EXPECT_TRUE(page.nodes[node].nvrUuid.isNull()) << node;
    }
    EXPECT_EQ(page.nodes[3].NVR_CH_ID, 35);
    EXPECT_EQ(page.nodes[3].nvrUuid, recorder);
    EXPECT_EQ(page.nodes[4].nvrUuid, recorder);

    // Set in memory, kept out of the file all the same.
    ViewPortChannelInfo nodes[1] = {cameraNode(recorder, 0, 40)};
    // The setter accepts camera 40, so the range is applied on saving. A count of 1 replaces node
    // 0 only, which is why node 3 still writes 35 below.
    ASSERT_EQ(store.setPageNodes(0, 1, nodes), 1);
    store.setPageStartChannel(0, 36);
    ASSERT_EQ(store.savePages(0), 1);
    const QJsonObject file = readWithConfigParser(dataFolder.dataFile("page_info.ini"));
    EXPECT_EQ(file.value("PAGE0_NODE0").toObject().value("NVR_CH_ID").toString(), "-1");
    EXPECT_EQ(file.value("PAGE0_NODE3").toObject().value("NVR_CH_ID").toString(), "35");
    // Start channel 36 is just past the limit and is written as 0, the same value a load would
    // fall back to.
    EXPECT_EQ(file.value("PAGE0").toObject().value("startChannel").toString(), "0");
}

} // namespace
