/*
 * Runs one talk at a time: a talk thread, its panel and the playing of received audio.
 * openTwoWayAudio ends an earlier talk, builds panel and thread, connects them and starts;
 * deleteTwoWayAudio takes them down. Received chunks go from the static callback through receiver
 * to the owner's player, under receiverMutex. Another thread can ask for a stop with
 * deleteTwoWayAudioThread, which waits on talkStopped_ until markTalk(false).
 */
#include "preview_playback/UiTwoWayAudio.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include "core/DVRConnectManager.h"
#include "interface/preview_playback/IfTwoWayAudioThread.h"
#include "interface/preview_playback/common/IfAudioPlay.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/TwoWayAudioOwner.h"
#include "preview_playback/UiTwoWayAudioDialog.h"
#include "widgets/UiBaseWidget.h"

namespace {

// The unit whose owner hears the recorders; the SDK's callback thread reads it.
QMutex receiverMutex;
UiTwoWayAudio* receiver = nullptr;

} // namespace

UiTwoWayAudio::UiTwoWayAudio(TwoWayAudioOwner& owner, QObject* parent) : QObject(parent), owner_(owner) {
    QMutexLocker lock(&receiverMutex);
    receiver = this;
}

UiTwoWayAudio::~UiTwoWayAudio() {
    // The talk ends before the lock is taken, so the wait for its thread does not hold the mutex
    // that the callback needs.
    deleteTwoWayAudio();
    QMutexLocker lock(&receiverMutex);
    // A unit created later may have taken over as receiver and has to stay registered.
    if (receiver == this) {
        receiver = nullptr;
    }
}

int32_t UiTwoWayAudio::onTwoWayAudioReceived(KyvUserDefinedData, KyvTwoWayAudio* chunk) {
    if (chunk == nullptr || chunk->data == nullptr || chunk->length <= 0) {
        return 0;
    }
    // Held until the chunk is written, so the destructor cannot finish while receive is using the
    // object.
    QMutexLocker lock(&receiverMutex);
    if (receiver != nullptr) {
        receiver->receive(*chunk);
    }
    return 0;
}

void UiTwoWayAudio::receive(const KyvTwoWayAudio& chunk) {
    if (player_ == nullptr || !owner_.isLiveViewShown()) {
        return;
    }
    player_->setAudioFormat(1, 16, 8000);
    player_->writeData(reinterpret_cast<const char*>(chunk.data), chunk.length);
}

UiTwoWayAudioDialog* UiTwoWayAudio::dialog() const {
    return panel_ != nullptr ? qobject_cast<UiTwoWayAudioDialog*>(panel_->getContentWidget()) : nullptr;
}

void UiTwoWayAudio::openTwoWayAudio(QUuid recorder, uint value) {
    const UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->sendToLocalChannel(kOperatorClients, kPortAudioOff);
    holder->sendToLocalChannel(kOtherPrograms, kTwoWayAudioOff);
    deleteTwoWayAudio();
    if (panel_ == nullptr) {
        createPanel();
    }
    {
        QMutexLocker lock(&receiverMutex);
        player_ = owner_.twoWayAudioPlayer();
    }
    if (thread_ == nullptr) {
        thread_ = new IfTwoWayAudioThread(&UiTwoWayAudio::onTwoWayAudioReceived);
        // A direct connection runs markTalk on the thread that emits the signal, so a waiting
        // deleteTwoWayAudioThread is woken without the GUI event loop.
        connect(thread_, &IfTwoWayAudioThread::recordingFinished, this, [this] { markTalk(false); },
                Qt::DirectConnection);
        thread_->start(QThread::InheritPriority);
    }
    connectTalk(recorder, value);
    {
        // Set before the talk starts, because deleteTwoWayAudioThread compares it from another
        // thread as soon as talking_ is true.
        QMutexLocker lock(&talkMutex_);
        talkRecorder_ = recorder;
    }
    thread_->startTalk(recorder, value);
    // A talk that did not start leaves talking_ false, so nobody waits for its end.
    markTalk(thread_->isPushing());
    panel_->show();
}

void UiTwoWayAudio::createPanel() {
    panel_ = new UiBaseWidget(owner_.twoWayAudioPanelParent(),
                              QStringLiteral("  %1  ").arg(tr("2-Way Audio Communication")), 0, false, 0);
    auto* content = new UiTwoWayAudioDialog;
    panel_->setContentWidget(content);
    panel_->setWindowFlags(Qt::WindowFlags(kPanelFlags));
    panel_->setResizable(false);
    connect(content, &UiTwoWayAudioDialog::cancelTwoWayAudio, this, &UiTwoWayAudio::deleteTwoWayAudio);
}

void UiTwoWayAudio::connectTalk(const QUuid& recorder, uint value) {
    UiTwoWayAudioDialog* content = dialog();
    if (content == nullptr) {
        return;
    }
    content->setRecorder(recorder, value);
    connect(thread_, &IfTwoWayAudioThread::currentStateChanged, content, &UiTwoWayAudioDialog::setCurrentStatus,
            Qt::QueuedConnection);
    if (DVRConnectManager* manager = thread_->connectManager()) {
        // The unique connection keeps repeated talks over the same manager from stacking up calls
        // of deleteTwoWayAudio.
        connect(manager, &DVRConnectManager::deviceDisconnecting, this, &UiTwoWayAudio::deleteTwoWayAudio,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        connect(this, &UiTwoWayAudio::twoWayAudioStop, thread_, &IfTwoWayAudioThread::finishedRecording,
                Qt::QueuedConnection);
    }
}

void UiTwoWayAudio::markTalk(bool talking) {
    // Changing the flag under the mutex keeps a waiter from missing the wake-up between its test
    // of talking_ and its wait.
    QMutexLocker lock(&talkMutex_);
    talking_ = talking;
    if (!talking) {
        talkStopped_.wakeAll();
    }
}

void UiTwoWayAudio::deleteTwoWayAudio(QUuid recorder) {
    // A null recorder matches any talk; another id ends only the talk with that recorder.
    if (thread_ == nullptr || (!recorder.isNull() && recorder != thread_->recorder())) {
        return;
    }
    thread_->finishedRecording(recorder);
    if (panel_ != nullptr) {
        panel_->close();
        delete panel_;
        panel_ = nullptr;
    }
    thread_->quit();
    // A QThread must not be deleted while it runs, so the wait comes first.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    // Releases a waiter even if the thread never reported recordingFinished.
    markTalk(false);
}

void UiTwoWayAudio::deleteTwoWayAudioThread(QUuid recorder) {
    // Emitted before the lock. The queued stop runs in the thread the talk object lives in, so
    // this method must not be called there: it would block the very stop it waits for.
    emit twoWayAudioStop(recorder);
    QMutexLocker lock(&talkMutex_);
    if (!talking_ || (!recorder.isNull() && recorder != talkRecorder_)) {
        return;
    }
    // Bounded, so that a talk that never stops cannot hold the connection manager's thread for good.
    const QDeadlineTimer deadline(stopWait_);
    // wait gives up talkMutex_ while it sleeps, which lets markTalk in. The loop covers wake-ups
    // without a stop, and all rounds share one deadline.
    while (talking_) {
        qDebug() << "deleteTwoWayAudioThread: " << QThread::currentThread() << " waiting";
        if (!talkStopped_.wait(&talkMutex_, deadline)) {
            qWarning() << "deleteTwoWayAudioThread: the talk did not stop in time";
            return;
        }
    }
}
