/*
 * Fills an empty data folder in three steps that run as one chain: the recorder entry, the first
 * live view page, then the client's identity. The first step that fails ends the chain with its
 * message in the caller's error string, and what the earlier steps wrote stays on disk. The steps
 * share the recorder's id: the first one creates it and the second puts it into the ports of the
 * page, so their order matters.
 */
#include "DemoDataFolder.h"

#include <QList>

#include "core/CmsInfo.h"
#include "core/DvrConnectionInfo.h"
#include "core/RecorderStore.h"
#include "core/SettingUtility.h"
#include "interface/preview_playback/ViewDivisionMode.h"
#include "interface/preview_playback/common/IfViewPageSettingManager.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

// The live view's page store as the main window keeps it: four pages of 36 ports, monitor 0.
constexpr uint32_t kPageCount = 4;
constexpr uint32_t kPortsPerPage = 36;
constexpr int kMonitor = 0;
constexpr char kEnglish[] = "English";

} // namespace

// Looks at each mode once and keeps the smallest square one with enough ports. A mode is square
// when its grid side times itself equals its port count, such as side 3 with 9 ports. For 5
// cameras, 9 ports would win over 16. Of two modes with equal counts the first stays, as the
// comparison is strict.
int DemoDataFolder::divisionModeFor(int cameras) {
    int chosen = -1;
    for (int mode = 0; mode < ViewDivisionMode::kModeCount; ++mode) {
        const int ports = ViewDivisionMode::portCount(mode);
        const int side = ViewDivisionMode::gridSize(mode);
        const bool square = side * side == ports;
        if (square && ports >= cameras && (chosen < 0 || ports < ViewDivisionMode::portCount(chosen))) {
            chosen = mode;
        }
    }
    return chosen;
}

bool DemoDataFolder::write(const Recorder& recorder, int cameras, QString& error) {
    // This bound also protects writeFirstPage, whose port array has room for kMostCameras entries
    // and which does not check the count again.
    if (cameras < 1 || cameras > kMostCameras) {
        error = QStringLiteral("a page holds 1 to %1 cameras, not %2").arg(kMostCameras).arg(cameras);
        return false;
    }
    return writeRecorder(recorder, error) && writeFirstPage(cameras, error) && writeIdentity(error);
}

bool DemoDataFolder::writeRecorder(const Recorder& recorder, QString& error) {
    RecorderStore store;
    QList<DvrConnectionInfo> converted;
    // A second recorder would be added to an earlier run's store: the demo wants a fresh folder.
    if (store.prepareNvrFolder(converted)) {
        error = QStringLiteral("the data folder already holds a recorder store: ") + store.folderPath();
        return false;
    }
    DvrConnectionInfo entry;
    entry.dvrId = QUuid::createUuid();
    entry.ip = recorder.ip;
    entry.port = recorder.port;
    entry.username = recorder.user;
    entry.password = recorder.password;
    if (!store.writeDvrIni(entry) || !store.appendDvrList(entry.dvrId)) {
        error = QStringLiteral("the recorder store cannot be written: ") + store.folderPath();
        return false;
    }
    // Set only after both writes succeeded, so a failed run leaves the id as it was.
    recorderId_ = entry.dvrId;
    return true;
}

bool DemoDataFolder::writeFirstPage(int cameras, QString& error) const {
    IfViewPageSettingManager pages(kPageCount, kPortsPerPage);
    ViewPortChannelInfo ports[kMostCameras];
    for (int camera = 0; camera < cameras; ++camera) {
        ports[camera].NVR_ID = 0;
        ports[camera].NVR_CH_ID = camera;
        ports[camera].nvrUuid = recorderId_;
        ports[camera].cameraEnable = 1;
        ports[camera].connetOrDisplayMode = ViewPortChannelInfo::kConnect;
    }
    pages.setPageDivisionMode(0, divisionModeFor(cameras));
    pages.setPageTitle(0, QStringLiteral("Page 1"));
    // Both calls report success as 1, and the pages are not saved when the ports were not
    // accepted.
    if (pages.setPageNodes(0, static_cast<uint32_t>(cameras), ports) != 1 || pages.savePages(kMonitor) != 1) {
        error = QStringLiteral("the page store cannot be written in ") + getDataPath();
        return false;
    }
    return true;
}

bool DemoDataFolder::writeIdentity(QString& error) const {
    // The defaults go in first, and the language and the user name are then set over them.
    CmsInfo::writeDefaults();
    CmsInfo identity;
    identity.setLanguage(QString::fromLatin1(kEnglish));
    identity.saveLanguage();
    const QString administrator = QString::fromLatin1(CmsUserStore::builtInAdministratorName);
    CmsUserStore users;
    users.setLoginUserName(administrator);
    // The settings calls report no failure: what reads back is what was written.
    CmsInfo written;
    written.load();
    if (written.getLanguage() != QLatin1String(kEnglish) || users.getLoginUserName() != administrator) {
        error = QStringLiteral("\"cms_info\" cannot be written in ") + getDataPath();
        return false;
    }
    return true;
}
