/*
 * Points TMPDIR at a fresh folder for the length of a test and runs the Qt event loop while a test
 * waits. Sockets and signals in the test's own thread make progress only during such waits, so
 * tests use these helpers instead of sleeping.
 */
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPair>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Every test gets its own temporary folder as TMPDIR, so the channel's socket of one test never meets
// another's.
class LocalChannelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        previous_ = qgetenv("TMPDIR");
        // qgetenv returns an empty array for both an unset and an empty variable; this flag tells
        // them apart for TearDown.
        hadPrevious_ = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", folder_.path().toUtf8());
    }
    void TearDown() override {
        if (hadPrevious_)
            qputenv("TMPDIR", previous_);
        else
            qunsetenv("TMPDIR");
    }

    // The condition is called again and again, so it may gather data as it goes.
    static bool spinUntil(const std::function<bool()>& condition, int patienceMs = 60000) {
        QDeadlineTimer deadline(patienceMs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    static void spinFor(int ms) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QString folder() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

// The commands a client signalled, in order.
using ReceivedCommands = QList<QPair<int, QString>>;
