#pragma once

#include <gtest/gtest.h>

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTreeView>
#include <QUuid>

#include <memory>

#include "ScopedDataFolder.h"
#include "interface/preview_playback/common/PreviewCameraItemInfo.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "preview_playback/UiViewPageWidget.h"

namespace viewpagetest {

// Every signal a page emits, in order, as "name(arguments)".
class PageSignals {
public:
    explicit PageSignals(UiViewPageWidget& page);
    const QStringList& all() const { return names_; }
    // The signals with this name, in order.
    QStringList named(const QString& name) const;
    // The signals without the pointer's and the overlays' notices, which come with any menu or swap.
    QStringList channelWork() const;
    void clear() { names_.clear(); }

private:
    // The connections end with it.
    QObject context_;
    QStringList names_;
};

PreviewCameraItemInfo ipCamera(int id, const QString& name, int visible, int streams);
PreviewCameraItemInfo analogCamera(int id, const QString& name);

// A data folder for the connection manager the pages take, and a camera tree registered with UiGlobalHolder as
// the main window registers it. The manager is ended after each test.
class ViewPageFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Recorder row 0 with these cameras, all of them in the tree, in a new model the view shows.
    void showTree(const QUuid& recorder, const QList<PreviewCameraItemInfo>& cameras);
    // The four cameras of the recorder: Lobby (two streams), Yard, Till (analog) and Office (three streams).
    void showFourCameras(const QUuid& recorder, int lobbyVisible = 1);

    testsupport::ScopedDataFolder dataFolder;
    QMutex treeLock;
    QTreeView treeView;
    std::unique_ptr<UiPreviewCameraTreeModel> model;
};

} // namespace viewpagetest
