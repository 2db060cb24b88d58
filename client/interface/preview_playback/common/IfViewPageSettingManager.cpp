/*
 * Keeps a fixed number of view pages in memory, each with its own array of port records, and moves
 * them to and from one settings file per monitor. The page setters ignore a page number beyond the
 * count and store other values as given; layout and camera numbers are checked on the way to the
 * file and again on the way back. Saving first copies the existing file aside. Loading checks the
 * file before it changes a page, so a faulty file leaves the store untouched.
 */
#include "interface/preview_playback/common/IfViewPageSettingManager.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/DamagedDataFiles.h"
#include "core/PldLog.h"
#include "core/SettingUtility.h"
#include "interface/setup/common/IfCameraSetting.h"

namespace {

const QString kInfoGroup = QStringLiteral("PAGE_INFO");
constexpr int32_t kDivisionModes = 8;

QString pageGroup(uint32_t page) {
    return QStringLiteral("PAGE%1").arg(page);
}

// Node groups stand beside their page's group, not inside it: page 1, node 2 gives PAGE1_NODE2,
// both counted from 0.
QString nodeGroup(uint32_t page, uint32_t node) {
    return QStringLiteral("PAGE%1_NODE%2").arg(page).arg(node);
}

QString key(const QString& group, const char* name) {
    return group + QLatin1Char('/') + QLatin1String(name);
}

// The fallback counts only when the key is absent; a stored value that does not convert to a
// number comes back as 0 from toInt.
int32_t readInt(const QSettings& settings, const QString& group, const char* name, int32_t fallback) {
    return settings.value(key(group, name), fallback).toInt();
}

void resetNodes(ViewPortChannelInfo* nodes, uint32_t count) {
    std::fill(nodes, nodes + count, ViewPortChannelInfo{});
}

// A camera of the recorder's camera list, or none (-1).
bool isStorableCamera(int32_t camera) {
    return camera >= -1 && camera < IfCameraSetting::kCapacity;
}

// A node naming a camera no recorder can have is kept as an empty port.
ViewPortChannelInfo storableNode(const ViewPortChannelInfo& node) {
    return isStorableCamera(node.NVR_CH_ID) ? node : ViewPortChannelInfo{};
}

// The page's layout numbers within what a page can show; the others take their reset values.
ViewPageInfo storableLayout(const ViewPageInfo& info, uint32_t ports) {
    const ViewPageInfo reset;
    ViewPageInfo page = info;
    const auto isPort = [ports](int32_t port) { return port >= 0 && static_cast<uint32_t>(port) < ports; };
    if (page.divisionMode < 0 || page.divisionMode >= kDivisionModes) {
        page.divisionMode = reset.divisionMode;
    }
    if (!isPort(page.startChannel)) {
        page.startChannel = reset.startChannel;
    }
    // -1 is let through as it stands. Any other value outside the page also ends single mode: with
    // 16 ports, 20 is replaced by the reset value and the flag is cleared.
    if (page.singleChannel != -1 && !isPort(page.singleChannel)) {
        page.singleChannel = reset.singleChannel;
        page.isSingleMode = false;
    }
    return page;
}

// The context has to equal the class name, under which tr() in the class looks up its texts too.
QString pagesText(const char* text) {
    return QCoreApplication::translate("IfViewPageSettingManager", text);
}

} // namespace

// Each page is a heap record of its own, so movePage can reorder the pointers while every node
// array, and the info.nodes pointing to it, keeps its address.
IfViewPageSettingManager::IfViewPageSettingManager(uint32_t pageCount, uint32_t nodesPerPage, QObject* parent)
    : QObject(parent), pageCount(pageCount), nodesPerPage(nodesPerPage) {
    pages.reserve(pageCount);
    for (uint32_t page = 0; page < pageCount; ++page) {
        auto record = std::make_unique<Page>();
        record->nodes = std::make_unique<ViewPortChannelInfo[]>(nodesPerPage);
        record->info.nodes = record->nodes.get();
        pages.push_back(std::move(record));
    }
    resetAllPages();
}

IfViewPageSettingManager::~IfViewPageSettingManager() = default;

