/*
 * Keeps a short rolling text that shrinks from its oldest end while no new line comes. Adding a
 * line restarts the silence period; a tick after that period drops one line, and readers get a
 * copy of the newest lines made under the same mutex.
 */
#include "interface/preview_playback/IfPOSManager.h"

#include <QMutexLocker>

#include "interface/preview_playback/IfPOSThread.h"

IfPOSManager::IfPOSManager(QObject* parent, int windowIndex) : QObject(parent), windowIndex_(windowIndex) {
    connect(IfPOSThread::instance(), &IfPOSThread::promotePOS, this, &IfPOSManager::onPromotePOS,
            Qt::DirectConnection);
}

IfPOSManager::~IfPOSManager() {
    {
        // The lock ends before detach, which waits for a running tick; that tick may itself be
        // waiting for mutex_.
        QMutexLocker lock(&mutex_);
        active_ = false;
    }
    IfPOSThread::detach(this);
}

void IfPOSManager::addPosData(const QString& line) {
    QMutexLocker lock(&mutex_);
    if (lines_.size() >= kMaxLines) {
        lines_.removeFirst();
    }
    lines_.append(line);
    lastUpdate_ = QDateTime::currentDateTime();
}

QString IfPOSManager::getDisplayText() const {
    QMutexLocker lock(&mutex_);
    const qsizetype shown = qMin<qsizetype>(shownLines_, lines_.size());
    return lines_.mid(lines_.size() - shown).join(QLatin1Char('\n'));
}

int IfPOSManager::getLineCount() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(lines_.size());
}

void IfPOSManager::setDisplayLineCount(int count) {
    if (count <= 0) {
        return;
    }
    QMutexLocker lock(&mutex_);
    shownLines_ = count;
}

void IfPOSManager::clear() {
    QMutexLocker lock(&mutex_);
    lines_.clear();
}

void IfPOSManager::onPromotePOS() {
    {
        QMutexLocker lock(&mutex_);
        if (!active_ || lines_.isEmpty() || !lastUpdate_.isValid() ||
            lastUpdate_.msecsTo(QDateTime::currentDateTime()) <= kSilenceMs) {
            return;
        }
        lines_.removeFirst();
    }
    // Emitted after unlocking, so a directly connected receiver can read the text without a
    // deadlock.
    emit posDataUpdate(windowIndex_);
}
