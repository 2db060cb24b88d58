/*
 * Hands one camera tree command to its target in two steps and lets the target withdraw; after
 * that execute returns 0 and complete returns the result stored so far.
 */
#include "interface/preview_playback/common/UiCmdCameraTree.h"

#include "interface/shell/UiBase.h"

UiCmdCameraTree::UiCmdCameraTree(const QUuid& recorder, int commandType, int argument1, int argument2,
                                 UiBase* target)
    : recorder_(recorder), commandType_(commandType), argument1_(argument1), argument2_(argument2),
      target_(target) {}

// The lock is held through the target's step, so that a detaching target waits for it to end.
int UiCmdCameraTree::execute() {
    std::lock_guard lock(mutex_);
    const int result =
        target_ != nullptr ? target_->execute(recorder_, commandType_, argument1_, argument2_, this) : 0;
    executed_ = true;
    executedChanged_.notify_all();
    return result;
}

int UiCmdCameraTree::complete() {
    UiBase* target = nullptr;
    {
        // Only the pointer is read under the lock; held through the target's step, it would block
        // a detach called from there.
        std::lock_guard lock(mutex_);
        target = target_;
    }
    if (target != nullptr) {
        result_ = target->complete(recorder_, commandType_, this);
    }
    return result_;
}

bool UiCmdCameraTree::detach(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    target_ = nullptr;
    // Waiting releases the lock, which execute needs to set the flag.
    return executedChanged_.wait_for(lock, timeout, [this] { return executed_; });
}