// The copy is shallow: a write through the returned nodes pointer changes the store itself.
bool IfViewPageSettingManager::getPageInfo(uint32_t page, ViewPageInfo* info) const {
    if (!inRange(page) || info == nullptr) {
        return false;
    }
    *info = pages[page]->info;
    return true;
}

bool IfViewPageSettingManager::setPageInfo(uint32_t page, const ViewPageInfo& info) {
    if (!inRange(page)) {
        return false;
    }
    ViewPageInfo& own = pages[page]->info;
    ViewPortChannelInfo* nodes = own.nodes;
    // An info that came from getPageInfo carries the store's own pointer, so its nodes are already
    // in place. A null pointer leaves the nodes as they are; any other must lead to at least
    // nodesPerPage records.
    if (info.nodes != nullptr && info.nodes != nodes) {
        std::copy(info.nodes, info.nodes + nodesPerPage, nodes);
    }
    // This also overwrites the nodes pointer, which is why it was saved above and is put back
    // next; otherwise the page would refer to the caller's array.
    own = info;
    own.nodes = nodes;
    return true;
}

void IfViewPageSettingManager::setPageActive(uint32_t page, bool active) {
    if (inRange(page)) {
        pages[page]->info.isActive = active;
    }
}

void IfViewPageSettingManager::setPageSingleMode(uint32_t page, bool single, int32_t singleChannel) {
    if (inRange(page)) {
        pages[page]->info.isSingleMode = single;
        pages[page]->info.singleChannel = singleChannel;
    }
}

void IfViewPageSettingManager::setPageDivisionMode(uint32_t page, int32_t mode) {
    if (inRange(page)) {
        pages[page]->info.divisionMode = mode;
    }
}

void IfViewPageSettingManager::setPageAudioChannel(uint32_t page, int32_t port) {
    if (inRange(page)) {
        pages[page]->info.audioChannel = port;
    }
}

void IfViewPageSettingManager::setPageStartChannel(uint32_t page, int32_t channel) {
    if (inRange(page)) {
        pages[page]->info.startChannel = channel;
    }
}

void IfViewPageSettingManager::setPageTitle(uint32_t page, const QString& title) {
    if (inRange(page)) {
        pages[page]->info.title = title;
    }
}

// Zero nodes with a null pointer is a valid call that changes nothing and returns 1. Nodes from
// position `count` on keep their contents.
int IfViewPageSettingManager::setPageNodes(uint32_t page, uint32_t count, const ViewPortChannelInfo* nodes) {
    if (!inRange(page) || count > nodesPerPage || (count > 0 && nodes == nullptr)) {
        return 0;
    }
    std::copy(nodes, nodes + count, pages[page]->nodes.get());
    return 1;
}

bool IfViewPageSettingManager::movePage(uint32_t a, uint32_t b) {
    if (!inRange(a) || !inRange(b) || a == b) {
        return false;
    }
    // With 4 and 1, in either order, first is 1 and last is 4, and pages 0 1 2 3 4 become 0 4 1 2
    // 3. currentPage is a position and is not adjusted here.
    const auto [first, last] = std::minmax(a, b);
    // The page at the larger position moves to the smaller; those between shift up by one.
    std::rotate(pages.begin() + first, pages.begin() + last, pages.begin() + last + 1);
    pages[first]->info.isActive = true;
    return true;
}

int IfViewPageSettingManager::resetPage(uint32_t page) {
    if (!inRange(page)) {
        return 0;
    }
    Page& record = *pages[page];
    record.info = ViewPageInfo{};
    record.info.nodes = record.nodes.get();
    resetNodes(record.nodes.get(), nodesPerPage);
    return 1;
}

bool IfViewPageSettingManager::resetAllPages() {
    for (uint32_t page = 0; page < pageCount; ++page) {
        resetPage(page);
    }
    // savePages stops at the first inactive page, so page 0 is made active for a save right after
    // a reset to have a page to write.
    setPageActive(0, true);
    currentPage = 0;
    return true;
}

