#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "ClientSetupFrameFixture.h"
#include "UserFileFixture.h"

class QAbstractButton;
class QTableView;

namespace clientframetest {

// The client setup frame shown on its "User Management " tab over a client user file that the test wrote,
// with a logged-in client user.
class ClientUserTabFixture : public ClientSetupFrameFixture {
protected:
    using User = UserFileFixture::User;

    QString userFile() const;
    void writeUsers(const std::vector<User>& users) const;
    // The user logged in, the frame made and shown, and its user tab made current.
    void openTab(const QString& loggedInUser);

    // The file's digest as sha256sum gives it.
    QByteArray userFileDigest() const;
    // The file's groups as Python's configparser reads them.
    QJsonObject storedUsers() const;

    QTableView* table() const;
    // The names of the table's rows, top to bottom, as shown.
    QStringList shownNames() const;
    // The texts of a shown column, top to bottom.
    QStringList shownColumn(int column) const;
    int rowOf(const QString& name) const;
    void clickRow(const QString& name) const;
    void click(const char* button) const;
    // A check box or radio button clicked on its indicator, where it takes clicks.
    void clickBox(const char* box) const;
    // The four line edits filled: name, description, password, confirmation.
    void fillForm(const QString& name, const QString& description, const QString& password,
                  const QString& confirmation) const;
    QStringList formTexts() const;
    // Apply pressed; the boxes it showed, each answered with its first button, as "title|text".
    QStringList apply() const;
};

} // namespace clientframetest
