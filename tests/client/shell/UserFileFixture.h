#pragma once

#include <QByteArray>
#include <QString>

#include <span>

#include <gtest/gtest.h>

#include "ScopedDataFolder.h"

// A scratch data folder whose client user file holds the groups a test writes, passwords enciphered as the
// client stores them.
class UserFileFixture : public ::testing::Test {
public:
    struct User {
        const char* group;
        const char* name;
        const char* password;
        int level;
        int preview;
        int playback;
        int setup;
    };

    // The client user file at path holding the users' groups in this order.
    static void writeUserFile(const QString& path, std::span<const User> users);

protected:
    QString file(const char* name) const;
    void writeUsers(std::initializer_list<User> users) const;
    // "admin" (level 1, playback and setup, password "a1") and "op" (level 0, preview only, password "pw").
    void writeAdminAndOperator() const;

    testsupport::ScopedDataFolder dataFolder;
};
