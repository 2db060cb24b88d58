#pragma once

// The setup tree widget over the real connection manager and recorder emulators; the settings library's
// stand-in answers each recorder's camera, alarm and user lists and the rights of its login user "admin".
// The tree's pages are test pages that note their calls, and a test window offers the setup area.

#include <QAbstractItemModelTester>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "SetupAreaWindow.h"
#include "setup/UiTreeViewWidget.h"

class QTreeView;
class UiSetupTreeModel;

namespace setuptreewidgettest {

// What the stand-in answers for one recorder; every user has the same rights.
struct RecorderLists {
    std::vector<int32_t> cameras{10, 11, 12};
    std::vector<int32_t> alarms{501, 502};
    std::vector<std::string> users{"admin", "guest"};
    std::array<int32_t, 12> rights{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::vector<int32_t> cameraRights{1, 1, 1};
};

class SetupTreeWidgetFixture : public managertest::ManagerFixture {
protected:
    static constexpr int kSystemService = 4;
    static constexpr int kCameraService = 5;
    static constexpr int kAlarmService = 6;
    static constexpr int kCameraListId = 2000001;
    static constexpr int kAlarmListId = 3000001;
    static constexpr int kUserListId = 4000000;
    static constexpr int kUserCountId = 4000001;

    void SetUp() override;
    void TearDown() override;

    // An emulator that takes the login "admin" with "s3cret"; a stored recorder logging in that way.
    std::unique_ptr<testsupport::RecorderEmulatorProcess> startEmulator(const std::string& name);
    static managertest::StoredRecorder recorderOn(uint16_t port);
    // Stores the recorders, starts the manager and waits until those that have an emulator are connected.
    void startManager(std::vector<managertest::StoredRecorder*> stored,
                      std::vector<managertest::StoredRecorder*> connected,
                      std::chrono::milliseconds checkInterval = std::chrono::milliseconds(0));
    // The lists of a connected recorder, on its settings handles; or of every recorder, on any handle.
    void answerLists(const QUuid& recorder, const RecorderLists& lists);
    void answerListsOfEveryRecorder(const RecorderLists& lists);
    // Makes the tree with the test's pages, shows it and waits until it has entered "CMS Setting".
    void buildTree();
    // The tree over recorder A, connected to its emulator with these lists, and B, listed but not answering.
    void buildWithAAndB(const RecorderLists& lists);

    QTreeView* view() const;
    UiSetupTreeModel* model() const;
    SetupTreeItem* node(const QModelIndex& index) const;
    QModelIndex nvrManagementIndex() const;
    QModelIndex recorderIndex(const QUuid& recorder) const;
    // The child at that row of the recorder's branch of that kind, or the branch itself for row -1.
    QModelIndex branchChild(const QUuid& recorder, SetupNodeKind kind, int row = -1) const;
    QStringList childTexts(const QModelIndex& parent) const;
    SetupTreeItem* selected() const;
    // Expands the rows above, then clicks the row.
    void click(const QModelIndex& index);
    // Handles events until the condition holds.
    static bool waitFor(const std::function<bool()>& condition);
    // How many list requests of that id the stand-in answered on the recorder's handle of that service.
    int requestsOf(const QUuid& recorder, int service, int id) const;

    SetupAreaWindow window;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulatorA;
    managertest::StoredRecorder a;
    managertest::StoredRecorder b;
    std::unique_ptr<UiTreeViewWidget> tree;
    // Checks every change of the tree's model as the views see it.
    std::unique_ptr<QAbstractItemModelTester> modelTester;
};

} // namespace setuptreewidgettest