QString IfViewPageSettingManager::fileName(int monitor) {
    return monitor == 0 ? QStringLiteral("page_info") : QStringLiteral("page_info%1").arg(monitor);
}

QString IfViewPageSettingManager::filePath(int monitor) {
    return settingsFilePath(kOrganisationName, fileName(monitor));
}

int IfViewPageSettingManager::savePages(int monitor) {
    // Has to run before the settings are written, so that the backup holds the previous save. A
    // failed backup is logged and does not stop the save.
    keepPreviousFile(filePath(monitor));
    std::unique_ptr<QSettings> settings = openSettings(kOrganisationName, fileName(monitor));
    settings->setValue(key(kInfoGroup, "viewports"), nodesPerPage);
    uint32_t written = 0;
    // With pages 0, 1 and 3 active, two pages are written and activePages becomes 2; page 3 is
    // left out although it is active. Groups of later pages from an earlier save are not removed
    // here; loading stops at activePages and passes over them.
    while (written < pageCount && pages[written]->info.isActive) {
        writePage(*settings, written);
        ++written;
    }
    settings->setValue(key(kInfoGroup, "activePages"), written);
    settings->setValue(key(kInfoGroup, "currentPage"), currentPage);
    return writeSettingsOut(*settings) ? 1 : 0;
}

// The file the save replaces stays as "<file>.bak", for a layout saved by mistake.
void IfViewPageSettingManager::keepPreviousFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return;
    }
    const QString backup = path + QStringLiteral(".bak");
    // Copied beside it first: a copy that fails (a full disk) leaves the backup there was.
    const QString copy = backup + QStringLiteral(".new");
    // QFile::copy refuses to overwrite, so a copy left by an interrupted save would make every
    // later backup fail.
    QFile::remove(copy);
    bool kept = QFile::copy(path, copy);
    if (kept) {
        std::error_code error;
        // Unlike QFile::rename, this replaces an existing backup, and with the error_code it
        // reports a failure instead of throwing.
        std::filesystem::rename(copy.toStdString(), backup.toStdString(), error);
        kept = !error;
    }
    if (!kept) {
        QFile::remove(copy);
        writePldLog(kErrorLevel, __FILE__, __LINE__, __func__, "%s could not be kept as %s", qUtf8Printable(path),
                    qUtf8Printable(backup));
    }
}

void IfViewPageSettingManager::writePage(QSettings& settings, uint32_t page) const {
    // Corrections go into a copy, so the store keeps its own values. Its nodes pointer still leads
    // to the store's array, which is why storableNode returns each node by value.
    const ViewPageInfo info = storableLayout(pages[page]->info, nodesPerPage);
    const QString group = pageGroup(page);
    settings.setValue(key(group, "isActive"), info.isActive);
    settings.setValue(key(group, "isSingleMode"), info.isSingleMode);
    settings.setValue(key(group, "divisionMode"), info.divisionMode);
    settings.setValue(key(group, "startChannel"), info.startChannel);
    settings.setValue(key(group, "singleChannel"), info.singleChannel);
    // The key strings, spelling included, must match those in readPage; one changed on a single
    // side makes the saved value come back as its fallback.
    settings.setValue(key(group, "pageTittle"), info.title);
    for (uint32_t node = 0; node < nodesPerPage; ++node) {
        const ViewPortChannelInfo channel = storableNode(info.nodes[node]);
        const QString nodeKeys = nodeGroup(page, node);
        settings.setValue(key(nodeKeys, "NVR_ID"), channel.NVR_ID);
        settings.setValue(key(nodeKeys, "nvrUuid"), channel.nvrUuid.toString(QUuid::WithBraces));
        settings.setValue(key(nodeKeys, "NVR_CH_ID"), channel.NVR_CH_ID);
        settings.setValue(key(nodeKeys, "connetOrDisplayMode"), channel.connetOrDisplayMode);
        settings.setValue(key(nodeKeys, "streamMode"), channel.streamMode);
        settings.setValue(key(nodeKeys, "qualityMode"), channel.qualityMode);
    }
}

