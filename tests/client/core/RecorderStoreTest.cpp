// The recorder store: conversion of an old store that Python's configparser writes, the files it reads and
// writes, list lines that name no recorder, and a write that cannot replace its file.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "LogFiles.h"
#include "ScopedDataFolder.h"
#include "core/DamagedDataFiles.h"
#include "core/PasswordCipher.h"
#include "core/RecorderStore.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::ScopedDataFolder;

// A UUID in braces with lower-case hex digits, and nothing else on the line.
const std::regex kListLine(R"(^\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\}$)");

// Binary mode keeps carriage returns and NUL bytes as they are. A file that cannot be opened gives
// an empty string, not an error.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the folders on the way and replaces a file that is already there. The stream is a
// temporary, so the file is closed before the function returns.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The nine permission bits, or 0 when stat fails, so a missing file also fails a comparison with
// 0600.
unsigned fileMode(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

std::string text(const QString& value) {
    return value.toStdString();
}

// The form with braces is both a line of the list file and the name of a recorder's file without
// ".ini".
std::string braced(const QUuid& dvrId) {
    return text(dvrId.toString(QUuid::WithBraces));
}

// Sections of key and value pairs, written as an INI file by Python's configparser.
bool writeWithConfigParser(const std::string& path, const QJsonObject& sections) {
    // With -c, Python puts "-c" itself in sys.argv[0], so the path is argument 1 and the JSON text
    // argument 2. The tests that call this need python3.
    constexpr char kScript[] = "import configparser, json, sys\n"
                               "c = configparser.ConfigParser()\n"
                               "c.read_dict(json.loads(sys.argv[2]))\n"
                               "with open(sys.argv[1], 'w', encoding='utf-8') as f:\n"
                               "    c.write(f)\n";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const QByteArray json = QJsonDocument(sections).toJson(QJsonDocument::Compact);
    return CapturedProgram::run({"python3", "-c", kScript, path, json.toStdString()}).has_value();
}

QJsonObject oldRecorder(const QString& name, const QString& ip, int port, const QString& password,
                        const QString& keyid) {
    QJsonObject recorder{{"servername", name},
                         {"ip", ip},
                         {"port", QString::number(port)},
                         {"username", "admin"},
                         {"password", encryptPassword(password)}};
    // An empty keyid leaves the key out altogether, which makes the recorder incomplete for the
    // conversion.
    if (!keyid.isEmpty()) {
        recorder.insert("keyid", keyid);
    }
    return recorder;
}

class RecorderStoreFiles : public ::testing::Test {
protected:
    // An empty name gives the store's folder itself.
    std::string nvr(const std::string& name) const { return data.dataFile("NVR/" + name); }
    std::string recorderFile(const QUuid& dvrId) const { return nvr(braced(dvrId) + ".ini"); }
    // The level is searched for with its bars, so the same word inside a message is not normally
    // counted.
    std::vector<std::string> logLines(const std::string& level) const {
        std::vector<std::string> found;
        for (const std::string& line : logfiles::readLines(data.dataFile("PldLog/PldLog_1.txt"))) {
            if (line.find("| " + level + " |") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    // A store folder holding the list file with these lines and no recorder file.
    void writeList(const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const std::string& line : lines) {
            bytes += line + "\n";
        }
        writeBytes(nvr("NVRLIST.ini"), bytes);
    }

    // The stores are built without a path, so they have to find their files in the data folder
    // that this member provides.
    ScopedDataFolder data;
};

TEST_F(RecorderStoreFiles, TheFirstLoadConvertsTheCompleteRecordersOfTheOldStore) {
    const std::string oldStore = data.dataFile("dvr_info.ini");
    // The old store names three recorders, but C has no keyid, so two are expected after the load.
    // The NVR folder does not exist yet, which is what starts the conversion.
    ASSERT_TRUE(writeWithConfigParser(
        oldStore, QJsonObject{{"DVR_INFO", QJsonObject{{"count", "3"}, {"dvr_list", "A,B,C"}}},
                              {"A", oldRecorder("Front door", "10.0.0.1", 80, "pwA", "11")},
                              {"B", oldRecorder("Back", "10.0.0.2", 8080, "pwB", "12")},
                              {"C", oldRecorder("No key", "10.0.0.3", 81, "pwC", "")}}));
    // Kept for the check that the conversion only reads the old store and leaves its bytes alone.
    const std::string before = readBytes(oldStore);

    const QList<DvrConnectionInfo> list = RecorderStore().readIni();

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].servername, QStringLiteral("Front door"));
    EXPECT_EQ(list[0].keyid, 11u);
    EXPECT_EQ(list[1].port, 8080);
    EXPECT_EQ(list[1].password, QStringLiteral("pwB"));
    const std::vector<std::string> listLines = logfiles::readLines(nvr("NVRLIST.ini"));
    ASSERT_EQ(listLines.size(), 2u);
    const struct {
        const char* name;
        const char* ip;
        const char* port;
        const char* password;
    } expected[] = {{"Front door", "10.0.0.1", "80", "pwA"}, {"Back", "10.0.0.2", "8080", "pwB"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::regex_match(listLines[i], kListLine)) << listLines[i];
        // The list file has the order of the returned list, and each line is also the name of that
        // recorder's file.
        EXPECT_EQ(listLines[i], braced(list[i].dvrId));
        const std::string file = nvr(listLines[i] + ".ini");
        const std::vector<std::string> lines = logfiles::readLines(file);
        // The section line and five keys. The keyid of the old store is in the returned entry but
        // has no line in the new file.
        ASSERT_EQ(lines.size(), 6u) << file;
        EXPECT_EQ(lines[0], "[DVR]");
        EXPECT_EQ(lines[1], std::string("ip=") + expected[i].ip);
        EXPECT_EQ(lines[2], std::string("port=") + expected[i].port);
        EXPECT_EQ(lines[3], "username=admin");
        // Stops the test if the key is not in front, because substr(9) below cuts off exactly the
        // 9 characters of "password=".
        ASSERT_EQ(lines[4].rfind("password=", 0), 0u);
        // Compared after decryption, so the test does not depend on what the stored text looks
        // like.
        EXPECT_EQ(decryptPassword(QString::fromStdString(lines[4].substr(9))), QString(expected[i].password));
        EXPECT_EQ(lines[5], std::string("servername=") + expected[i].name);
        EXPECT_EQ(readBytes(file).find('\r'), std::string::npos);
        // The file holds a password, so only its owner may read or write it.
        EXPECT_EQ(fileMode(file), 0600u);
    }
    EXPECT_EQ(readBytes(oldStore), before);

    // A second store must read the new files and not convert again. The same dvrId and a list that
    // still has two lines show this.
    const QList<DvrConnectionInfo> reloaded = RecorderStore().readIni();
    ASSERT_EQ(reloaded.size(), 2);
    EXPECT_EQ(reloaded[0].dvrId, list[0].dvrId);
    EXPECT_EQ(reloaded[1].password, QStringLiteral("pwB"));
    EXPECT_EQ(logfiles::readLines(nvr("NVRLIST.ini")).size(), 2u);
}

TEST_F(RecorderStoreFiles, AnExistingEmptyFolderGetsAnEmptyListAndNoConversion) {
    ASSERT_TRUE(
        writeWithConfigParser(data.dataFile("dvr_info.ini"),
                              QJsonObject{{"DVR_INFO", QJsonObject{{"count", "1"}, {"dvr_list", "A"}}},
                                          {"A", oldRecorder("A", "10.0.0.1", 80, "pw", "1")}}));
    // The old store is complete, but the NVR folder exists before the load. That alone must be
    // enough to prevent the conversion, even though the folder is empty.
    std::filesystem::create_directories(nvr(""));

    const QList<DvrConnectionInfo> list = RecorderStore().readIni();

    EXPECT_TRUE(list.isEmpty());
    ASSERT_TRUE(std::filesystem::exists(nvr("NVRLIST.ini")));
    EXPECT_EQ(std::filesystem::file_size(nvr("NVRLIST.ini")), 0u);
    // The list file is the only entry, so no recorder file was written and no temporary file was
    // left behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(nvr("")), std::filesystem::directory_iterator()),
        1);
}

