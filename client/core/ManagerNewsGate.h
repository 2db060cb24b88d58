#pragma once

#include <QRecursiveMutex>
#include <QUuid>

#include <functional>
#include <memory>

class DVRConnectManager;
class QObject;

// Hands the connection manager's news of a recorder connected or about to disconnect, on the manager's
// thread, to a streaming control that may be deleted meanwhile: a call under way when the control closes the
// gate is waited for, and a later one does nothing.
class ManagerNewsGate {
public:
    using Handler = std::function<void(QUuid)>;

    ManagerNewsGate();
    // Direct connections to `manager`'s deviceConnected and deviceDisconnecting, for as long as `context`
    // lives.
    void attach(DVRConnectManager* manager, QObject* context, Handler connected, Handler disconnecting);
    void close();

private:
    struct State {
        QRecursiveMutex mutex;
        bool open = true;
    };
    static void pass(const std::shared_ptr<State>& state, const Handler& handler, QUuid recorder);

    std::shared_ptr<State> state_;
};
