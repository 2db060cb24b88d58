#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>

#include "KyvCode.h"
#include "core/IfBase.h"

class DVRConnectManager;
class IfCommandFacade;

// What the log viewers' logic objects share: control requests to one recorder's data-search service (its
// handle taken with a try-lock, so that a busy service fails at once with 0), the recorder of the last
// request, and the recorder of a search that has not announced its end yet. GUI thread only.
class DataSearchLogic : public QObject, public IfBase {
    Q_OBJECT

public:
    static constexpr int kDataSearchService = 3;
    static constexpr KyvCode kNoDetail = 1;

    ~DataSearchLogic() override;

    void clearDevice();
    QUuid device() const { return dvrId; }

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

signals:
    void receiveError(KyvCode code, KyvCode detail);

protected:
    explicit DataSearchLogic(QObject* parent);

    void setDevice(const QUuid& recorder) { dvrId = recorder; }
    // Sends the option to the stored recorder; a result other than 1 emits receiveError(result, 1).
    int request(int option, intptr_t param1);
    // A search was accepted: it runs on the stored recorder until `ended`.
    void started() { runningOn = dvrId; }
    void ended() { runningOn = QUuid(); }
    // Stops a search still running, waiting for a busy service, on the recorder it runs on also when the
    // viewer has let that recorder go since. The recorder when the stop failed (what the search writes into
    // must then be kept until its service closes), otherwise null.
    QUuid stopBeforeLeaving(int stopOption);
    // "DVR n" for the recorder's place in the manager's list.
    QString labelOf(const QUuid& recorder);

    DVRConnectManager* connectManager = nullptr;

private:
    int sendControl(const QUuid& recorder, int option, intptr_t param1);

    std::unique_ptr<IfCommandFacade> commandFacade;
    QUuid dvrId;
    QUuid runningOn;
    bool waitForHandle = false;
};