TEST_F(RecorderStoreFiles, AMissingOldStoreConvertsNothing) {
    EXPECT_TRUE(RecorderStore().readIni().isEmpty());
    // The load creates the folder even when it has nothing to convert.
    EXPECT_TRUE(std::filesystem::is_directory(nvr("")));
}

// One recorder file read after a complete one, and what its entry holds.
struct RecorderFileCase {
    const char* name;
    // The whole text of the recorder file, or nullptr when no file is to be written.
    const char* file;
    const char* ip;
    int port;
    const char* username;
    const char* password;
    // Unsigned with 64 bits, so a negative id in the file shows up as a very large number.
    uint64_t keyid;
    const char* servername;
};

class RecorderFileReading : public RecorderStoreFiles,
                            public ::testing::WithParamInterface<RecorderFileCase> {};

TEST_P(RecorderFileReading, TakesOnlyWhatTheFileHolds) {
    // The complete recorder is read first and has a value for each key. If anything carried over
    // from one file to the next, it would show up in the tested entry.
    const QUuid complete = QUuid::createUuid();
    const QUuid tested = QUuid::createUuid();
    writeBytes(recorderFile(complete), "[DVR]\nip=9.9.9.9\nport=81\nusername=root\npassword=" +
                                           text(encryptPassword(QStringLiteral("theirs"))) +
                                           "\nid=7\nservername=Complete\n");
    // Without a file the recorder is still named in the list, and its entry must appear with empty
    // values.
    if (GetParam().file) {
        writeBytes(recorderFile(tested), GetParam().file);
    }
    writeList({braced(complete), braced(tested)});

    const QList<DvrConnectionInfo> list = RecorderStore().readIni();

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].password, QStringLiteral("theirs"));
    EXPECT_EQ(list[0].keyid, 7u);
    const DvrConnectionInfo& entry = list[1];
    EXPECT_EQ(entry.dvrId, tested);
    EXPECT_EQ(text(entry.ip), GetParam().ip);
    EXPECT_EQ(entry.port, GetParam().port);
    EXPECT_EQ(text(entry.username), GetParam().username);
    EXPECT_EQ(text(entry.password), GetParam().password);
    EXPECT_EQ(entry.keyid, GetParam().keyid);
    EXPECT_EQ(text(entry.servername), GetParam().servername);
    // This text is in none of the files, so the load itself sets it, for a recorder without a file
    // too.
    EXPECT_EQ(entry.deviceInfoText1, QStringLiteral("test"));
    EXPECT_FALSE(entry.connected || entry.connectCompleted);
}

