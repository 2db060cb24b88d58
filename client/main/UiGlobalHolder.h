#pragma once

#include <QString>

#include <atomic>

class IPCClient;
class QMainWindow;

// The process-wide holder of the user-interface objects that many classes reach without a chain of
// pointers. Created on first use and kept until the process ends. The main window sets its pointer when it
// is built and clears it when it goes; any thread may read it (the command gate does).
class UiGlobalHolder {
public:
    static UiGlobalHolder* getInstance();

    QMainWindow* getMainWindow() const {
        return mainWindow_.load();
    }
    void setMainWindow(QMainWindow* mainWindow) {
        mainWindow_.store(mainWindow);
    }

    // The process's local-channel client, error texts and language, held by IfGlobalObjects.
    IPCClient* getIpcClient() const;
    QString getErrorText(int code) const;
    QString getLanguage() const;

private:
    UiGlobalHolder() = default;

    std::atomic<QMainWindow*> mainWindow_{nullptr};
};
