#pragma once

#include <QObject>
#include <QUuid>

#include <memory>
#include <mutex>
#include <vector>

class DVRConnectManager;

// Keeps what a stopped search may still write into or call back with (the request with its buffers, the
// callback target, a result record) until the recorder's services have closed: its disconnection, its removal
// or the manager's end. Only then does the device library touch none of it.
class StoppedEventSearches : public QObject {
    Q_OBJECT
public:
    static void keep(DVRConnectManager* manager, const QUuid& recorder, std::shared_ptr<void> records);
    static size_t keptCount();

private slots:
    void release(QUuid recorder);
    void releaseAll();

private:
    struct Kept {
        QUuid recorder;
        std::shared_ptr<void> records;
    };

    static StoppedEventSearches& instance();
    void follow(DVRConnectManager* manager);

    std::mutex mutex_;
    std::vector<Kept> kept_;
};