// Keys count only at the start of a line, so "ip=" inside a server name does not replace the
// address. Spaces around the port and carriage returns are dropped: " 8080 " gives 8080. The id -2
// wraps to 2^64 - 2, which is 0xFFFFFFFFFFFFFFFE. A password that is not stored in encrypted form
// is read as empty. A last line without a line end still counts.
INSTANTIATE_TEST_SUITE_P(
    Files, RecorderFileReading,
    ::testing::Values(
        RecorderFileCase{"ServerNameHoldingAnAddress",
                         "[DVR]\nip=1.2.3.4\nport=80\nservername=Lobby ip=10.9.9.9\n", "1.2.3.4", 80, "", "",
                         0, "Lobby ip=10.9.9.9"},
        RecorderFileCase{"NoPasswordNoId", "[DVR]\nip=5.5.5.5\nport=82\nusername=guest\nservername=S\n",
                         "5.5.5.5", 82, "guest", "", 0, "S"},
        RecorderFileCase{"CarriageReturnLineEnds",
                         "[DVR]\r\nip=5.5.5.5\r\nport= 8080 \r\nusername=u\r\nservername=s\r\n", "5.5.5.5",
                         8080, "u", "", 0, "s"},
        RecorderFileCase{"NegativeId", "[DVR]\nid=-2\n", "", 0, "", "", 0xFFFFFFFFFFFFFFFEu, ""},
        RecorderFileCase{"PasswordInTheClear", "[DVR]\npassword=secret\n", "", 0, "", "", 0, ""},
        RecorderFileCase{"NoLastLineEnd", "[DVR]\nip=7.7.7.7", "7.7.7.7", 0, "", "", 0, ""},
        RecorderFileCase{"MissingFile", nullptr, "", 0, "", "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderStoreFiles, ListLinesThatAreNoBracedUuidAreSkippedAndLogged) {
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    writeBytes(recorderFile(first), "[DVR]\nip=1.1.1.1\n");
    writeBytes(recorderFile(second), "[DVR]\nip=2.2.2.2\n");
    writeBytes(data.path() + "/x.ini", "[DVR]\nip=6.6.6.6\n");
    writeBytes(data.dataFile("x.ini"), "[DVR]\nip=6.6.6.6\n");
    // Five of the seven lines are wrong: two paths, a plain word, the null UUID, and the second id
    // without its opening brace. The correct line at the end shows that reading goes on after
    // them.
    writeList({braced(first), "../../x", "../x", "not-a-uuid", "{00000000-0000-0000-0000-000000000000}",
               braced(second).substr(1), braced(second)});

    const QList<DvrConnectionInfo> list = RecorderStore().readIni();

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].ip, QStringLiteral("1.1.1.1"));
    EXPECT_EQ(list[1].ip, QStringLiteral("2.2.2.2"));
    // One warning for each line skipped.
    EXPECT_EQ(logLines("Warning").size(), 5u);
}

