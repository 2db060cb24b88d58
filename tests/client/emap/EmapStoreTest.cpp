/*
 * Writes trees of EmapMapNode through IfEmap::saveEmapSetting, then looks at the resulting ini
 * files with a separate QSettings and reads them back through loadEmapSetting, readDvrList or
 * readDvrMapSetting. The small builders derive their values from the numbers they are given, so an
 * expectation can be worked out from the call. Main maps go to one store, and the sub-maps below a
 * recorder's root go to a store in that recorder's own folder, which the reader joins to the tree
 * again. The later suites write odd or damaged stores directly and check what the readers accept
 * and what is moved aside.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "ScopedDataFolder.h"
#include "interface/emap/EmapStoreCheck.h"
#include "interface/emap/EmapStoreText.h"
#include "interface/emap/IfEmap.h"

namespace {

// One fixed identifier shared by recorder maps and icons, so that an expected icon record can be
// put together from its text form.
const QUuid kRecorder = QUuid::fromString(QStringLiteral("{6d1a2b3c-0000-4000-8000-00000000beef}"));

// Name and Path follow from the id: 4 gives "map 4" and "plan4.png". The defaults for serverId and
// recorder suit local maps; a recorder map has to pass both. Level is taken as given and is not
// derived from where the node later sits in a tree.
EmapMapData map(int type, int id, int level, int serverId = -1, const QUuid& recorder = QUuid()) {
    EmapMapData data;
    data.Type = type;
    data.ID = id;
    data.Level = level;
    data.ServerID = serverId;
    data.ServerUID = recorder;
    data.Name = QStringLiteral("map %1").arg(id);
    data.Path = QStringLiteral("plan%1.png").arg(id);
    return data;
}

// Each icon belongs to kRecorder, whatever serverId says, so tests vary the number without
// changing the identifier.
EmapItemData icon(int type, int id, int serverId, int subId, int x, int y) {
    EmapItemData data;
    data.Type = type;
    data.ID = id;
    data.ServerID = serverId;
    data.ServerUID = kRecorder;
    data.SubID = subId;
    // Icon records in the store have no field for a name. This text would show up in the read-back
    // test if one were kept.
    data.Name = QStringLiteral("not stored");
    data.X = x;
    data.Y = y;
    return data;
}

// ID and ServerID equal the number while the shown name counts from one: number 0 is "DVR 1". Each
// call draws a new ServerUID, so a test has to keep the entry it saved in order to compare it
// later.
EmapDvrData dvrEntry(int number) {
    EmapDvrData entry;
    entry.Type = EmapItemData::kRecorder;
    entry.ID = number;
    entry.ServerID = number;
    entry.ServerUID = QUuid::createUuid();
    entry.Name = QStringLiteral("DVR %1").arg(number + 1);
    entry.ParentMap = QStringLiteral("MAP1");
    return entry;
}

// A local top-level map 1 holding local map 4, and on map 4 an IP-camera relay icon.
EmapMapNode localTree() {
    EmapMapNode child{map(EmapItemData::kLocalMap, 4, 1), {}};
    child.map.Icons.append(icon(EmapItemData::kIpCameraRelay, 2, 0, 1, 10, 20));
    return EmapMapNode{map(EmapItemData::kLocalMap, 1, 0), {child}};
}

// A local top-level map 1 holding the root of recorder 0, with recorder sub-maps 7 (Level 1 in the tree) and
// 7's own sub-map 9 (Level 2).
EmapMapNode treeWithRecorderRoot() {
    // Levels count from the local map at 0: the recorder root has 1, map 7 has 2 and map 9 has 3.
    // The tests on saving and reading depend on these values, because map 7 is stored with another
    // Level than the one it carries here.
    EmapMapNode deeper{map(EmapItemData::kRecorderMap, 9, 3, 0, kRecorder), {}};
    EmapMapNode subMap{map(EmapItemData::kRecorderMap, 7, 2, 0, kRecorder), {deeper}};
    // Camera 5 sits on map 7, which is what puts the key Camera/Index5 with the value 7 into the
    // recorder's store.
    subMap.map.Icons.append(icon(EmapItemData::kCamera, 5, 0, 0, 100, 200));
    EmapMapNode root{map(EmapItemData::kRecorderMap, 3, 1, 0, kRecorder), {subMap}};
    return EmapMapNode{map(EmapItemData::kLocalMap, 1, 0), {root}};
}

// Each test gets a new fixture object, and with it a data folder and a store of its own, so no
// test sees the ini files of another.
class EmapStoreTest : public ::testing::Test {
protected:
    // QSettings cannot be copied; returning it like this works because the object is built
    // directly in the caller's variable.
    QSettings mainStore() const { return QSettings(emap.getEmapIniPath(), QSettings::IniFormat); }
    QSettings recorderStore(int number) const {
        return QSettings(emap.getEmapPath() + QStringLiteral("/emapServer%1/emap.ini").arg(number),
                         QSettings::IniFormat);
    }
    // Saves the maps with empty recorder lists, which are dropped afterwards. Tests that look at
    // DVR entries call saveEmapSetting themselves.
    void save(const QList<EmapMapNode>& maps) {
        QList<EmapDvrData> entries;
        QStringList mapIds;
        emap.saveEmapSetting(&maps, &entries, &mapIds);
    }

    // Declared before emap, so it is constructed first and destroyed last: the folder is there for
    // as long as the store that works in it.
    testsupport::ScopedDataFolder dataFolder;
    // Neither constructor argument is given, so these tests cover files on disk without a
    // connection manager.
    IfEmap emap{nullptr, nullptr};
};

TEST_F(EmapStoreTest, LocalMapsAndIconsAreWrittenUnderTheirGroups) {
    save({localTree()});

    const QSettings store = mainStore();
    EXPECT_EQ(emap.getEmapPath(), QString::fromStdString(dataFolder.dataFile("emap")));
    EXPECT_EQ(store.value("EMAP_INFO/MapCount").toInt(), 1);
    // A list ends each group name with a comma, the last one too. A sub-map's group is its
    // parent's group, a dot and its own ID, so map 4 on map 1 becomes MAP1.4.
    EXPECT_EQ(store.value("EMAP_INFO/MapList").toString(), "MAP1,");
    EXPECT_EQ(store.value("MAP1/MapList").toString(), "MAP1.4,");
    EXPECT_EQ(store.value("MAP1/Level").toInt(), 0);
    EXPECT_EQ(store.value("MAP1.4/Level").toInt(), 1);
    EXPECT_EQ(store.value("MAP1.4/ID").toInt(), 4);
    EXPECT_EQ(store.value("MAP1.4/Path").toString(), "plan4.png");
    EXPECT_EQ(store.value("MAP1.4/IconCount").toInt(), 1);
    // The fields run Type, ID, ServerID, SubID, X, Y and the recorder's identifier, parted by
    // colons. The icon built with 2, 0, 1, 10, 20 therefore reads 2:0:1:10:20 after its type 8,
    // and a comma closes the record.
    EXPECT_EQ(store.value("MAP1.4/IconList").toString(), "8:2:0:1:10:20:" + kRecorder.toString() + ",");
    EXPECT_EQ(store.value("MAP1.4/MapList").toString(), "");
    // The index leads from a device back to its map: the key is made of ID 2 and SubID 1, and the
    // value is the ID of the map holding the icon.
    EXPECT_EQ(store.value("IPCAMIO/IndexRelay2_1").toInt(), 4);
    EXPECT_TRUE(emap.hasEmapSetting());
}

TEST_F(EmapStoreTest, ReadingGivesBackTheWrittenTreeWithNamelessIcons) {
    QList<EmapDvrData> entries = {dvrEntry(0), dvrEntry(1)};
    // Runs parallel to entries: the map ID at a position belongs to the entry at the same
    // position, and reading has to keep that order.
    QStringList mapIds = {QStringLiteral("MAP1.3"), QString()};
    const QList<EmapMapNode> maps = {localTree(), EmapMapNode{map(EmapItemData::kLocalMap, 2, 0), {}}};
    emap.saveEmapSetting(&maps, &entries, &mapIds);

    QList<EmapMapNode> read;
    QList<EmapDvrData> readEntries;
    QStringList readMapIds;
    ASSERT_TRUE(emap.loadEmapSetting(&read, &readEntries, &readMapIds));
    // Sizes are asserted before the lists are indexed, so a short result ends the test instead of
    // reading past the end of a list.
    ASSERT_EQ(read.size(), 2);
    ASSERT_EQ(read[0].children.size(), 1);
    const EmapMapData& child = read[0].children[0].map;
    EXPECT_EQ(child.ID, 4);
    EXPECT_EQ(child.Level, 1);
    EXPECT_EQ(child.Name, "map 4");
    ASSERT_EQ(child.Icons.size(), 1);
    EXPECT_EQ(child.Icons[0].Type, EmapItemData::kIpCameraRelay);
    EXPECT_EQ(child.Icons[0].ServerUID, kRecorder);
    EXPECT_EQ(child.Icons[0].X, 10);
    EXPECT_EQ(child.Icons[0].Y, 20);
    EXPECT_TRUE(child.Icons[0].Name.isEmpty());
    EXPECT_EQ(read[1].map.ID, 2);
    ASSERT_EQ(readEntries.size(), 2);
    EXPECT_EQ(readEntries[1].ServerUID, entries[1].ServerUID);
    EXPECT_EQ(readEntries[0].ParentMap, "MAP1");
    EXPECT_EQ(readMapIds, mapIds);
}

TEST_F(EmapStoreTest, AShrinkingRecorderListRemovesTheEntriesAboveItsCount) {
    // Groups are numbered from 0, so four entries fill DVR0 to DVR3. Saving two afterwards has to
    // keep DVR0 and DVR1 and remove the other two groups, or old recorders would linger in the
    // file.
    QList<EmapDvrData> entries = {dvrEntry(0), dvrEntry(1), dvrEntry(2), dvrEntry(3)};
    QStringList mapIds = {"a", "b", "c", "d"};
    // A null tree is accepted here, and the recorder entries are stored all the same.
    emap.saveEmapSetting(nullptr, &entries, &mapIds);
    entries = entries.mid(0, 2);
    mapIds = mapIds.mid(0, 2);
    emap.saveEmapSetting(nullptr, &entries, &mapIds);

    const QSettings store = mainStore();
    EXPECT_EQ(store.value("EMAP_INFO/DVRCount").toInt(), 2);
    EXPECT_EQ(store.value("DVR1/ServerMapID").toString(), "b");
    EXPECT_EQ(store.value("DVR1/ServerUID").toString(), entries[1].ServerUID.toString());
    EXPECT_FALSE(store.contains("DVR2/ID"));
    EXPECT_FALSE(store.contains("DVR3/ServerUID"));
}

TEST_F(EmapStoreTest, EntriesWithoutARecorderAreNotReadBack) {
    QList<EmapDvrData> entries = {dvrEntry(0), dvrEntry(1)};
    // A null identifier marks the entry as one without a recorder.
    entries[0].ServerUID = QUuid();
    QStringList mapIds = {"gone", "kept"};
    emap.saveEmapSetting(nullptr, &entries, &mapIds);

    QList<EmapDvrData> read;
    QStringList readMapIds;
    // The result counts the entries that were kept. Both lists are filtered in step: "gone" leaves
    // together with entry 0, so "kept" still belongs to the entry with ID 1.
    EXPECT_EQ(emap.readDvrList(&read, &readMapIds, nullptr), 1);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].ID, 1);
    EXPECT_EQ(readMapIds, QStringList{"kept"});
}

TEST_F(EmapStoreTest, ATreeWithoutMapsKeepsTheOldMapListAndHasNoSetting) {
    save({localTree()});
    // Saving no maps sets the count to 0 and leaves the list from the first save in place. Whether
    // there is a setting therefore follows the count, and a leftover list must not bring the old
    // maps back.
    save({});

    const QSettings store = mainStore();
    EXPECT_EQ(store.value("EMAP_INFO/MapCount").toInt(), 0);
    EXPECT_EQ(store.value("EMAP_INFO/MapList").toString(), "MAP1,");
    EXPECT_FALSE(emap.hasEmapSetting());
    QList<EmapMapNode> read;
    QList<EmapDvrData> entries;
    QStringList mapIds;
    EXPECT_FALSE(emap.loadEmapSetting(&read, &entries, &mapIds));
    EXPECT_TRUE(read.isEmpty());
}

TEST_F(EmapStoreTest, NoStoreHasNoSetting) {
    EXPECT_FALSE(emap.hasEmapSetting());
    // The second half covers a file that exists but holds nothing. The folder has to be made
    // first, because QFile::open creates no missing folders.
    QDir().mkpath(emap.getEmapPath());
    QFile empty(emap.getEmapIniPath());
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(emap.hasEmapSetting());
}

TEST_F(EmapStoreTest, ARecorderRootKeepsItsSubMapsInTheRecordersStore) {
    save({treeWithRecorderRoot()});

    const QSettings store = mainStore();
    EXPECT_EQ(store.value("MAP1/MapList").toString(), "MAP1.3,");
    // The main store ends at the recorder's root: the root is listed under map 1, but its own list
    // stays empty and its sub-maps go to emapServer0/emap.ini.
    EXPECT_EQ(store.value("MAP1.3/MapList").toString(), "");
    EXPECT_FALSE(store.contains("MAP7/ID"));
    const QSettings recorder = recorderStore(0);
    EXPECT_EQ(recorder.value("EMAP_INFO/MapCount").toInt(), 1);
    EXPECT_EQ(recorder.value("EMAP_INFO/MapList").toString(), "MAP7,");
    // Map 7 is a top map in the recorder's store, so its Level 2 is written as 0. Map 9 below it
    // keeps the 3 it was given.
    EXPECT_EQ(recorder.value("MAP7/Level").toInt(), 0);
    EXPECT_EQ(recorder.value("MAP7/MapList").toString(), "MAP7.9,");
    EXPECT_EQ(recorder.value("MAP7.9/Level").toInt(), 3);
    EXPECT_EQ(recorder.value("Camera/Index5").toInt(), 7);

    QList<EmapMapNode> read;
    QList<EmapDvrData> entries;
    QStringList mapIds;
    ASSERT_TRUE(emap.loadEmapSetting(&read, &entries, &mapIds));
    ASSERT_EQ(read.size(), 1);
    ASSERT_EQ(read[0].children.size(), 1);
    const EmapMapNode& root = read[0].children[0];
    EXPECT_EQ(root.map.Level, 1);
    ASSERT_EQ(root.children.size(), 1);
    // Reading puts the levels back into the whole tree: map 7, stored with 0, lies under a root of
    // Level 1 and so comes back as 2.
    EXPECT_EQ(root.children[0].map.Level, 2);
    EXPECT_EQ(root.children[0].map.ServerID, 0);
    ASSERT_EQ(root.children[0].children.size(), 1);
    EXPECT_EQ(root.children[0].children[0].map.Level, 3);
}

TEST_F(EmapStoreTest, WithoutUploadOnSaveNoRecorderStoreIsWritten) {
    // Switching this off affects more than the sending: the recorder's store is not even written
    // to disk, while the main store still is.
    emap.uploadOnSave = false;
    save({treeWithRecorderRoot()});

    EXPECT_TRUE(QFile::exists(emap.getEmapIniPath()));
    EXPECT_FALSE(QFile::exists(emap.getEmapPath() + "/emapServer0/emap.ini"));
}

TEST_F(EmapStoreTest, ARewrittenRecorderStoreForgetsDevicesThatLeftItsMaps) {
    save({treeWithRecorderRoot()});
    EmapMapNode tree = treeWithRecorderRoot();
    // The path leads from local map 1 over the recorder root to map 7. Without its icons, camera 5
    // is on no map, so its index key from the first save has to go.
    tree.children[0].children[0].map.Icons.clear();
    save({tree});

    EXPECT_FALSE(recorderStore(0).contains("Camera/Index5"));
    EmapItemData camera = icon(EmapItemData::kCamera, 5, 0, 0, 0, 0);
    const auto store = emap.openDvrStore(0);
    // A device that the store has no index for is answered with an empty string.
    EXPECT_EQ(IfEmap::deviceMapIndex(camera, store.get()), "");
}

TEST_F(EmapStoreTest, ADefaultRecorderStoreIsCopiedFromTheWorkingFolder) {
    // The current folder belongs to the whole process, so it is remembered here and put back once
    // the default store has been read.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dataFolder.path())));
    {
        // The relative name resolves in the folder just made current. The block ends before the
        // read because QSettings writes pending changes in its destructor at the latest.
        QSettings defaults(QStringLiteral("emap.ini"), QSettings::IniFormat);
        defaults.setValue("EMAP_INFO/MapCount", 0);
    }
    EmapMapNode root{map(EmapItemData::kRecorderMap, 3, 1, 2, kRecorder), {}};
    // The default holds MapCount 0, so the answer is false although the copy was made. The map's
    // ServerID 2 decides that it lands in emapServer2.
    EXPECT_FALSE(emap.readDvrMapSetting(&root, true));
    QDir::setCurrent(previous);
    EXPECT_TRUE(QFile::exists(emap.getEmapPath() + "/emapServer2/emap.ini"));
    EXPECT_TRUE(root.children.isEmpty());
}

TEST(EmapMapPicture, PicturesStayInsideTheEmapFolder) {
    testsupport::ScopedDataFolder dataFolder;
    const IfEmap emap(nullptr, nullptr);
    const QString folder = emap.getEmapPath();
    EmapMapData local = map(EmapItemData::kLocalMap, 2, 0);
    EXPECT_EQ(emap.getMapImagePath(local, EmapItemData::kLocalMap), folder + "/plan2.png");
    // The type passed as second argument, not the map's own, chooses the place. Under a recorder
    // map the name is built from numbers: ServerID 1, ID 6 and the lower-cased suffix of
    // "Floor.PNG" give emapServer1/Map6.png. Under a local map the stored name is used unchanged.
    EmapMapData subMap = map(EmapItemData::kRecorderMap, 6, 2, 1, kRecorder);
    subMap.Path = QStringLiteral("Floor.PNG");
    EXPECT_EQ(emap.getMapImagePath(subMap, EmapItemData::kRecorderMap), folder + "/emapServer1/Map6.png");
    EXPECT_EQ(emap.getMapImagePath(subMap, EmapItemData::kLocalMap), folder + "/Floor.PNG");
}

// A store as a recorder could hand it over: what it names must not lead out of the e-map folder, and odd
// records must neither crash the reader nor invent icons.
struct UntrustedStore {
    const char* name;
    // Written after the basic keys, so a key such as MAP1/Path replaces the ordinary value.
    QList<QPair<QString, QVariant>> keys;
    int icons;
    const char* picture; // of the first sub-map of recorder 0, relative to the e-map folder
};

// The parameter comes in through WithParamInterface, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in a second one.
class EmapUntrustedStoreTest : public EmapStoreTest, public ::testing::WithParamInterface<UntrustedStore> {};

TEST_P(EmapUntrustedStoreTest, IsReadWithinBoundsAndNamesPicturesInsideTheFolder) {
    QDir().mkpath(emap.getEmapPath() + "/emapServer0");
    {
        // Starts from one ordinary map with a jpg picture and no icons, so each case needs to
        // state just what is odd about it. The block closes the store before it is read.
        QSettings store = recorderStore(0);
        store.setValue("EMAP_INFO/MapCount", 1);
        store.setValue("EMAP_INFO/MapList", "MAP1,");
        store.setValue("MAP1/ID", 1);
        store.setValue("MAP1/Type", 0);
        store.setValue("MAP1/Path", "plan.jpg");
        for (const auto& [key, value] : GetParam().keys) {
            store.setValue(key, value);
        }
    }
    EmapMapNode root{map(EmapItemData::kRecorderMap, 3, 1, 0, kRecorder), {}};
    // Odd records do not make the whole store unreadable: the sub-map is expected in each case,
    // with fewer icons or another picture name where needed.
    ASSERT_TRUE(emap.readDvrMapSetting(&root, false));
    ASSERT_EQ(root.children.size(), 1);
    const EmapMapData& subMap = root.children[0].map;
    EXPECT_EQ(subMap.Icons.size(), GetParam().icons);
    const QString picture = emap.getMapImagePath(subMap, root.map.Type);
    EXPECT_EQ(picture, emap.getEmapPath() + "/" + GetParam().picture);
    // cleanPath resolves ".." and doubled slashes, so an unchanged result shows that the path
    // holds neither.
    EXPECT_EQ(QDir::cleanPath(picture), picture);
    const QString local = emap.getMapImagePath(subMap, EmapItemData::kLocalMap);
    EXPECT_TRUE(local.startsWith(emap.getEmapPath() + "/"));
    // What follows the folder and its slash has to be a single file name.
    EXPECT_FALSE(local.mid(emap.getEmapPath().size() + 1).contains('/'));
}

// A count is an upper limit: 5 with two records held gives 2 icons, and -3 gives none. A record
// with two fields, "3:5", is skipped, while one with its full seven fields counts even if they are
// no numbers. Suffixes with a slash or a hyphen fall back to jpg. The map that lists itself has to
// be read without going round for ever. The names become test names, which must not contain
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Stores, EmapUntrustedStoreTest,
    ::testing::Values(
        UntrustedStore{"MoreIconsCountedThanHeld",
                       {{"MAP1/IconCount", 5}, {"MAP1/IconList", "3:1:0:0:5:6:,3:2:0:0:7:8:,"}},
                       2,
                       "emapServer0/Map1.jpg"},
        UntrustedStore{"ShortRecord", {{"MAP1/IconCount", 2}, {"MAP1/IconList", "3:5,3:6:0:0:1:2,"}}, 1,
                       "emapServer0/Map1.jpg"},
        UntrustedStore{"FieldsThatAreNoNumbers", {{"MAP1/IconCount", 1}, {"MAP1/IconList", "x:y:z:w:v:u:{junk},"}},
                       1, "emapServer0/Map1.jpg"},
        UntrustedStore{"PathLeavingTheFolder", {{"MAP1/Path", "../../x.jpg"}}, 0, "emapServer0/Map1.jpg"},
        UntrustedStore{"SuffixWithASlash", {{"MAP1/Path", "x.j/pg"}}, 0, "emapServer0/Map1.jpg"},
        UntrustedStore{"SuffixOfOtherSigns", {{"MAP1/Path", "x.p-g"}}, 0, "emapServer0/Map1.jpg"},
        UntrustedStore{"GroupListingItself", {{"MAP1/MapList", "MAP1,MAP1,"}}, 0, "emapServer0/Map1.jpg"},
        UntrustedStore{"NegativeIconCount", {{"MAP1/IconCount", -3}, {"MAP1/IconList", "3:1:0:0:5:6:,"}}, 0,
                       "emapServer0/Map1.jpg"}),
    [](const ::testing::TestParamInfo<UntrustedStore>& info) { return std::string(info.param.name); });

TEST(EmapStoreText, LocalPicturesFallBackToTheWorldMap) {
    EmapMapData data;
    // The empty name, names with a slash or backslash, and ".." cannot name a file directly in the
    // folder, so each yields the default picture. A plain name such as "plan.jpeg" passes
    // unchanged.
    for (const char* path : {"", "../x.jpg", "a/b.jpg", "a\\b.jpg", ".."}) {
        data.Path = QString::fromLatin1(path);
        EXPECT_EQ(EmapStoreText::mapPictureName(data), "world-map.jpg") << path;
    }
    data.Path = QStringLiteral("plan.jpeg");
    EXPECT_EQ(EmapStoreText::mapPictureName(data), "plan.jpeg");
}

TEST(EmapItemData, AVariantOfAnotherTypeReadsAsADefaultRecord) {
    EmapItemData item;
    item.Type = 4;
    item.Name = QStringLiteral("cam");
    EXPECT_EQ(EmapItemData::fromVariant(QVariant::fromValue(item)).Name, "cam");
    EXPECT_EQ(EmapItemData::fromVariant(QVariant(QStringLiteral("cam"))).Name, "");
    // The item carries Type 4, so the 0 shows that a default map record came back and that the
    // item's value was not taken over.
    EXPECT_EQ(EmapMapData::fromVariant(QVariant::fromValue(item)).Type, 0);
    // Pins the names under which Qt's meta-type system knows the two records.
    EXPECT_STREQ(QMetaType::fromType<EmapItemData>().name(), "EmapItemData");
    EXPECT_STREQ(QMetaType::fromType<EmapMapData>().name(), "EmapMapData");
}

// The writer's own stores never count as damaged: not the main store, not a recorder's, not one holding a
// map group that left its list.
TEST_F(EmapStoreTest, StoresTheWriterWroteAreSound) {
    QList<EmapDvrData> entries = {dvrEntry(0), dvrEntry(1)};
    QStringList mapIds = {QStringLiteral("MAP1.3"), QString()};
    const QList<EmapMapNode> maps = {treeWithRecorderRoot(), localTree()};
    emap.saveEmapSetting(&maps, &entries, &mapIds);
    // The second save leaves out localTree, so group MAP1.4 is no longer listed anywhere. Such a
    // remainder must pass the check, or an ordinary save could get a good store moved away.
    const QList<EmapMapNode> fewer = {treeWithRecorderRoot()};
    emap.saveEmapSetting(&fewer, &entries, &mapIds);

    EXPECT_EQ(EmapStoreCheck::fault(emap.getEmapIniPath()), QString());
    EXPECT_EQ(EmapStoreCheck::fault(emap.getEmapPath() + QStringLiteral("/emapServer0/emap.ini")), QString());
    EXPECT_FALSE(emap.keepDamagedStoreAside());
    EXPECT_TRUE(QFile::exists(emap.getEmapIniPath()));
}

// Main stores that a damaged disk or a cut-short write leaves: each is moved aside as it was before the store
// reads or writes anything, and the next save starts a new one beside it.
struct DamagedEmapCase {
    const char* name;
    // A byte array with its own length, because one case contains a zero byte that would end a
    // plain C string.
    QByteArray bytes;
};

// GoogleTest finds this function through the type's namespace and prints the case name where it
// would otherwise dump the bytes.
void PrintTo(const DamagedEmapCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

class DamagedEmapStore : public EmapStoreTest, public ::testing::WithParamInterface<DamagedEmapCase> {};

TEST_P(DamagedEmapStore, IsSetAsideBeforeItIsWrittenOver) {
    QDir().mkpath(emap.getEmapPath());
    QFile file(emap.getEmapIniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    // Closing flushes the bytes, so that the check sees the whole file.
    file.close();

    // fault answers with a text when the store is damaged and with an empty string when it is
    // sound.
    EXPECT_NE(EmapStoreCheck::fault(emap.getEmapIniPath()), QString());
    EXPECT_TRUE(emap.keepDamagedStoreAside());
    // Once the damaged file is moved there is no main store left, so there is no setting until the
    // save below writes a new one.
    EXPECT_FALSE(emap.hasEmapSetting());
    save({localTree()});

    QFile kept(emap.getEmapIniPath() + QStringLiteral(".damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file kept aside has to match byte for byte, so nothing may have opened it for writing
    // before it was moved.
    EXPECT_EQ(kept.readAll(), GetParam().bytes);
    EXPECT_TRUE(emap.hasEmapSetting());
    EXPECT_EQ(EmapStoreCheck::fault(emap.getEmapIniPath()), QString());
}

// Several cases parse well as ini files and fail on their contents: MapList names MAP2 without
// such a group, MAP1 lists a missing MAP1.4, or DVRCount is 3 while DVR0 alone follows. The random
// bytes need their length of 12 spelled out, since the text would otherwise end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedEmapStore,
    ::testing::Values(
        DamagedEmapCase{"RandomBytes", QByteArray("\x8f\x01[\xff\0=\x7fQ\x02\n\x90\xe4", 12)},
        DamagedEmapCase{"BrokenSectionHead", "[EMAP_INFO]\nMapCount=1\nMapList=\"MAP1,\"\n[MAP1\nID=1\n"},
        DamagedEmapCase{"CutShortBeforeItsMaps",
                        "[EMAP_INFO]\nDVRCount=0\nMapCount=2\nMapList=\"MAP1,MAP2,\"\n"
                        "[MAP1]\nID=1\nMapList=\n"},
        DamagedEmapCase{"ASubMapListedButMissing",
                        "[EMAP_INFO]\nMapCount=1\nMapList=\"MAP1,\"\n[MAP1]\nID=1\nMapList=\"MAP1.4,\"\n"},
        DamagedEmapCase{"CutShortBeforeItsRecorderEntries",
                        "[EMAP_INFO]\nDVRCount=3\nMapCount=0\n[DVR0]\nID=0\n"},
        DamagedEmapCase{"ACountThatIsNoNumber", "[EMAP_INFO]\nMapCount=many\nMapList=\n"},
        DamagedEmapCase{"NoEmapKeys", "[General]\nsomething=else\n"}),
    [](const ::testing::TestParamInfo<DamagedEmapCase>& info) { return std::string(info.param.name); });

TEST_F(EmapStoreTest, ADamagedRecorderStoreIsSetAsideWhenItIsRead) {
    QDir().mkpath(emap.getEmapPath() + QStringLiteral("/emapServer0"));
    const QString storePath = emap.getEmapPath() + QStringLiteral("/emapServer0/emap.ini");
    QFile file(storePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lists MAP7 without a group of that name, which makes the store count as cut short.
    file.write("[EMAP_INFO]\nMapCount=1\nMapList=\"MAP7,\"\n");
    file.close();

    EmapMapNode root{map(EmapItemData::kRecorderMap, 3, 1, 0, kRecorder), {}};
    // Reading a recorder's store includes the check and the move, without a separate call to
    // keepDamagedStoreAside. The caller gets false and an untouched root.
    EXPECT_FALSE(emap.readDvrMapSetting(&root, false));
    EXPECT_TRUE(root.children.isEmpty());
    EXPECT_TRUE(QFile::exists(storePath + QStringLiteral(".damaged")));
    EXPECT_FALSE(QFile::exists(storePath));
}

} // namespace
