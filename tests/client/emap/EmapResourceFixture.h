#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPoint>
#include <QString>

#include <memory>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/emap/EmapItemData.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class UiEmap;
class UiEmapIcon;
class UiSplitterToolWidget;

namespace emaptest {

// The emulator's place in the connection manager's list.
constexpr int kRecorder = 1;

EmapItemData dataOf(const QTreeWidgetItem* entry);
QString placementOf(const QTreeWidgetItem* entry);
bool draggable(const QTreeWidgetItem* entry);
// The frame of the entry's e-map strip that it shows: 0 free, 40 placed, -1 another picture.
int shownFrame(const QTreeWidgetItem* entry);

// The connection manager with an unreachable recorder first and the emulator second, holding an analog
// camera, an IP camera with two sensors and one relay, two alarm inputs and one relay
// (tests/data/emap-resources); the e-map frame in a tool panel of a stand-in main window.
class EmapResourceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeFrame();
    // Map 1 to Map 8; below Map 2 the root of the emulator's map set "Hall" with its sub-map "Floor", and a
    // local sub-map "Annex"; `floorIcons` stand on "Floor".
    void writeStore(const QList<EmapItemData>& floorIcons = {});

    QTreeWidgetItem* mapItem(const QString& number) const;
    QTreeWidgetItem* recorderEntry() const;
    QPushButton* button(const char* name) const;
    QLabel* label() const;
    QList<UiEmapIcon*> icons() const;
    // Shows the map in the edit mode, painted so that the label stands over the picture.
    void editMap(const QString& number);
    // The resource entry dragged onto the map as the tree writes it, dropped at `at`; whether it was taken.
    // Qt delivers a drop only to the target of a running drag, so the event goes to the frame's filter.
    bool dropEntry(QTreeWidgetItem* entry, const QPoint& at);

    testsupport::ScopedDataFolder dataFolder;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    setuptest::SelectedRecorderSession session;
    QMainWindow mainWindow;
    UiSplitterToolWidget* panel = nullptr;
    UiEmap* frame = nullptr;
    // Cleared by a test's constructor, the emulator is the only recorder (at index 0).
    bool unreachableFirst = true;
};

} // namespace emaptest
