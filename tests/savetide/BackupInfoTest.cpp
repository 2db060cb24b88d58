// A task's request always points at the task's own camera list, in a copy too, so that a copy outlives
// the task it came from.
#include <gtest/gtest.h>

#include <memory>

#include "BackupInfo.h"
#include "ReportType.h"
#include "SavetideMetaTypes.h"

namespace {

TEST(BackupInfoRecord, ANewTaskIsEmptyAndPointsAtItsOwnList) {
    const BackupInfo task;

    EXPECT_TRUE(task.uid.isNull());
    EXPECT_TRUE(task.taskStartDateTime.isNull());
    EXPECT_FALSE(task.backupDate.isValid());
    EXPECT_EQ(task.camera, 0u);
    EXPECT_EQ(task.backupRequest.cameraCount, 0u);
    // Comparing addresses shows that the request refers to the array inside this very object, not
    // to a shared or null one.
    EXPECT_EQ(task.backupRequest.cameras, task.cameraList.data());
    EXPECT_EQ(task.backupRequest.userData, nullptr);
    EXPECT_EQ(task.backup, nullptr);
}

TEST(BackupInfoRecord, ACopyPointsAtItsOwnListAndNamesItselfWhereTheSourceDid) {
    // The source lives on the heap so that it can be destroyed before the copies are read.
    auto source = std::make_unique<BackupInfo>();
    source->uid = QUuid::createUuid();
    source->cameraList[0] = 7;
    source->backupRequest.cameraCount = 1;
    source->backupRequest.userData = source.get();
    const BackupInfo constructed(*source);
    BackupInfo assigned;
    assigned = *source;
    // The copies were made while the entry was 7. One that still shared the source's list would
    // now read 9, or freed memory after the reset.
    source->cameraList[0] = 9;
    source.reset();

    // A braced list needs one element type, so the address of the non-const copy is cast to match
    // the const one.
    for (const BackupInfo* copy : {&constructed, static_cast<const BackupInfo*>(&assigned)}) {
        EXPECT_EQ(copy->backupRequest.cameras, copy->cameraList.data());
        EXPECT_EQ(copy->backupRequest.cameras[0], 7);
        EXPECT_EQ(copy->backupRequest.cameraCount, 1u);
        EXPECT_EQ(copy->backupRequest.userData, copy);
    }
    EXPECT_EQ(constructed.uid, assigned.uid);
}

// Only a user pointer that held the source's own address is redirected to the copy; any other
// address is carried over unchanged.
TEST(BackupInfoRecord, ACopyKeepsAUserPointerToSomethingElse) {
    int other = 0;
    BackupInfo source;
    source.backupRequest.userData = &other;

    const BackupInfo copy(source);

    EXPECT_EQ(copy.backupRequest.userData, &other);
}

TEST(SavetideMetaTypes, TheEnumerationsAreKnownByTheirOwnNames) {
    // Lookup by name finds registered types only, so this call has to come first.
    registerSavetideMetaTypes();

    EXPECT_EQ(QMetaType::fromName("BACKUP_STATUS"), QMetaType::fromType<BACKUP_STATUS>());
    EXPECT_EQ(QMetaType::fromName("REPORT_TYPE"), QMetaType::fromType<REPORT_TYPE>());
    EXPECT_TRUE(QMetaType::fromName("ScheduleInfo*").isValid());
}

} // namespace
