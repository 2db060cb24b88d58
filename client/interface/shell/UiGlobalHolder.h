#pragma once

#include <QString>

#include <atomic>
#include <memory>

#include "core/ProgramMainWindow.h"

class IPCClient;
class LocalUserList;
class QAbstractItemView;
class QMutex;
class UiKeyboard;
class UiStartPanel;

// The process-wide holder of the user-interface objects that many classes reach without a chain of
// pointers. Created on first use and kept until the process ends. The main window sets its pointer when it
// is built and clears it when it goes; any thread may read it (the command gate does).
//
// The camera tree registers its lock here; any thread may lock and unlock it through the holder. The
// keyboard and the start-up form are widgets: the shell's widget library makes them on first request on the
// GUI thread, and releaseWidgets() must delete them before the application object goes.
class UiGlobalHolder {
public:
    static UiGlobalHolder* getInstance();

    QMainWindow* getMainWindow() const {
        return programMainWindow();
    }
    void setMainWindow(QMainWindow* mainWindow) {
        setProgramMainWindow(mainWindow);
    }

    void setCameraTreeMutex(QMutex* mutex);
    void lockCameraTree();
    void unlockCameraTree();
    void setCameraTreeView(QAbstractItemView* view);
    QAbstractItemView* getCameraTreeView() const;

    // The process's local-channel client, error texts and language, held by IfGlobalObjects.
    IPCClient* getIpcClient() const;
    // Sends a command on the local channel; nothing while the channel is not connected. GUI thread.
    void sendToLocalChannel(int routing, int command, const QString& text = QString()) const;
    // Hands a command to this process's own receivers of the channel, as the host relays one from another
    // program: for a command sent to the others that this process must follow too. GUI thread.
    void deliverHere(int command, const QString& text = QString()) const;
    QString getErrorText(int code) const;
    QString getLanguage() const;

    LocalUserList* getLocalUserList() const;

    UiKeyboard* getKeyboard();
    UiStartPanel* getStartPanel();
    void releaseWidgets();

private:
    UiGlobalHolder();
    ~UiGlobalHolder();

    std::atomic<QMutex*> cameraTreeMutex_{nullptr};
    std::atomic<QAbstractItemView*> cameraTreeView_{nullptr};
    const std::unique_ptr<LocalUserList> localUserList_;
    UiKeyboard* keyboard_ = nullptr;
    UiStartPanel* startPanel_ = nullptr;
};
