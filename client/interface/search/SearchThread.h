#pragma once

#include <QDateTime>
#include <QThread>
#include <QUuid>

#include <array>
#include <cstdint>

#include "QuorSDK.h"
#include "core/IfBase.h"

class DVRConnectManager;
class IfCommandFacade;

// One snapshot request of the visual search on a thread of its own: count equal slices of a span, one picture
// each, asked of the recorder's playback service in one call that returns when every slice was served. The
// pictures go to the recorder's media callback with the slice's index as user data. Built, started and
// deleted by IfVisualSearch; it ends by itself after the one request.
class SearchThread : public QThread, public IfBase {
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 25;
    static constexpr int kMaxCount = 24;

    // The slices start at `start`'s date and time read as the recorder's clock (UTC), each `stepMs` long
    // (whole seconds); `count` is 1 to 24.
    SearchThread(DVRConnectManager* manager, IfCommandFacade* facade, const QUuid& recorder, int camera,
                 const QDateTime& start, qint64 stepMs, int count);

    int count() const { return entryCount; }
    const KyvSnapshotInfo& entry(int index) const { return entries.at(static_cast<size_t>(index)); }

    // Under the process-wide media request lock, on the recorder's playback service handle (waiting for its
    // mutex); 0 without manager, recorder or handle.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

protected:
    void run() override;

private:
    DVRConnectManager* connectionManager;
    IfCommandFacade* commandFacade;
    const QUuid recorder;
    std::array<KyvSnapshotInfo, kMaxEntries> entries{};
    int entryCount = 0;
};
