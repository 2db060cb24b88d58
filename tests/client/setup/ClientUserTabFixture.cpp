/*
 * Works the user management tab with mouse clicks and form texts, and reads back what the table
 * shows and what the user file holds. openTab comes first, since the methods that touch widgets
 * need the frame it makes. Rows are found by their shown name, so callers need not know the order
 * of the table.
 */
#include "ClientUserTabFixture.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "ModalBoxAnswerer.h"
#include "interface/shell/CurrentUser.h"

namespace clientframetest {

namespace {

constexpr int kShownNameColumn = 3;
constexpr int kUserTab = 1;
// Inside the indicator of a check box or radio button.
constexpr int kIndicatorX = 6;

} // namespace

QString ClientUserTabFixture::userFile() const {
    return QString::fromStdString(dataFolder.dataFile("CMSUser.ini"));
}

void ClientUserTabFixture::writeUsers(const std::vector<User>& users) const {
    UserFileFixture::writeUserFile(userFile(), users);
}

// The user is set before the frame is made. The window has to be exposed before the tab is used,
// because the clicks go to positions in laid-out widgets.
void ClientUserTabFixture::openTab(const QString& loggedInUser) {
    setCurrentUser(loggedInUser);
    ASSERT_EQ(getCurrentUserName(), loggedInUser);
    makeFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    part<QTabWidget>("tabWidget")->setCurrentIndex(kUserTab);
}

// sha256sum prints the digest, blanks and the file name, so the part before the first blank is the
// digest.
QByteArray ClientUserTabFixture::userFileDigest() const {
    QProcess sha;
    sha.start(QStringLiteral("sha256sum"), {userFile()});
    EXPECT_TRUE(sha.waitForFinished(30000));
    EXPECT_EQ(sha.exitCode(), 0);
    return sha.readAllStandardOutput().split(' ').value(0);
}

QJsonObject ClientUserTabFixture::storedUsers() const {
    return QJsonDocument::fromJson(iniSections(userFile())).object();
}

QTableView* ClientUserTabFixture::table() const {
    return part<QTableView>("userListTableView");
}

QStringList ClientUserTabFixture::shownNames() const {
    return shownColumn(kShownNameColumn);
}

QStringList ClientUserTabFixture::shownColumn(int column) const {
    QStringList texts;
    const QAbstractItemModel* model = table()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts << model->index(row, column).data().toString();
    }
    return texts;
}

// Gives -1 when the name is not shown, and the first row when it is shown twice.
int ClientUserTabFixture::rowOf(const QString& name) const {
    return static_cast<int>(shownNames().indexOf(name));
}

void ClientUserTabFixture::clickRow(const QString& name) const {
    const int row = rowOf(name);
    ASSERT_GE(row, 0) << name.toStdString();
    QTableView* view = table();
    // Scrolling comes before the rectangle is taken, since a row out of sight has no position
    // inside the viewport to click on.
    view->scrollTo(view->model()->index(row, kShownNameColumn));
    const QRect cell = view->visualRect(view->model()->index(row, kShownNameColumn));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

void ClientUserTabFixture::click(const char* button) const {
    QTest::mouseClick(part<QPushButton>(button), Qt::LeftButton);
}

void ClientUserTabFixture::clickBox(const char* box) const {
    auto* button = part<QAbstractButton>(box);
    // Aims at the indicator near the left edge, because the middle of a wide box can lie beyond
    // its label, where a click does nothing.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(kIndicatorX, button->height() / 2));
}

void ClientUserTabFixture::fillForm(const QString& name, const QString& description, const QString& password,
                                    const QString& confirmation) const {
    part<QLineEdit>("userNameLineEdit")->setText(name);
    part<QLineEdit>("descriptionLineEdit")->setText(description);
    part<QLineEdit>("passwrodLineEdit")->setText(password);
    part<QLineEdit>("confirmPasswordLineEdit")->setText(confirmation);
}

QStringList ClientUserTabFixture::formTexts() const {
    QStringList texts;
    // Same order as the arguments of fillForm, so the two can be compared directly.
    for (const char* edit : {"userNameLineEdit", "descriptionLineEdit", "passwrodLineEdit", "confirmPasswordLineEdit"}) {
        texts << part<QLineEdit>(edit)->text();
    }
    return texts;
}

QStringList ClientUserTabFixture::apply() const {
    // Has to exist before the click, which does not return while a modal box is open. The result
    // has one "title|text" per box and is empty if none came up.
    const ModalBoxAnswerer answerer;
    click("applyModifyPushButton");
    QStringList boxes;
    for (const ModalBoxAnswerer::Box& box : answerer.boxes()) {
        boxes << box.title + QLatin1Char('|') + box.text;
    }
    return boxes;
}

} // namespace clientframetest
