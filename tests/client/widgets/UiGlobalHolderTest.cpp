/*
 * Checks the rules of the process-wide holder for the camera tree and for the widgets it hands
 * out. A view is kept only when a mutex was registered before it, and locking then works on that
 * mutex across threads. All tests share the one holder, so TearDown takes back what they
 * registered.
 */
#include "interface/shell/UiGlobalHolder.h"

#include "widgets/UiKeyboard.h"
#include "widgets/UiStartPanel.h"

#include <QListView>
#include <QMutex>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

class UiGlobalHolderTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The view and the mutex are members of the fixture, so the holder must forget them before
        // they are destroyed.
        holder_->setCameraTreeView(nullptr);
        holder_->setCameraTreeMutex(nullptr);
        holder_->releaseWidgets();
    }

    UiGlobalHolder* const holder_ = UiGlobalHolder::getInstance();
    QListView view_;
    QMutex cameraTreeMutex_;
};

} // namespace

TEST_F(UiGlobalHolderTest, KeepsNoCameraTreeViewWhileNoCameraTreeLockIsRegistered) {
    holder_->setCameraTreeView(&view_);
    EXPECT_EQ(holder_->getCameraTreeView(), nullptr);
    // With no mutex registered, both calls must simply return.
    holder_->lockCameraTree();
    holder_->unlockCameraTree();

    holder_->setCameraTreeMutex(&cameraTreeMutex_);
    // The view offered earlier was dropped, not kept for later; it has to be set again.
    EXPECT_EQ(holder_->getCameraTreeView(), nullptr);
    holder_->setCameraTreeView(&view_);
    EXPECT_EQ(holder_->getCameraTreeView(), &view_);
}

TEST_F(UiGlobalHolderTest, AnotherThreadWaitsForTheCameraTreeUntilTheGuiThreadUnlocksIt) {
    holder_->setCameraTreeMutex(&cameraTreeMutex_);
    holder_->lockCameraTree();
    std::atomic<bool> locked{false};
    std::thread reader([&] {
        UiGlobalHolder::getInstance()->lockCameraTree();
        locked = true;
        UiGlobalHolder::getInstance()->unlockCameraTree();
    });
    // Gives the reader time to reach the lock and block there.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(locked);
    holder_->unlockCameraTree();
    reader.join();
    EXPECT_TRUE(locked);
    // The mutex must be free after both threads, and it is unlocked again because a QMutex must
    // not be destroyed while locked.
    EXPECT_TRUE(cameraTreeMutex_.tryLock());
    cameraTreeMutex_.unlock();
}

TEST_F(UiGlobalHolderTest, HandsOutOneKeyboardOneStartUpFormAndOneLocalUserList) {
    UiKeyboard* keyboard = holder_->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(holder_->getKeyboard(), keyboard);
    EXPECT_EQ(keyboard->parent(), nullptr);
    UiStartPanel* panel = holder_->getStartPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(holder_->getStartPanel(), panel);
    ASSERT_NE(holder_->getLocalUserList(), nullptr);
    EXPECT_EQ(holder_->getLocalUserList(), UiGlobalHolder::getInstance()->getLocalUserList());
}
