#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeView>
#include <QUuid>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "main/UiMainWindow.h"

class DVRConnectManager;

namespace cameratreetest {

// One camera of an emulated recorder's settings store.
struct TreeCamera {
    bool ip = false;
    std::string name;
    int enable = 1;
    int visible = 1;
    int audio = 1;
};

// One emulated recorder: its cameras, its emulator and its QUuid in the client's recorder store.
struct TreeRecorder {
    std::vector<TreeCamera> cameras;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    std::string recordPath;
    uint16_t port = 0;
    // More options of its emulator.
    std::vector<std::string> emulatorOptions;
    QUuid id;
};

// Recorder emulators that serve camera settings, the client's recorder store naming them, the connection
// manager logged into all of them (status check every 300 ms), and the real main window over them with the
// real settings library. The window and the manager go at the end of each test.
class CameraTreeWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts an emulator serving these cameras, on the recorder's port once it had one.
    void serve(TreeRecorder& recorder, const std::string& name);
    // Stores the recorders in this order, starts the manager and waits until it has logged into each.
    void connectAll(std::vector<TreeRecorder*> recorders);
    MainWindow* makeWindow();
    // Processes events until the condition holds (60 s at most).
    static bool spinUntil(const std::function<bool()>& condition);

    QTreeView* treeView() const;
    // The model the view shows now: every rebuild replaces it.
    QAbstractItemModel* treeModel() const;
    QModelIndex recorderNode(int row) const;
    bool loaded(int row, int cameras) const;
    // Whether the node's icon is that 20 x 20 frame of the tree strip ("nvr.png", "camera.png", "voice.png").
    static bool showsFrame(const QModelIndex& node, const QString& image, int x);
    // Near the left end of the item's text: the narrow panel may cut its right end off.
    QPoint pointOf(const QModelIndex& index) const;
    // A right click on the item as the window system delivers it: the press, then the context-menu event.
    void rightClick(const QModelIndex& index);
    // The setting requests the recorder received, oldest first.
    static std::vector<std::string> settingRequests(const TreeRecorder& recorder);

    testsupport::ScopedDataFolder dataFolder;
    DVRConnectManager* manager = nullptr;
    std::unique_ptr<MainWindow> window;

private:
    std::string writeSettings(const TreeRecorder& recorder, const std::string& name) const;
};

} // namespace cameratreetest
