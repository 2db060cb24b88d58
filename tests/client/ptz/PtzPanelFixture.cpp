/*
 * Runs a recorder emulator process, logs a session in to it and offers a camera tree to the code
 * under test through the UiGlobalHolder singleton. SetUp lays out the capability files and the
 * main window, open starts the emulator and fills the tree, and makePanel gives a panel that
 * learns camera kinds from that tree. The emulator writes the requests it receives to recordPath,
 * and the query methods parse that record afresh on each call, so they return everything since the
 * start and callers keep their own position. Stored settings are asked from the running emulator
 * instead.
 */
#include "PtzPanelFixture.h"

#include <filesystem>
#include <regex>

#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiCameraTreeCameraKind.h"

namespace ptztest {

namespace {

const std::string kData = PTZ_DATA;
const std::string kIpCameraFolder = "capability/T2IP_T0_M1_4.5.6/";
constexpr const char* kPtzPath = "/Quor/PTZService";
constexpr const char* kCommandAction = "<Action name=\"6\"";

// The copy has no overwrite option, so an existing target makes copy_file throw; the data folder
// must not hold the file yet.
void copyInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to);
}

// Ids count from 0 and names from 1, so id 0 is "Camera 1". Both the analog and the IP flags are
// set, which leaves cameraType as the only mark of the kind.
PreviewCameraItemInfo camera(int id, int type) {
    PreviewCameraItemInfo item;
    item.cameraId = id;
    item.cameraType = type;
    item.name = QString("Camera %1").arg(id + 1);
    item.analogEnable = item.ipEnable = 1;
    item.analogVisible = item.ipVisible = 1;
    return item;
}

} // namespace

void PtzPanelFixture::SetUp() {
    for (const auto& entry : std::filesystem::directory_iterator(kData + "/ipcam")) {
        copyInto(entry.path(), dataFile(kIpCameraFolder + entry.path().filename().string()));
    }
    // Where a protocol name of "../../etc" would lead from the IP-camera folder.
    for (const char* name : {"etc_List.xml", "etc_M1.xml"}) {
        copyInto(kData + "/" + name, dataFile(name));
    }
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
}

// The holder is a singleton that outlives the fixture, so its pointers to fixture members are
// cleared before those members are destroyed. The view goes before its mutex, the reverse of open,
// so a registered view has a registered lock throughout.
void PtzPanelFixture::TearDown() {
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->setCameraTreeView(nullptr);
    holder->setCameraTreeMutex(nullptr);
    session.close();
    holder->setMainWindow(nullptr);
}

// Extra options follow the defaults, so a test can pass an option such as --ptz-setting-file a
// second time with its own file. Port 0 is only a request: the port to connect to is read back
// from the emulator. A failed ASSERT leaves just this method, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void PtzPanelFixture::open(std::vector<std::string> extra) {
    std::vector<std::string> options = {"--user",           "ops:s3cret",     "--port",
                                        "0",                "--record",       recordPath,
                                        "--setting-file",   kData + "/recorder.txt",
                                        "--setting-reply-file", kData + "/replies.txt",
                                        "--ptz-setting-file", kData + "/ptz-store.txt",
                                        "--download-folder", kData + "/download"};
    options.insert(options.end(), extra.begin(), extra.end());
    emulator = std::make_unique<testsupport::RecorderEmulatorProcess>(options);
    ASSERT_TRUE(emulator->started());
    ASSERT_NO_FATAL_FAILURE(session.open(emulator->port()));

    PreviewServerItemInfo server;
    server.connected = 1;
    server.index = 0;
    server.name = "DVR 1";
    server.deviceUuid = session.recorder;
    // The second argument is the camera type, 0 for the analog camera and 1 for the IP ones.
    const QList<PreviewCameraItemInfo> cameras = {camera(kAnalog, 0),  camera(kXyzM1, 1),  camera(kOnvif, 1),
                                                  camera(kPtzOff, 1), camera(kXyzM2, 1), camera(kEscaping, 1)};
    model = std::make_unique<UiPreviewCameraTreeModel>(QStringList{"Title", "Description"});
    model->addServerItem(server, cameras);
    treeView.setModel(model.get());
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->setCameraTreeMutex(&treeLock);
    holder->setCameraTreeView(&treeView);
}

std::unique_ptr<IfPtzPanel> PtzPanelFixture::makePanel() const {
    auto panel = std::make_unique<IfPtzPanel>(nullptr);
    panel->setCameraKindReader(&UiCameraTreeCameraKind::read);
    return panel;
}

std::vector<std::string> PtzPanelFixture::ptzBodies() const {
    return testsupport::RecorderEmulatorProcess::postedBodies(recordPath, kPtzPath);
}

std::vector<std::string> PtzPanelFixture::ptzSettingBodies() const {
    std::vector<std::string> settings;
    for (const std::string& body : ptzBodies()) {
        // A body counts as a command when it holds action 6; whatever else was posted to the PTZ
        // path is taken as settings traffic.
        if (body.find(kCommandAction) == std::string::npos) {
            settings.push_back(body);
        }
    }
    return settings;
}

std::vector<PtzCommand> PtzPanelFixture::ptzCommands() const {
    // The lazy [\s\S]*? spans line breaks and stops at the first closing tag, so several requests
    // in one body stay separate. A request 26 with item 14 set to 1 and item 88 set to 4 becomes
    // {26, {{14, "1"}, {88, "4"}}}.
    static const std::regex kRequest(R"re(<Request name="(\d+)"[^>]*>([\s\S]*?)</Request>)re");
    static const std::regex kItem(R"re(<Item name="(\d+)"[^>]*>([^<]*)</Item>)re");
    std::vector<PtzCommand> commands;
    for (const std::string& body : ptzBodies()) {
        if (body.find(kCommandAction) == std::string::npos) {
            continue;
        }
        for (std::sregex_iterator request(body.begin(), body.end(), kRequest), end; request != end; ++request) {
            PtzCommand command;
            command.request = std::stoi((*request)[1]);
            // The inner iterator keeps positions in this string, so it needs a named copy that
            // lives through the loop.
            const std::string items = (*request)[2];
            for (std::sregex_iterator item(items.begin(), items.end(), kItem); item != end; ++item) {
                command.items.emplace_back(std::stoi((*item)[1]), (*item)[2]);
            }
            commands.push_back(command);
        }
    }
    return commands;
}

int PtzPanelFixture::downloads() const {
    int count = 0;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath)) {
        if (request.find("/Download/") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

bool PtzPanelFixture::storedPtz(const std::string& line) const {
    std::string body;
    // EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_EQ(emulator->control("GET", "/emulator/settings?service=ptz", "", &body), 200);
    // The line breaks on both sides force a whole-line match: "5100002/0/21:1" is not found in
    // "5100002/0/21:12". The one put before the body lets its first line match too.
    return ("\n" + body).find("\n" + line + "\n") != std::string::npos;
}

void PtzPanelFixture::choosePtzStatus(int request, int status) const {
    ASSERT_EQ(emulator->control("POST",
                                "/emulator/ptz-status?request=" + std::to_string(request) +
                                    "&status=" + std::to_string(status),
                                ""),
              200);
}

} // namespace ptztest
