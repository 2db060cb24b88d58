/*
 * Runs a clip export on the request side and leaves the packages to the pipeline. startExport
 * binds the recorder, reads the chosen cameras and requests the first stream; a camera that ends
 * or fails raises continueExport, whose queued slot exportNext requests the next one. The last
 * camera, or a file that cannot be created, raises closePlayback instead. currentCount, counted
 * from 1, holds the position and goes back to 0 only in onCancelExport, so a finished export has
 * to pass through there before startExport accepts another. The size query and the address lookup
 * need no bound recorder.
 */
#include "export/IfOutputVideoClipDialog.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDir>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSet>
#include <QtDebug>

#include <cstring>

#include "KyvCode.h"
#include "core/DVRConnectManager.h"
#include "core/DvrConnectionInfo.h"
#include "core/IfCommand.h"
#include "core/IfCommandFacade.h"
#include "core/PlaybackRequestMutex.h"
#include "core/ServiceNumbers.h"
#include "export/IfOutputVideoClipThread.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/PreviewCameraTreeNames.h"
#include "setup/SetupAreaOwner.h"

namespace {

constexpr int kClipBackupService = 11;
constexpr int kClipPathBytes = sizeof(KyvPlaybackInfo::path);

// The engines alive: the recorder's media callback is one per service, so user data that is not an engine
// must never be taken for one, and an engine going away waits for a package it is handling.
QMutex liveClipEnginesMutex;
QSet<const void*> liveClipEngines;

IfOutputVideoClipThread* makeClipWriter(DVRConnectManager* manager, IfCommandFacade* facade) {
    auto* writer = new IfOutputVideoClipThread(manager, facade);
    // The thread object moves into its own thread, so that its queued slots run there and not on
    // the thread that made it.
    writer->moveToThread(writer);
    return writer;
}

// A single name that keeps the folder inside its parent.
bool isSingleFolderName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

IfOutputVideoClipDialog::IfOutputVideoClipDialog(QObject* parent, const WriterFactory& makeWriter)
    : QObject(parent) {
    manager = DVRConnectManager::getInstance(true);
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    facade = new IfCommandFacade;
    writer = makeWriter ? makeWriter(manager, facade) : makeClipWriter(manager, facade);
    SetupAreaOwner* mainWindow = SetupAreaOwner::ofMainWindow();
    renderer = mainWindow != nullptr ? mainWindow->getD3DRender() : nullptr;
    connectSignals();
    // Entered last, so that a package naming this engine is handled only once the writer, the
    // renderer and the connections exist.
    QMutexLocker lock(&liveClipEnginesMutex);
    liveClipEngines.insert(this);
}

IfOutputVideoClipDialog::~IfOutputVideoClipDialog() {
    {
        // receiveFrame holds this mutex for a whole package. Once the engine is out of the set no
        // package can reach it, and the members below can be torn down.
        QMutexLocker lock(&liveClipEnginesMutex);
        liveClipEngines.remove(this);
    }
    closeClipFile();
    if (holdsPlaybackUnit) {
        writer->onClosePlayback();
        derefPlaybackService();
    }
    renderer = nullptr;
    // The file's finish is queued to the writer: it runs before the writer's loop ends.
    QMetaObject::invokeMethod(writer, [] {}, Qt::BlockingQueuedConnection);
    delete writer;
    delete facade;
}

// The blocking connections pass pointers into the engine's own memory (the path, the frame buffer,
// the sound data), which must stay unchanged until the writer has used them. deleteAviObject
// carries only a number and may be queued; it still runs after the frames sent before it.
void IfOutputVideoClipDialog::connectSignals() {
    // Queued although sender and receiver are the same object: the pipeline emits it on the SDK's
    // thread with clipMutex held, while the slot belongs on the engine's thread.
    connect(this, &IfOutputVideoClipDialog::closePlayback, this, &IfOutputVideoClipDialog::onClosePlayback,
            Qt::QueuedConnection);
    connect(this, &IfOutputVideoClipDialog::initAviObject, writer, &IfOutputVideoClipThread::onInitAviObject,
            Qt::BlockingQueuedConnection);
    connect(this, &IfOutputVideoClipDialog::deleteAviObject, writer, &IfOutputVideoClipThread::onDeleteAviObject,
            Qt::QueuedConnection);
    connect(this, &IfOutputVideoClipDialog::addAviVidioFrame, writer, &IfOutputVideoClipThread::onAddVidioFrame,
            Qt::BlockingQueuedConnection);
    connect(this, &IfOutputVideoClipDialog::addAviAudioFrame, writer, &IfOutputVideoClipThread::onAddAudioFrame,
            Qt::BlockingQueuedConnection);
    // Queued for the same reason, and because exportNext locks clipMutex, which is not recursive
    // and is still held where the pipeline emits this.
    connect(this, &IfOutputVideoClipDialog::continueExport, this, &IfOutputVideoClipDialog::exportNext,
            Qt::QueuedConnection);
    connect(writer, &IfOutputVideoClipThread::playFailed, this, &IfOutputVideoClipDialog::exportPlayFailed);
    connect(writer, &IfOutputVideoClipThread::openFailed, this, &IfOutputVideoClipDialog::exportOpenFailed);
}

int32_t IfOutputVideoClipDialog::receiveFrame(KyvHandle stream, KyvUserDefinedData userData,
                                              KyvFramePackageHeader* package) {
    QMutexLocker lock(&liveClipEnginesMutex);
    // Only the address is compared, so user data that names no living engine is never
    // dereferenced.
    if (!liveClipEngines.contains(userData)) {
        return 0;
    }
    auto* engine = static_cast<IfOutputVideoClipDialog*>(userData);
    return engine->onReceiveCallback(stream, &userData, package);
}

int IfOutputVideoClipDialog::execute(const QUuid& target, int op, int service, int id, intptr_t param1,
                                     intptr_t param2) {
    QMutexLocker lock(&playbackRequestMutex);
    return executeOnMediaService(manager, target, op, service, id, param1, param2);
}

// Takes at most one unit. When the recorder is not connected or is going away, holdsPlaybackUnit
// stays false, and startExport reads that as a refusal.
void IfOutputVideoClipDialog::refPlaybackService() {
    if (recorder.isNull() || holdsPlaybackUnit || manager == nullptr) {
        return;
    }
    const DvrConnectionInfo info = manager->getDvrConnectionInfoByUUID(recorder);
    if (info.connected && !info.isDisconnecting) {
        holdsPlaybackUnit = manager->refPlaybackServiceHandleByUUID(recorder);
    }
}

void IfOutputVideoClipDialog::derefPlaybackService() {
    if (!recorder.isNull() && holdsPlaybackUnit && manager != nullptr) {
        manager->derefPlaybackServiceHandleByUUID(recorder);
        holdsPlaybackUnit = false;
    }
    // Cleared even when no unit was held, so that the next setRecorder with the same id does not
    // return early but takes a unit and registers the callback again.
    recorder = QUuid();
}

int IfOutputVideoClipDialog::registerFrameCallback() {
    if (!holdsPlaybackUnit || recorder.isNull()) {
        return 0;
    }
    IfCommand command(recorder, kOpControl, kPlaybackService, KYVOPT_RECORDED_MEDIA_PLAYBACK_SET_MEDIA_CALL_BACK,
                      reinterpret_cast<intptr_t>(&receiveFrame), 0, this);
    facade->executeCommand(&command, 0);
    return command.result;
}

// The old unit goes back first, because derefPlaybackService works on the recorder member. The
// callback comes after the new unit, because registerFrameCallback does nothing without one. The
// same recorder again keeps its unit and its callback.
void IfOutputVideoClipDialog::setRecorder(const QUuid& newRecorder) {
    if (newRecorder == recorder) {
        return;
    }
    derefPlaybackService();
    recorder = newRecorder;
    if (!recorder.isNull()) {
        refPlaybackService();
        registerFrameCallback();
    }
}

// Returns false only when the parent is missing. The result of mkdir is just logged, as it is also
// false for a child that already exists, such as the period folder when a camera's second file
// opens.
bool IfOutputVideoClipDialog::makeChildFolder(const QString& parent, const QString& child) {
    QDir folder(parent);
    if (!folder.exists()) {
        qDebug() << parent << "not exists!";
        return false;
    }
    qDebug() << "mkdir" << child << folder.mkdir(child);
    return true;
}

// A currentCount other than 0 means that an export has not been put back by onCancelExport. The
// mask must have kCameraSlots readable bytes. The root must be shorter than the path field, which
// leaves room for the closing zero that fillPlayRecord relies on.
bool IfOutputVideoClipDialog::acceptsExport(const char* cameraMask, const TimeRanges* ranges, const QString& root,
                                            const QString& recorderFolder) const {
    if (currentCount != 0 || cameraMask == nullptr || ranges == nullptr || ranges->isEmpty() ||
        ranges->front().size() < 2 || !isSingleFolderName(recorderFolder) ||
        root.toUtf8().size() >= kClipPathBytes) {
        return false;
    }
    return std::any_of(cameraMask, cameraMask + kCameraSlots, [](char selected) { return selected != 0; });
}

// Checks everything before the recorder is touched, then binds it, and sets the counters only when
// the recorder's folder is there. A refusal therefore leaves currentCount at 0 and the next
// attempt is accepted.
bool IfOutputVideoClipDialog::startExport(const QUuid* target, const char* cameraMask, const TimeRanges* ranges,
                                          bool overlay, bool keyFrames, const QString& folder,
                                          const QString& recorderFolder) {
    const QString root = folder + QLatin1Char('/') + recorderFolder;
    if (target == nullptr || !acceptsExport(cameraMask, ranges, root, recorderFolder)) {
        return false;
    }
    setRecorder(*target);
    if (!holdsPlaybackUnit) {
        // Forgets the recorder, so that a retry with the same id goes through setRecorder in full.
        recorder = QUuid();
        return false;
    }
    // Taken after setRecorder, and held until the first request is out, so that the pipeline sees
    // the new settings as a whole.
    QMutexLocker lock(&clipMutex);
    keyFramesOnly = keyFrames;
    textOverlay = overlay;
    timeRanges = ranges;
    // Lets the pipeline take packages again after an earlier export could not create a file.
    failed = false;
    readItems(cameraMask);
    totalCount = static_cast<int>(items.size());
    if (!makeChildFolder(folder, recorderFolder)) {
        qDebug("create folder faild!");
        return false;
    }
    storagePath = root;
    // Counted from 1: the camera in work is items[currentCount - 1].
    currentCount = 1;
    periodStart = static_cast<uint32_t>(ranges->front().at(0).toSecsSinceEpoch());
    periodEnd = static_cast<uint32_t>(ranges->front().at(1).toSecsSinceEpoch());
    writer->clearState();
    requestPlayback(0);
    return true;
}

// Turns the mask into the list of cameras in slot order. With slots 0 and 3 set and a camera count
// of 2, the list has two items, the second with camera id -1. Without a tree model the count is 0
// and each item gets -1. The camera tree stays locked while it is read.
void IfOutputVideoClipDialog::readItems(const char* cameraMask) {
    items.clear();
    const int row = manager != nullptr ? manager->getIndexByUUID(recorder) : -1;
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->lockCameraTree();
    const QAbstractItemView* view = holder->getCameraTreeView();
    const QAbstractItemModel* model = view != nullptr ? view->model() : nullptr;
    const QModelIndex recorderNode = model != nullptr ? model->index(row, 0) : QModelIndex();
    const int cameraCount = recorderNode.data(cameratree::kCameraCountRole).toInt();
    for (int index = 0; index < kCameraSlots; ++index) {
        if (cameraMask[index] == 0) {
            continue;
        }
        const QModelIndex camera = model != nullptr ? model->index(index, 0, recorderNode) : QModelIndex();
        ClipItem item;
        item.label = camera.data(Qt::DisplayRole).toString();
        item.camera = index < cameraCount ? static_cast<int>(camera.data(cameratree::kCameraIdRole).toUInt()) : -1;
        items.append(item);
    }
    holder->unlockCameraTree();
}

// Builds the open record from scratch for one item; an index outside the list gives camera id -1.
void IfOutputVideoClipDialog::fillPlayRecord(int itemIndex) {
    playRecord = KyvPlaybackInfo{};
    playRecord.cameraId = items.value(itemIndex).camera;
    const QByteArray path = storagePath.toUtf8();
    // Copies no closing zero: the record was just zeroed, and acceptsExport has limited the
    // length.
    std::memcpy(playRecord.path, path.constData(), static_cast<size_t>(path.size()));
    playRecord.beginTime = KyvTime{KYV_TIME_LINUX, periodStart, 0};
    playRecord.endTime = KyvTime{KYV_TIME_LINUX, periodEnd, 0};
    playRecord.gopCount = kGopCount;
    // Comes back with each package as the user data that receiveFrame looks up among the living
    // engines.
    playRecord.userData = this;
    playRecord.flags = kOpenFlags;
}

// Both callers hold clipMutex, as playRecord is rewritten here. The writer is told the target
// before the signal that opens it.
void IfOutputVideoClipDialog::requestPlayback(int itemIndex) {
    fillPlayRecord(itemIndex);
    writer->setPlaybackTarget(recorder, &playRecord);
    emit writer->openPlayback();
}

void IfOutputVideoClipDialog::exportNext() {
    qDebug("IfOutputVideoClipDialog::export Next");
    // A continueExport still queued when the export was cancelled finds no unit and stops here.
    if (!holdsPlaybackUnit) {
        return;
    }
    QMutexLocker lock(&clipMutex);
    ++currentCount;
    // Moving on from the first camera makes currentCount 2 and requests item 1.
    requestPlayback(currentCount - 1);
}

void IfOutputVideoClipDialog::exportPlayFailed() {
    exportFailedOnCamera();
}

void IfOutputVideoClipDialog::exportOpenFailed() {
    exportFailedOnCamera();
}

// A camera that fails does not end the export: its file is closed and the next camera is
// requested, and only the last one closes the playback. The progress counts the failed camera as
// done, so the second of four gives 50.
void IfOutputVideoClipDialog::exportFailedOnCamera() {
    QMutexLocker lock(&exportMutex);
    emit currentProgress(totalCount != 0 ? currentCount * 100 / totalCount : 0);
    // Locks clipMutex itself, inside exportMutex as the lock order asks.
    closeClipFile();
    if (currentCount != totalCount) {
        emit continueExport();
    } else {
        emit closePlayback();
    }
}

// The writer closes the stream while the unit is still held; the unit goes back afterwards.
void IfOutputVideoClipDialog::onClosePlayback() {
    writer->onClosePlayback();
    derefPlaybackService();
}

// Stops the stream first, then gives back the unit, and last puts the settings, counters and file
// state back to idle.
void IfOutputVideoClipDialog::onCancelExport() {
    QMutexLocker lock(&exportMutex);
    writer->onCancelExport();
    derefPlaybackService();
    // The stream is closed: the per-file state is reset where no package is being handled.
    QMutexLocker clipLock(&clipMutex);
    // The variant without a lock, because clipMutex is already held here and locking it twice
    // would hang.
    closeClipFileLocked();
    playRecord = KyvPlaybackInfo{};
    totalCount = 0;
    // This zero is what allows startExport to accept another export.
    currentCount = 0;
    items.clear();
    keyFramesOnly = false;
    textOverlay = false;
    resetFrameState(false);
}

void IfOutputVideoClipDialog::onRecorderDisconnected() {
    // The writer's request to the lost recorder would hold the cancel up to the device time-out.
    if (manager != nullptr && !recorder.isNull()) {
        // Has to come before the cancel, which clears the recorder id needed here.
        manager->abortPlaybackWaits(recorder);
    }
    onCancelExport();
    recorder = QUuid();
}

uint32_t IfOutputVideoClipDialog::getClipSize(const QUuid* target, const int* cameras, int cameraCount,
                                              const QVector<QDateTime>* range) {
    // The shift drops the fraction: 3000000 bytes give 2.
    const auto size = static_cast<uint32_t>(getClipBytes(target, cameras, cameraCount, range) >> 20);
    qDebug() << "fileSize::" << size;
    return size;
}

// Asks the recorder with a period query and waits for the command's result. Bad arguments and a
// failed command both give 0, which a caller cannot tell from an empty period. Only the first two
// times of the range are read.
uint64_t IfOutputVideoClipDialog::getClipBytes(const QUuid* target, const int* cameras, int cameraCount,
                                               const QVector<QDateTime>* range) {
    if (target == nullptr || cameras == nullptr || cameraCount <= 0 || range == nullptr || range->size() < 2) {
        return 0;
    }
    // The request holds a pointer into this copy, so the vector must not change while the command
    // runs.
    sizeCameras.assign(cameras, cameras + cameraCount);
    sizeRequest = KyvBackupPeriod{};
    sizeRequest.cameraCount = static_cast<uint32_t>(cameraCount);
    sizeRequest.cameras = sizeCameras.data();
    sizeRequest.startTime = KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(range->at(0).toSecsSinceEpoch()), 0};
    sizeRequest.endTime = KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(range->at(1).toSecsSinceEpoch()), 0};
    IfCommand command(*target, kOpControl, kClipBackupService, KYVOPT_BACKUP_QUERY_PERIOD,
                      reinterpret_cast<intptr_t>(&sizeRequest), 0, this);
    facade->executeCommand(&command, 0);
    // Multiplied in 64 bits: 5000 units of 1048576 bytes are 5242880000, more than 32 bits hold.
    return command.result == KYVCODE_S_OKAY ? uint64_t(sizeRequest.size) * sizeRequest.progressUnit : 0;
}

// True means that the address was written; whether the recorder is connected is not looked at.
bool IfOutputVideoClipDialog::getRecorderAddress(const QUuid* target, QString* address) {
    if (manager == nullptr || target == nullptr || target->isNull() || address == nullptr) {
        return false;
    }
    *address = manager->getDvrConnectionInfoByUUID(*target).ip;
    return true;
}
