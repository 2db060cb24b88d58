#pragma once

#include "ManagerFixture.h"

#include <QMainWindow>

namespace setuptest {

// The main window's stand-in: counts the calls of its keyboard slot.
class KeyboardCountingWindow : public QMainWindow {
    Q_OBJECT
public:
    int keyboardCalls = 0;

public slots:
    void vKeyboard() {
        ++keyboardCalls;
    }
};

// A running connection manager over an empty recorder store and a main window registered in the holder, as
// the setup dialogs find them in the client.
class SetupDialogFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the manager the dialogs find; by default over an empty store.
    virtual DVRConnectManager* startManager() {
        return start();
    }

    KeyboardCountingWindow mainWindow;
};

} // namespace setuptest
