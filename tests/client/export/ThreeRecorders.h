#pragma once

#include <QList>
#include <QUuid>

#include "ManagerFixture.h"

namespace exporttest {

// The connection manager over three stored recorders at 127.0.0.1, .2 and .3, in that order. Nothing listens
// on their port: they stay unconnected, which the recorder lists do not mind.
class ThreeRecorders : public managertest::ManagerFixture {
protected:
    void SetUp() override {
        recorders[1].ip = "127.0.0.2";
        recorders[2].ip = "127.0.0.3";
        for (managertest::StoredRecorder& recorder : recorders) {
            recorder.port = 1;
        }
        store({&recorders[0], &recorders[1], &recorders[2]});
        ASSERT_NE(start(), nullptr);
    }

    QList<QUuid> uuids() const { return {recorders[0].dvrId, recorders[1].dvrId, recorders[2].dvrId}; }

    managertest::StoredRecorder recorders[3];
};

} // namespace exporttest
