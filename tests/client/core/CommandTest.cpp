// IfCommand: what reaches its target, what it keeps as its result, and what a copy takes.
#include <gtest/gtest.h>

#include "core/IfBase.h"
#include "core/IfCommand.h"

namespace {

// A logic object that records the request it carries out and answers a chosen code.
class RecordingTarget : public IfBase {
public:
    explicit RecordingTarget(int answer) : answer_(answer) {}

    // IfCommand::execute() reaches this override through the target pointer. It stores the whole
    // request before answering, so a test can compare every field afterwards.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override {
        ++calls;
        // The recorded copy gets a null target, so executing it would not call back into this
        // object.
        seen = IfCommand(recorder, op, service, id, param1, param2, nullptr);
        return answer_;
    }

    int calls = 0;
    IfCommand seen;

private:
    const int answer_;
};

const QUuid kRecorder = QUuid::fromString(QStringLiteral("{6f1c2a4e-0b7d-4c1e-9a55-3e2f8d9c1b07}"));

// With no target there is nobody to ask, so both the returned value and the stored result must be
// 0.
TEST(Command, WithoutTargetKeepsItsResult) {
    IfCommand command(kRecorder, 0, 5, 2000000, 0, 0, nullptr);

    EXPECT_EQ(command.execute(), 0);
    EXPECT_EQ(command.result, 0);
}

// The five request values all differ, so two swapped arguments would fail a comparison. The last
// one carries a pointer as an integer and must come through unchanged.
TEST(Command, HandsEveryFieldToItsTargetAndKeepsTheAnswer) {
    RecordingTarget target(4001401);
    int record = 0;
    IfCommand command(kRecorder, 1, 6, 3000000, 12, reinterpret_cast<intptr_t>(&record), &target);

    EXPECT_EQ(command.execute(), 4001401);

    EXPECT_EQ(command.result, 4001401);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.seen.recorder, kRecorder);
    EXPECT_EQ(target.seen.op, 1);
    EXPECT_EQ(target.seen.service, 6);
    EXPECT_EQ(target.seen.id, 3000000);
    EXPECT_EQ(target.seen.param1, 12);
    EXPECT_EQ(target.seen.param2, reinterpret_cast<intptr_t>(&record));
}

TEST(Command, TheBaseTargetAnswersZero) {
    IfBase target;
    IfCommand command(kRecorder, 0, 4, 1000001, 0, 0, &target);

    EXPECT_EQ(command.execute(), 0);
}

// A default-constructed command must be harmless to execute: op 0, service 13, id 9999 and no
// target, which gives 0.
TEST(Command, PlaceholderDoesNothing) {
    IfCommand placeholder;

    EXPECT_EQ(placeholder.op, 0);
    EXPECT_EQ(placeholder.service, 13);
    EXPECT_EQ(placeholder.id, 9999);
    EXPECT_EQ(placeholder.target, nullptr);
    EXPECT_EQ(placeholder.execute(), 0);
}

TEST(Command, AnExecutedCommandAssignedToAPlaceholderCarriesItsResult) {
    RecordingTarget target(1);
    IfCommand command(kRecorder, 2, 1, 3, 4, 5, &target);
    // The command runs before the assignment, so the copy must take over the finished result 1
    // together with the request.
    command.execute();

    IfCommand placeholder;
    placeholder = command;

    EXPECT_EQ(placeholder.result, 1);
    EXPECT_EQ(placeholder.recorder, kRecorder);
    EXPECT_EQ(placeholder.op, 2);
    EXPECT_EQ(placeholder.service, 1);
    EXPECT_EQ(placeholder.id, 3);
    EXPECT_EQ(placeholder.param1, 4);
    EXPECT_EQ(placeholder.param2, 5);
    EXPECT_EQ(placeholder.target, &target);
}

} // namespace