int IfViewPageSettingManager::loadPages(int monitor) {
    const QString path = settingsFilePath(kOrganisationName, fileName(monitor));
    if (QFileInfo::exists(path)) {
        const QString fault = faultOf(monitor, path);
        // The result is 1 here as well, so it does not tell the caller that the file was set
        // aside.
        if (!fault.isEmpty()) {
            DamagedDataFiles::keepAside(path, fault);
            return 1;
        }
    }
    std::unique_ptr<QSettings> settings = openSettings(kOrganisationName, fileName(monitor));
    currentPage = readInt(*settings, kInfoGroup, "currentPage", 0);
    // The file may name more pages than the store has; those beyond it are left out.
    const int32_t stored = readInt(*settings, kInfoGroup, "activePages", 0);
    // A negative number is raised to 0 before the cast, which would turn it into a huge unsigned
    // one. With 5 stored and room for 4, count is 4; pages from count on keep what they held.
    const uint32_t count = std::min(static_cast<uint32_t>(std::max(stored, 0)), pageCount);
    for (uint32_t page = 0; page < count; ++page) {
        readPage(*settings, page);
    }
    return 1;
}

// Empty for a file the load can take; else what is wrong with it. A file cut short loses its page list,
// which is written last.
QString IfViewPageSettingManager::faultOf(int monitor, const QString& path) const {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return pagesText("the view pages cannot be read");
    }
    file.close();
    std::unique_ptr<QSettings> settings = openSettings(kOrganisationName, fileName(monitor));
    // The fallback -1 tells a missing page list from a stored 0, which is a valid file without
    // pages.
    const int32_t stored = readInt(*settings, kInfoGroup, "activePages", -1);
    if (settings->status() != QSettings::NoError || stored < 0) {
        return pagesText("the view pages hold no page list");
    }
    // Only isActive is looked for, since writePage stores it for each page it writes; other
    // missing keys get their fallbacks in readPage. The message counts pages from 1.
    for (uint32_t page = 0; page < std::min(static_cast<uint32_t>(stored), pageCount); ++page) {
        if (!settings->contains(key(pageGroup(page), "isActive"))) {
            return pagesText("the view pages lack page %1").arg(page + 1);
        }
    }
    return {};
}

void IfViewPageSettingManager::readPage(QSettings& settings, uint32_t page) {
    ViewPageInfo& info = pages[page]->info;
    const QString group = pageGroup(page);
    info.isActive = settings.value(key(group, "isActive"), false).toBool();
    info.isSingleMode = settings.value(key(group, "isSingleMode"), false).toBool();
    info.divisionMode = readInt(settings, group, "divisionMode", 0);
    info.startChannel = readInt(settings, group, "startChannel", 0);
    info.singleChannel = readInt(settings, group, "singleChannel", 0);
    info.title = settings.value(key(group, "pageTittle"), QString()).toString();
    for (uint32_t node = 0; node < nodesPerPage; ++node) {
        ViewPortChannelInfo& channel = info.nodes[node];
        const QString nodeKeys = nodeGroup(page, node);
        channel.NVR_ID = readInt(settings, nodeKeys, "NVR_ID", 0);
        channel.nvrUuid = QUuid(settings.value(key(nodeKeys, "nvrUuid"), QString()).toString());
        channel.NVR_CH_ID = readInt(settings, nodeKeys, "NVR_CH_ID", 0);
        channel.connetOrDisplayMode = readInt(settings, nodeKeys, "connetOrDisplayMode", 0);
        channel.streamMode = readInt(settings, nodeKeys, "streamMode", 0);
        channel.qualityMode = readInt(settings, nodeKeys, "qualityMode", 0);
        // The whole record is reset, not just the camera number, so no recorder id stays behind on
        // the dropped port.
        if (!isStorableCamera(channel.NVR_CH_ID)) {
            writePldLog(kWarningLevel, __FILE__, __LINE__, __func__, "%s: camera %d dropped",
                        qUtf8Printable(nodeKeys), channel.NVR_CH_ID);
            channel = ViewPortChannelInfo{};
        }
    }
    // storableLayout starts from a full copy, so the title and the pointer to the page's own nodes
    // survive this assignment.
    info = storableLayout(info, nodesPerPage);
}
