/*
 * Turns a page's signals into a list of strings that tests can compare, and builds the camera tree
 * the page reads. PageSignals connects to the page on construction, and each signal then appends
 * its name and arguments in the order it arrives; named and channelWork filter that list without
 * changing it. The fixture puts one recorder and its cameras into a new model, shows it in
 * treeView and registers the view and its lock with UiGlobalHolder. A test may call showTree or
 * showFourCameras again to replace the tree. TearDown withdraws both pointers and ends the
 * connection manager, so the next test starts anew.
 */
#include "ViewPageFixture.h"

#include "EndConnectionManager.h"
#include "core/DVRConnectManager.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/PreviewCameraTreeNames.h"

namespace viewpagetest {

PageSignals::PageSignals(UiViewPageWidget& page) {
    // one, two and paged each build a slot for a signal's name, which lets signals of the same
    // shape share one piece of code. The slots keep this, so they write to the very object that
    // made them.
    const auto one = [this](const char* name) {
        return [this, name](int value) { names_ << QStringLiteral("%1(%2)").arg(name).arg(value); };
    };
    const auto two = [this](const char* name) {
        return [this, name](int first, int second) {
            names_ << QStringLiteral("%1(%2,%3)").arg(name).arg(first).arg(second);
        };
    };
    // The page pointer is dropped from the text, since its value would differ from run to run.
    const auto paged = [this](const char* name) {
        return [this, name](UiViewPageWidget*, int port) { names_ << QStringLiteral("%1(%2)").arg(name).arg(port); };
    };
    QObject::connect(&page, &UiViewPageWidget::clickViewItem, &context_, one("clickViewItem"));
    QObject::connect(&page, &UiViewPageWidget::doubleclickViewItem, &context_, one("doubleclickViewItem"));
    QObject::connect(&page, &UiViewPageWidget::sendAudioSignal, &context_, two("sendAudioSignal"));
    QObject::connect(&page, &UiViewPageWidget::sendLivePlaybackSignal, &context_, two("sendLivePlaybackSignal"));
    QObject::connect(&page, &UiViewPageWidget::sendLivePlaybackShowID, &context_, one("sendLivePlaybackShowID"));
    QObject::connect(&page, &UiViewPageWidget::sendResizeEvent, &context_, [this] { names_ << QStringLiteral("sendResizeEvent()"); });
    QObject::connect(&page, &UiViewPageWidget::startPreview, &context_, one("startPreview"));
    QObject::connect(&page, &UiViewPageWidget::switchStreaming, &context_, one("switchStreaming"));
    QObject::connect(&page, &UiViewPageWidget::channelInfoUpdated, &context_, one("channelInfoUpdated"));
    QObject::connect(&page, &UiViewPageWidget::callUpdatedPosSetting,
                     [this] { names_ << QStringLiteral("callUpdatedPosSetting()"); });
    QObject::connect(&page, &UiViewPageWidget::updateDPTZ, &context_, paged("updateDPTZ"));
    QObject::connect(&page, &UiViewPageWidget::showZoomRect, &context_, paged("showZoomRect"));
    QObject::connect(&page, &UiViewPageWidget::showSearchRect, &context_, paged("showSearchRect"));
    QObject::connect(&page, &UiViewPageWidget::channelSwitched, &context_, two("channelSwitched"));
}

QStringList PageSignals::named(const QString& name) const {
    QStringList found;
    for (const QString& each : names_) {
        // The parenthesis makes the whole name count: asking for "sendLivePlayback" finds neither
        // sendLivePlaybackSignal nor sendLivePlaybackShowID.
        if (each.startsWith(name + QLatin1Char('('))) {
            found << each;
        }
    }
    return found;
}

QStringList PageSignals::channelWork() const {
    QStringList work;
    for (const QString& each : names_) {
        // Takes the part before the first parenthesis, so "channelSwitched(2,7)" gives
        // "channelSwitched".
        const QString name = each.section(QLatin1Char('('), 0, 0);
        if (!QStringList{"sendLivePlaybackShowID", "updateDPTZ", "showZoomRect", "showSearchRect"}.contains(name)) {
            work << each;
        }
    }
    return work;
}

PreviewCameraItemInfo ipCamera(int id, const QString& name, int visible, int streams) {
    PreviewCameraItemInfo camera;
    camera.cameraId = id;
    camera.cameraType = 1;
    camera.name = name;
    camera.ipVisible = visible;
    camera.ipEnable = 1;
    camera.streamCount = streams;
    return camera;
}

// Uses the analog pair of visible and enabled fields instead of the IP pair, and leaves
// streamCount at its default.
PreviewCameraItemInfo analogCamera(int id, const QString& name) {
    PreviewCameraItemInfo camera;
    camera.cameraId = id;
    camera.cameraType = 0;
    camera.name = name;
    camera.analogVisible = 1;
    camera.analogEnable = 1;
    return camera;
}

void ViewPageFixture::TearDown() {
    // The holder was given the addresses of fixture members, so they are withdrawn here, before
    // those members are destroyed. The view goes before its lock, the reverse of showTree.
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
    endConnectionManager();
    DVRConnectManager::allowNewInstanceAfterTermination();
}

void ViewPageFixture::showTree(const QUuid& recorder, const QList<PreviewCameraItemInfo>& cameras) {
    PreviewServerItemInfo server;
    server.connected = 1;
    server.index = 0;
    server.name = QStringLiteral("NVR-A");
    server.deviceUuid = recorder;
    auto next = std::make_unique<UiPreviewCameraTreeModel>(QStringList{QStringLiteral("Title")});
    next->addServerItem(server, cameras);
    // A count equal to the cameras added marks the list as complete; tests overwrite it to imitate
    // a recorder that is still loading or has a cut list.
    next->setData(next->index(0, 0), static_cast<int>(cameras.size()), cameratree::kCameraListCountRole);
    // The view moves to the new model first, because the assignment after it destroys the old one.
    treeView.setModel(next.get());
    model = std::move(next);
    UiGlobalHolder::getInstance()->setCameraTreeMutex(&treeLock);
    UiGlobalHolder::getInstance()->setCameraTreeView(&treeView);
}

void ViewPageFixture::showFourCameras(const QUuid& recorder, int lobbyVisible) {
    showTree(recorder, {ipCamera(0, QStringLiteral("Lobby"), lobbyVisible, 2), ipCamera(1, QStringLiteral("Yard"), 1, 1),
                        analogCamera(2, QStringLiteral("Till")), ipCamera(3, QStringLiteral("Office"), 1, 3)});
}

} // namespace viewpagetest
