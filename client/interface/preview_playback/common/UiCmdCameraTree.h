#pragma once

#include <QObject>
#include <QUuid>

#include <condition_variable>
#include <mutex>

#include "core/BaseCommand.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"

class UiBase;

// One load or refresh of the live view's camera tree, sent through a UiCommandFacade: execute runs the
// target's worker step on the command worker thread, complete the target's GUI step on the facade's thread.
// The tree logic it owns carries the camera records from the one step to the other. Whoever sends it leaves
// it alone until complete has run, then deletes it; a target that goes first detaches from it.
class UiCmdCameraTree : public QObject, public BaseCommand {
    Q_OBJECT
public:
    UiCmdCameraTree(const QUuid& recorder, int commandType, int argument1, int argument2, UiBase* target);

    int execute() override;
    int complete() override;

    int getResult() const { return result_; }
    IfPreviewCameraTree& cameraTree() { return cameraTree_; }
    int argument1() const { return argument1_; }
    // Set by the worker step when the tree is to stay as it is (a refresh of a camera it does not show).
    void setChangesNothing() { changesNothing_ = true; }
    bool changesNothing() const { return changesNothing_; }

    // From now on both steps leave the target alone. Waits up to the timeout for the worker to be done with
    // the command; true when it is, and the command may then be deleted.
    bool detach(std::chrono::milliseconds timeout);

private:
    int result_ = 0;
    QUuid recorder_;
    int commandType_;
    int argument1_;
    int argument2_;
    IfPreviewCameraTree cameraTree_;
    bool changesNothing_ = false;

    // Guards target_ and executed_ between the worker and the target's thread.
    std::mutex mutex_;
    std::condition_variable executedChanged_;
    UiBase* target_;
    bool executed_ = false;
};