// An entry written and read back.
struct RoundTripCase {
    const char* name;
    QString servername;
    QString username;
    // The password has no separate read value, since it must come back exactly as it was given,
    // line breaks included.
    QString password;
    QString readServername;
    QString readUsername;
};

class RecorderFileRoundTrip : public RecorderStoreFiles,
                              public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RecorderFileRoundTrip, ReadsBackOneLinePerValue) {
    DvrConnectionInfo entry;
    entry.dvrId = QUuid::createUuid();
    entry.ip = QStringLiteral("1.2.3.4");
    entry.port = 8000;
    entry.servername = GetParam().servername;
    entry.username = GetParam().username;
    entry.password = GetParam().password;
    RecorderStore store;
    // No load has run in this test, so the folder that a load would create is made here.
    std::filesystem::create_directories(nvr(""));

    ASSERT_TRUE(store.writeDvrIni(entry));
    const DvrConnectionInfo read = store.readDvrIni(entry.dvrId);

    EXPECT_EQ(logfiles::readLines(recorderFile(entry.dvrId)).size(), 6u);
    EXPECT_EQ(fileMode(recorderFile(entry.dvrId)), 0600u);
    EXPECT_EQ(read.ip, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(read.port, 8000);
    EXPECT_EQ(read.servername, GetParam().readServername);
    EXPECT_EQ(read.username, GetParam().readUsername);
    // Unlike the names, the password loses no characters, yet the file keeps its six lines.
    EXPECT_EQ(read.password, GetParam().password);
}

QString longPassword() {
    QString password;
    for (int i = 0; i < 200; ++i) {
        // Steps through the 94 printable ASCII characters from '!' to '~'. 37 and 94 share no
        // factor, so all of them come up before one repeats: i = 0 gives '!', 1 gives 'F', 2 gives
        // 'k', and at 3 the sum wraps (111 % 94 = 17) and gives '2'. 200 characters cover the
        // range twice.
        password += QChar(u'!' + (i * 37) % 94);
    }
    return password;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RecorderFileRoundTrip,
    ::testing::Values(
        RoundTripCase{"LineBreakInServerName", QStringLiteral("A\r\nip=6.6.6.6"), QStringLiteral("admin"),
                      QStringLiteral("pw"), QStringLiteral("Aip=6.6.6.6"), QStringLiteral("admin")},
        RoundTripCase{"NulInUserName", QStringLiteral("N"), QString::fromUtf8("ad\0min", 6),
                      QStringLiteral("pw"), QStringLiteral("N"), QStringLiteral("admin")},
        RoundTripCase{"Accents", QStringLiteral("Caméra Süd"), QStringLiteral("Jürgen"),
                      QStringLiteral("pässwört"), QStringLiteral("Caméra Süd"), QStringLiteral("Jürgen")},
        RoundTripCase{"Cjk", QStringLiteral("倉庫"), QStringLiteral("管理者"), QStringLiteral("密码"),
                      QStringLiteral("倉庫"), QStringLiteral("管理者")},
        RoundTripCase{"LongPassword", QStringLiteral("L"), QStringLiteral("admin"), longPassword(),
                      QStringLiteral("L"), QStringLiteral("admin")},
        RoundTripCase{"LineBreakInPassword", QStringLiteral("P"), QStringLiteral("admin"),
                      QStringLiteral("a\r\nip=6.6.6.6"), QStringLiteral("P"), QStringLiteral("admin")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderStoreFiles, TheListKeepsOnlyEntriesNotBeingRemoved) {
    QList<DvrConnectionInfo> list(3);
    for (DvrConnectionInfo& entry : list) {
        entry.dvrId = QUuid::createUuid();
    }
    // The middle entry is the one being removed, so the check also shows that the others keep
    // their order.
    list[1].removeState = 1;
    RecorderStore store;
    std::filesystem::create_directories(nvr(""));

    ASSERT_TRUE(store.writeDvrList(list));

    EXPECT_EQ(logfiles::readLines(nvr("NVRLIST.ini")),
              (std::vector<std::string>{braced(list[0].dvrId), braced(list[2].dvrId)}));
}

TEST_F(RecorderStoreFiles, AppendingAddsOneLineAtTheEnd) {
    const QUuid first = QUuid::createUuid();
    const QUuid added = QUuid::createUuid();
    // The old list may end in a line feed, in a carriage return and line feed, or without a line
    // end. In the last case the new id must still get a line of its own and not be joined to the
    // first one.
    for (const std::string& end : {std::string("\n"), std::string("\r\n"), std::string()}) {
        // Writes the list anew in each round, so the lines of earlier rounds do not add up.
        writeBytes(nvr("NVRLIST.ini"), braced(first) + end);

        ASSERT_TRUE(RecorderStore().appendDvrList(added));

        EXPECT_EQ(logfiles::readLines(nvr("NVRLIST.ini")),
                  (std::vector<std::string>{braced(first), braced(added)}));
    }
}

TEST_F(RecorderStoreFiles, AFileThatCannotBeReplacedIsReportedAndTheStoreIsUntouched) {
    const QUuid kept = QUuid::createUuid();
    DvrConnectionInfo blocked;
    blocked.dvrId = QUuid::createUuid();
    writeBytes(recorderFile(kept), "[DVR]\nip=1.1.1.1\n");
    writeList({braced(kept), braced(blocked.dvrId)});
    // A folder at the recorder file's name makes the write fail, because a file cannot take the
    // place of a folder.
    std::filesystem::create_directories(recorderFile(blocked.dvrId));
    const std::string listBefore = readBytes(nvr("NVRLIST.ini"));
    RecorderStore store;

    EXPECT_FALSE(store.writeDvrIni(blocked));
    std::filesystem::create_directories(nvr("NVRLIST.ini.blocked"));
    // The real list is moved aside and a folder takes its name, so both ways of writing the list
    // fail. The list's bytes stay in NVRLIST.ini.kept, where they can be compared.
    std::filesystem::rename(nvr("NVRLIST.ini"), nvr("NVRLIST.ini.kept"));
    std::filesystem::rename(nvr("NVRLIST.ini.blocked"), nvr("NVRLIST.ini"));
    EXPECT_FALSE(store.writeDvrList({blocked}));
    EXPECT_FALSE(store.appendDvrList(kept));

    // One error for each of the three failed writes: the recorder file, the whole list and the
    // appended line.
    EXPECT_EQ(logLines("Error").size(), 3u);
    EXPECT_TRUE(std::filesystem::is_directory(recorderFile(blocked.dvrId)));
    EXPECT_EQ(readBytes(recorderFile(kept)), "[DVR]\nip=1.1.1.1\n");
    EXPECT_EQ(readBytes(nvr("NVRLIST.ini.kept")), listBefore);
    // The file of the kept recorder, the two blocking folders and NVRLIST.ini.kept make 4. A
    // temporary file left by a failed write would raise the count.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(nvr("")), std::filesystem::directory_iterator()),
        4);
}

// A list file damaged in one way: what the load keeps of it.
struct DamagedListCase {
    // Also used as the name of the test case, so it has to consist of letters and digits.
    const char* name;
    // The list's bytes, "<A>" standing for the first recorder's line.
    std::string bytes;
    // The list is a folder: it cannot be read.
    bool unreadable;
    // How many recorders the load must return, which is also the number of lines in the new list.
    size_t recordersKept;
};

class DamagedRecorderList : public RecorderStoreFiles, public ::testing::WithParamInterface<DamagedListCase> {};

TEST_P(DamagedRecorderList, IsKeptAsideWholeAndReportedOnceAndTheNewListHoldsWhatItStillNames) {
    const QUuid first = QUuid::createUuid();
    writeBytes(recorderFile(first), "[DVR]\nip=1.1.1.1\n");
    std::string bytes = GetParam().bytes;
    // The recorder's id is made at run time, so the table can only mark its place. Cases without
    // the mark keep their bytes unchanged.
    if (const size_t at = bytes.find("<A>"); at != std::string::npos) {
        bytes.replace(at, 3, braced(first));
    }
    if (GetParam().unreadable) {
        // Opening a folder as the list fails. The file inside it shows later that the folder was
        // moved with its contents.
        std::filesystem::create_directories(nvr("NVRLIST.ini"));
        writeBytes(nvr("NVRLIST.ini/inside"), bytes);
    } else {
        writeBytes(nvr("NVRLIST.ini"), bytes);
    }
    // An earlier damaged list keeps its name.
    writeBytes(nvr("NVRLIST.ini.damaged"), "earlier");
    // Takes away notices from earlier tests, so that the single one expected below comes from this
    // load.
    DamagedDataFiles::takeNotices();

    const QList<DvrConnectionInfo> list = RecorderStore().readIni();

    ASSERT_EQ(static_cast<size_t>(list.size()), GetParam().recordersKept);
    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1) << text(notices.join(QStringLiteral("|")));
    EXPECT_TRUE(notices[0].contains(QString::fromStdString(nvr("NVRLIST.ini"))));
    // The name ending in ".damaged" is taken by the earlier file, so this one gets ".damaged.1"
    // and the notice must say so.
    EXPECT_TRUE(notices[0].contains(QString::fromStdString(nvr("NVRLIST.ini.damaged.1"))));
    EXPECT_EQ(readBytes(nvr("NVRLIST.ini.damaged")), "earlier");
    if (GetParam().unreadable) {
        EXPECT_EQ(readBytes(nvr("NVRLIST.ini.damaged.1/inside")), bytes);
    } else {
        EXPECT_EQ(readBytes(nvr("NVRLIST.ini.damaged.1")), bytes);
    }
    const std::vector<std::string> kept = logfiles::readLines(nvr("NVRLIST.ini"));
    EXPECT_EQ(kept.size(), GetParam().recordersKept);
    // The damage is logged once as an error, however many lines of the list are unusable.
    EXPECT_EQ(logLines("Error").size(), 1u);
    // The next start finds the new list sound: nothing more is moved aside.
    EXPECT_EQ(RecorderStore().readIni().size(), list.size());
    // Only the text ".damaged" is ruled out, not every notice. When no recorder was kept, the new
    // list is empty beside a recorder file, and the load may report that.
    EXPECT_FALSE(DamagedDataFiles::takeNotices().join(QString()).contains(QStringLiteral(".damaged")));
    EXPECT_FALSE(std::filesystem::exists(nvr("NVRLIST.ini.damaged.2")));
}

// The random bytes include a NUL, so their length of 10 is given. In the second case the one good
// line is kept although stray bytes follow it. In the last case the id lies in a file inside the
// folder, where the load does not look, so no recorder is kept.
INSTANTIATE_TEST_SUITE_P(
    Lists, DamagedRecorderList,
    ::testing::Values(DamagedListCase{"RandomBytes", std::string("\x8f\x01\xff\0\x7fQ\x02\xe4\n\x90", 10), false, 0},
                      DamagedListCase{"ARecorderAmongStrayLines", "<A>\n\x01\x02garbage\n", false, 1},
                      DamagedListCase{"Unreadable", "<A>\n", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderStoreFiles, AnEmptyListBesideRecorderFilesIsReportedAndLeftAsItIs) {
    writeBytes(recorderFile(QUuid::createUuid()), "[DVR]\nip=1.1.1.1\n");
    writeBytes(recorderFile(QUuid::createUuid()), "[DVR]\nip=2.2.2.2\n");
    // An empty list is valid by itself. Only the two recorder files beside it, which no line
    // names, give a reason for the notice.
    writeBytes(nvr("NVRLIST.ini"), "");
    DamagedDataFiles::takeNotices();

    EXPECT_TRUE(RecorderStore().readIni().isEmpty());

    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1);
    // The number in the notice is the count of recorder files found in the folder.
    EXPECT_TRUE(notices[0].contains(QStringLiteral("recorder files (2)"))) << text(notices[0]);
    EXPECT_TRUE(std::filesystem::exists(nvr("NVRLIST.ini")));
    // The list itself is not treated as damaged, so it keeps its name and no copy is set aside.
    EXPECT_FALSE(std::filesystem::exists(nvr("NVRLIST.ini.damaged")));
}

} // namespace
