/*
 * Writes the client user file a test needs into its scratch data folder. The users pass from
 * writeUsers to writeUserFile, which turns them into one text of INI groups in the given order,
 * with enciphered passwords, and replaces the file with it.
 */
#include "UserFileFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/PasswordCipher.h"

QString UserFileFixture::file(const char* name) const {
    return QString::fromStdString(dataFolder.dataFile(name));
}

void UserFileFixture::writeUsers(std::initializer_list<User> users) const {
    writeUserFile(file("CMSUser.ini"), std::span<const User>(users.begin(), users.size()));
}

void UserFileFixture::writeUserFile(const QString& path, std::span<const User> users) {
    QByteArray text;
    for (const User& user : users) {
        // The first arg call fills %1 to %3 together and the later ones fill the lowest number
        // left, so their order must follow the placeholders.
        text += QStringLiteral("[%1]\nusername=%2\npassword=%3\ndescript=\nlevel=%4\npreview=%5\nplayback=%6\nsetup=%7\n")
                    .arg(QString::fromUtf8(user.group), QString::fromUtf8(user.name),
                         encryptPassword(QString::fromUtf8(user.password)))
                    .arg(user.level)
                    .arg(user.preview)
                    .arg(user.playback)
                    .arg(user.setup)
                    .toUtf8();
    }
    // QFile creates no folders, so the open below would fail in a data folder that lacks this one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
}

void UserFileFixture::writeAdminAndOperator() const {
    writeUsers({{"admin", "admin", "a1", 1, 1, 1, 1}, {"op", "op", "pw", 0, 1, 0, 0}});
}
