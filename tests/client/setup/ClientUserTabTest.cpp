// The client setup frame's "User Management " tab over a real client user file: who may open it, the rules
// of Apply and Delete, adding, renaming, the selection and the sorting of the table.
#include "ClientUserTabFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "core/PasswordCipher.h"
#include "interface/shell/CurrentUser.h"

namespace clientframetest {
namespace {

// Drives the user tab through its widgets and checks the result twice, in what the table and form
// show and in what the user file holds. A test writes the users first and then calls openTab,
// which logs one of them in and brings the tab up over that file. Changes go through the form and
// apply(), or through a selected row and the Delete button, and storedUsers() reads the groups
// back. Refusals are checked by comparing the file's digest before and after. A test that needs
// the boxes shown outside apply() must have a ModalBoxAnswerer alive before the step that raises
// them.
constexpr char kErrorTitle[] = "Error";
constexpr char kNameOrPassword[] = "User name is empty or password is incorrect !!!";
constexpr char kNameCharacters[] = "User name must exclude blank(' ') and percent sign('%') !!!";
constexpr char kNameSlashes[] = "User name must exclude slash('/') and backslash('\\') !!!";
constexpr char kNameUsed[] = "This User Name was already used, please choose another one !!!";
constexpr char kLastAdministrator[] = "Delete administrator is prohibited !!!";

// Joins title and text the way apply() reports a box, so the two can be compared directly:
// shownBox("Error", "x") gives "Error|x". A box without a title starts with the bar, as in "|This
// User Name was already used, ...".
QString shownBox(const char* title, const char* text) {
    return QString::fromUtf8(title) + QLatin1Char('|') + QString::fromUtf8(text);
}

// The built-in administrator and an operator.
const std::vector<UserFileFixture::User> kAdminAndJohn = {{"admin", "admin", "a1", 1, 1, 1, 1},
                                                          {"john", "john", "jpw", 0, 1, 0, 0}};

// The answerer is made before openTab because the box comes up while the tab is being opened. The
// size is asserted before first() is read, since first() must not be called on an empty list.
TEST_F(ClientUserTabFixture, AUserOfLevelZeroIsSentBackToGeneral) {
    writeUsers(kAdminAndJohn);
    const ModalBoxAnswerer answerer;
    openTab(QStringLiteral("john"));
    EXPECT_EQ(part<QTabWidget>("tabWidget")->currentIndex(), 0);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, QStringLiteral("Error"));
    EXPECT_EQ(answerer.boxes().first().text,
              QStringLiteral("Sorry !!! You are not authorized to perform this function !!"));
}

// One form that Apply must refuse, with the box expected for it. The label becomes the end of the
// test's name, so it must be unique and hold letters and digits only; title may be empty.
struct RefusedForm {
    const char* label;
    const char* name;
    const char* password;
    const char* confirmation;
    const char* title;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its messages instead
// of the struct's raw bytes.
void PrintTo(const RefusedForm& form, std::ostream* out) {
    *out << form.label;
}

// Takes the fixture and the parameter from two bases, so the refusal cases share a single test
// body.
class RefusedUserForm : public ClientUserTabFixture, public ::testing::WithParamInterface<RefusedForm> {};

// The digest is taken after the tab is open, so it covers only what the form and Apply do. The
// logged-in user is the administrator, which leaves the form's content as the reason for the
// refusal.
TEST_P(RefusedUserForm, ShowsWhyAndWritesNothing) {
    const RefusedForm& form = GetParam();
    writeUsers(kAdminAndJohn);
    openTab(QStringLiteral("admin"));
    const QByteArray before = userFileDigest();
    click("addUserPushButton");
    fillForm(QString::fromUtf8(form.name), QStringLiteral("night"), QString::fromUtf8(form.password),
             QString::fromUtf8(form.confirmation));

    // Comparing whole lists also proves that exactly one box came, so a form that breaks a rule
    // does not raise a second message.
    EXPECT_EQ(apply(), QStringList{shownBox(form.title, form.text)});
    EXPECT_EQ(userFileDigest(), before);
    // The refused input must stay in all four fields, so that the operator can correct it instead
    // of typing it again.
    EXPECT_EQ(formTexts(), QStringList({QString::fromUtf8(form.name), QStringLiteral("night"),
                                        QString::fromUtf8(form.password), QString::fromUtf8(form.confirmation)}));
    // Apply stays enabled because the form still holds an unsaved user.
    EXPECT_TRUE(part<QPushButton>("applyModifyPushButton")->isEnabled());
}

// The name rules, the password rules and the check for a used name have their own texts, and the
// last kind comes in a box without a title. Passwords are compared with case, so "Pw1" and "pw1"
// differ, while names are compared without it, so "JOHN" collides with the stored "john".
INSTANTIATE_TEST_SUITE_P(
    ClientUserTab, RefusedUserForm,
    ::testing::Values(RefusedForm{"Blank", "john doe", "pw", "pw", kErrorTitle, kNameCharacters},
                      RefusedForm{"Percent", "50%", "pw", "pw", kErrorTitle, kNameCharacters},
                      RefusedForm{"Slash", "night/day", "pw", "pw", kErrorTitle, kNameSlashes},
                      RefusedForm{"Backslash", "night\\day", "pw", "pw", kErrorTitle, kNameSlashes},
                      RefusedForm{"EmptyName", "", "pw", "pw", kErrorTitle, kNameOrPassword},
                      RefusedForm{"EmptyConfirmation", "carol", "pw", "", kErrorTitle, kNameOrPassword},
                      RefusedForm{"PasswordsDifferInCase", "carol", "Pw1", "pw1", kErrorTitle, kNameOrPassword},
                      RefusedForm{"NameOfAnotherInOtherCase", "JOHN", "pw", "pw", "", kNameUsed},
                      RefusedForm{"BuiltInAdministratorInOtherCase", "ADMIN", "pw", "pw", "", kNameUsed}),
    [](const ::testing::TestParamInfo<RefusedForm>& info) { return std::string(info.param.label); });

// Adds one user through the form and follows it into the file and the table, then adds a second
// without pressing Add again.
TEST_F(ClientUserTabFixture, AnAddedUserIsStoredWithItsRightsAndShown) {
    writeUsers(kAdminAndJohn);
    openTab(QStringLiteral("admin"));
    click("addUserPushButton");
    // The password holds a blank on purpose: the ban on blanks is for names, and the blank must
    // survive storing and decrypting.
    fillForm(QStringLiteral("carol"), QStringLiteral("night shift"), QStringLiteral("Se cret5"),
             QStringLiteral("Se cret5"));
    clickBox("userAuthoriztionRadioButton");
    // Playback is the only right clicked here. The "1" stored for preview and the "0" for setup
    // therefore come from the form's own starting state for a new user.
    clickBox("playbackCheckBox");

    EXPECT_TRUE(apply().isEmpty());
    const QJsonObject carol = storedUsers().value(QStringLiteral("carol")).toObject();
    EXPECT_EQ(carol.value(QStringLiteral("username")).toString(), QStringLiteral("carol"));
    EXPECT_EQ(carol.value(QStringLiteral("descript")).toString(), QStringLiteral("night shift"));
    EXPECT_EQ(carol.value(QStringLiteral("level")).toString(), QStringLiteral("0"));
    EXPECT_EQ(carol.value(QStringLiteral("playback")).toString(), QStringLiteral("1"));
    EXPECT_EQ(carol.value(QStringLiteral("preview")).toString(), QStringLiteral("1"));
    EXPECT_EQ(carol.value(QStringLiteral("setup")).toString(), QStringLiteral("0"));
    // The stored password goes through decryptPassword before the comparison, because the file
    // does not hold it as typed.
    EXPECT_EQ(decryptPassword(carol.value(QStringLiteral("password")).toString()), QStringLiteral("Se cret5"));
    // Where the new group stands in the file is the settings writer's choice.
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_TRUE(shownNames().contains(QStringLiteral("carol")));
    // The form is ready for the next user.
    EXPECT_EQ(formTexts(), QStringList({"", "", "", ""}));
    EXPECT_FALSE(part<QPushButton>("applyModifyPushButton")->isEnabled());

    // The form still stands for a new user after a save, so filling it is enough. A name of 40
    // characters must be accepted and shown uncut.
    const QString longName(40, QLatin1Char('n'));
    fillForm(longName, QString(), QStringLiteral("pw"), QStringLiteral("pw"));
    EXPECT_TRUE(apply().isEmpty());
    EXPECT_TRUE(shownNames().contains(longName));
}

// 128 users: the built-in administrator and user001 to user127.
class FullUserTable : public ClientUserTabFixture {
protected:
    // Builds the full table in two passes, first the names and then the users. With "admin" in
    // front, the loop from 1 to 127 brings the count to 128.
    void SetUp() override {
        ClientUserTabFixture::SetUp();
        names_.push_back("admin");
        for (int user = 1; user < 128; ++user) {
            // The number is padded with zeros to three digits, so 7 gives "user007" and the names
            // sort in the order of their numbers.
            names_.push_back(QStringLiteral("user%1").arg(user, 3, 10, QLatin1Char('0')).toStdString());
        }
        // c_str() is taken only after names_ has its final size. A later push_back could move the
        // strings and leave earlier pointers dangling.
        std::vector<User> users;
        for (const std::string& name : names_) {
            // The administrator gets 1 in all four numbers, the others 0, 1, 0, 0, the same set as
            // "john" has.
            const int administrator = name == "admin" ? 1 : 0;
            users.push_back({name.c_str(), name.c_str(), "pw", administrator, 1, administrator, administrator});
        }
        writeUsers(users);
    }

    // Kept as a member so that the strings outlive the pointers taken from them in SetUp.
    std::vector<std::string> names_;
};

// The limit holds in two places: the Add button is disabled at 128 users, and Apply refuses as
// well, because the form can be filled without pressing Add. Deleting one user brings the table to
// 127 and enables Add again.
TEST_F(FullUserTable, RefusesANewUserUntilOneIsDeleted) {
    openTab(QStringLiteral("admin"));
    ASSERT_EQ(shownNames().size(), 128);
    EXPECT_FALSE(part<QPushButton>("addUserPushButton")->isEnabled());
    const QByteArray before = userFileDigest();

    // The form stands for a new user before any row was chosen.
    fillForm(QStringLiteral("carol"), QString(), QStringLiteral("pw"), QStringLiteral("pw"));
    EXPECT_FALSE(part<QPushButton>("addUserPushButton")->isEnabled());
    EXPECT_EQ(apply(), QStringList{shownBox("Error", "Exceed the maximum number of users!")});
    EXPECT_EQ(userFileDigest(), before);

    clickRow(QStringLiteral("user127"));
    click("deleteUserPushButton");
    EXPECT_EQ(shownNames().size(), 127);
    EXPECT_TRUE(part<QPushButton>("addUserPushButton")->isEnabled());
    EXPECT_FALSE(storedUsers().contains(QStringLiteral("user127")));
}

// The first half has a single user of level 1, whose deletion is refused with a box. The second
// half has two, so one of them can go without any box.
TEST_F(ClientUserTabFixture, TheLastAdministratorStaysAndASecondOneGoesWithoutAQuestion) {
    writeUsers({{"boss", "boss", "b1", 1, 1, 1, 1}, {"op", "op", "pw", 0, 1, 0, 0}});
    openTab(QStringLiteral("boss"));
    const QByteArray before = userFileDigest();
    {
        // The block ends this answerer's life before the second half makes its own, so the boxes
        // of the two halves are not mixed.
        const ModalBoxAnswerer answerer;
        clickRow(QStringLiteral("boss"));
        click("deleteUserPushButton");
        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes().first().title, QString());
        EXPECT_EQ(answerer.boxes().first().text, QString::fromUtf8(kLastAdministrator));
    }
    EXPECT_EQ(userFileDigest(), before);
    EXPECT_EQ(shownNames(), QStringList({"boss", "op"}));

    writeUsers({{"boss", "boss", "b1", 1, 1, 1, 1}, {"chief", "chief", "c1", 1, 1, 1, 1}});
    // The old frame still shows the users of the first half. It is dropped before openTab makes a
    // new one over the rewritten file.
    frame.reset();
    openTab(QStringLiteral("boss"));
    const ModalBoxAnswerer answerer;
    clickRow(QStringLiteral("chief"));
    click("deleteUserPushButton");
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(shownNames(), QStringList({"boss"}));
    EXPECT_EQ(storedUsers().keys(), QStringList({"boss"}));
}

// A rename has to move the account to a group of the new name with its password intact, drop the
// old group, and leave the selection on the renamed user, so that the next Delete hits the right
// one.
TEST_F(ClientUserTabFixture, ARenamedUserLogsInUnderTheNewNameOnly) {
    writeUsers({{"admin", "admin", "a1", 1, 1, 1, 1}, {"bob", "bob", "bpw", 0, 1, 1, 0},
                {"zoe", "zoe", "zpw", 0, 1, 0, 0}});
    openTab(QStringLiteral("admin"));
    clickRow(QStringLiteral("bob"));
    // Only the name changes. The password fields keep what choosing the row put there, which is
    // why "bpw" must still be the stored password.
    part<QLineEdit>("userNameLineEdit")->setText(QStringLiteral("rob"));
    EXPECT_TRUE(apply().isEmpty());

    const QJsonObject stored = storedUsers();
    EXPECT_TRUE(stored.contains(QStringLiteral("rob")));
    EXPECT_FALSE(stored.contains(QStringLiteral("bob")));
    EXPECT_EQ(decryptPassword(stored.value(QStringLiteral("rob")).toObject().value(QStringLiteral("password")).toString()),
              QStringLiteral("bpw"));
    // loginCurrentUser gives 0 for a login that succeeds; the old name, no longer stored, gives 1.
    EXPECT_EQ(loginCurrentUser(QStringLiteral("bob"), QStringLiteral("bpw")), 1);
    EXPECT_EQ(loginCurrentUser(QStringLiteral("rob"), QStringLiteral("bpw")), 0);
    // The login as "rob" was only a probe, so the administrator is made the current user again
    // before the tab is used further.
    setCurrentUser(QStringLiteral("admin"));

    // The renamed user stays selected, in its new place.
    EXPECT_EQ(shownNames().size(), 3);
    // selectedRows(3) gives one index per selected row, taken in column 3, where the table holds
    // the user name.
    const QModelIndexList selected = table()->selectionModel()->selectedRows(3);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), QStringLiteral("rob"));
    // No row is clicked before this Delete. It works on the selection left by the rename, and
    // "rob" must go while "admin" and "zoe" stay.
    click("deleteUserPushButton");
    EXPECT_EQ(storedUsers().keys(), QStringList({"admin", "zoe"}));
    EXPECT_EQ(shownNames(), QStringList({"admin", "zoe"}));
}

// The account taken over from the older file lives in the group "DefaultUser": saving it moves it to a group
// of its name instead of adding a second account.
TEST_F(ClientUserTabFixture, SavingTheTakenOverAccountKeepsOneAccount) {
    // For the second user the group name and the user name differ: "DefaultUser" against "old".
    // The table shows the user name, so the row is looked up as "old".
    writeUsers({{"admin", "admin", "a1", 1, 1, 1, 1}, {"DefaultUser", "old", "opw", 1, 1, 1, 1}});
    openTab(QStringLiteral("admin"));
    clickRow(QStringLiteral("old"));
    part<QLineEdit>("descriptionLineEdit")->setText(QStringLiteral("taken over"));
    EXPECT_TRUE(apply().isEmpty());
    EXPECT_EQ(storedUsers().keys(), QStringList({"admin", "old"}));
    EXPECT_EQ(shownNames().size(), 2);
    // Only the description was edited, so the account must still accept its former password after
    // moving to the new group.
    EXPECT_EQ(loginCurrentUser(QStringLiteral("old"), QStringLiteral("opw")), 0);
}

// A group without keys takes a place in the file's group order but no slot: a delete must still remove the
// chosen user, not the group at the slot's place in that order.
TEST_F(ClientUserTabFixture, ADeleteRemovesTheChosenUserPastAGroupThatHoldsNone) {
    writeUsers({{"admin", "admin", "a1", 1, 1, 1, 1}, {"carol", "carol", "cpw", 0, 1, 0, 0},
                {"dave", "dave", "dpw", 0, 1, 0, 0}});
    QFile file(userFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Puts an empty group right before carol's. The groups then run admin, empty, carol, dave,
    // while the slots run admin, carol, dave: carol is slot 1, but place 1 in the group order is
    // "empty".
    const QByteArray text = file.readAll().replace("[carol]", "[empty]\n[carol]");
    // Reading left the position at the end. Cutting the file to zero length also brings the
    // position back to the start, so the new text replaces the old one.
    file.resize(0);
    file.write(text);
    file.close();
    openTab(QStringLiteral("admin"));
    ASSERT_EQ(shownNames(), QStringList({"admin", "carol", "dave"}));

    clickRow(QStringLiteral("carol"));
    click("deleteUserPushButton");
    EXPECT_EQ(shownNames(), QStringList({"admin", "dave"}));
    const QJsonObject stored = storedUsers();
    EXPECT_FALSE(stored.contains(QStringLiteral("carol")));
    EXPECT_TRUE(stored.contains(QStringLiteral("dave")));
}

// John's row is chosen first as the contrast: Delete and the playback box are enabled there, so
// their disabled state on the administrator's row comes from the chosen user and not from the tab
// as a whole.
TEST_F(ClientUserTabFixture, TheBuiltInAdministratorKeepsItsNameLevelAndRights) {
    writeUsers(kAdminAndJohn);
    openTab(QStringLiteral("admin"));
    clickRow(QStringLiteral("john"));
    EXPECT_TRUE(part<QPushButton>("deleteUserPushButton")->isEnabled());
    EXPECT_TRUE(part<QCheckBox>("playbackCheckBox")->isEnabled());

    clickRow(QStringLiteral("admin"));
    EXPECT_FALSE(part<QPushButton>("deleteUserPushButton")->isEnabled());
    EXPECT_FALSE(part<QLineEdit>("userNameLineEdit")->isEnabled());
    EXPECT_FALSE(part<QGroupBox>("authorizationLevelGroupBox")->isEnabled());
    // The rights must be both set and locked. The name streamed after each check tells which box
    // failed.
    for (const char* right : {"setupCheckBox", "playbackCheckBox", "previewCheckBox"}) {
        EXPECT_TRUE(part<QCheckBox>(right)->isChecked()) << right;
        EXPECT_FALSE(part<QCheckBox>(right)->isEnabled()) << right;
    }
    EXPECT_TRUE(part<QLineEdit>("descriptionLineEdit")->isEnabled());
    EXPECT_TRUE(part<QLineEdit>("passwrodLineEdit")->isEnabled());
    EXPECT_TRUE(part<QLineEdit>("confirmPasswordLineEdit")->isEnabled());
}

// After a save the table shows the new text, the same user is selected and Apply is disabled, so
// switching to another tab finds no pending change and raises no box.
TEST_F(ClientUserTabFixture, ASavedChangeKeepsItsRowAndLeavesNothingToAsk) {
    writeUsers(kAdminAndJohn);
    openTab(QStringLiteral("admin"));
    clickRow(QStringLiteral("john"));
    part<QLineEdit>("descriptionLineEdit")->setText(QStringLiteral("day shift"));
    EXPECT_TRUE(part<QPushButton>("applyModifyPushButton")->isEnabled());
    EXPECT_TRUE(apply().isEmpty());

    EXPECT_EQ(storedUsers().value(QStringLiteral("john")).toObject().value(QStringLiteral("descript")).toString(),
              QStringLiteral("day shift"));
    // Column 5 holds the description. The row is looked up by name, and value() gives an empty
    // string instead of failing hard if the row is not found.
    EXPECT_EQ(shownColumn(5).value(rowOf(QStringLiteral("john"))), QStringLiteral("day shift"));
    const QModelIndexList selected = table()->selectionModel()->selectedRows(3);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), QStringLiteral("john"));
    EXPECT_FALSE(part<QPushButton>("applyModifyPushButton")->isEnabled());

    const ModalBoxAnswerer answerer;
    part<QTabWidget>("tabWidget")->setCurrentIndex(0);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_EQ(part<QTabWidget>("tabWidget")->currentIndex(), 0);
}

// The users are written out of alphabetical order, so file order, name order and level order can
// be told apart.
TEST_F(ClientUserTabFixture, TheSortChoiceAndTheHeaderSortTheTable) {
    writeUsers({{"admin", "admin", "a1", 1, 1, 1, 1}, {"zed", "zed", "z", 0, 1, 0, 0},
                {"bob", "bob", "b", 1, 1, 1, 1}, {"mia", "mia", "m", 0, 1, 0, 0}});
    openTab(QStringLiteral("admin"));
    QComboBox* choice = part<QComboBox>("comboBox");
    // Emits the signal that choosing an entry sends. QComboBox also sends it when the same entry
    // is chosen again, and here the second activation turns the order by name around.
    emit choice->activated(1);
    EXPECT_EQ(shownNames(), QStringList({"admin", "bob", "mia", "zed"}));
    emit choice->activated(1);
    EXPECT_EQ(shownNames(), QStringList({"zed", "mia", "bob", "admin"}));
    emit choice->activated(2);
    EXPECT_EQ(shownColumn(4), QStringList({"Administrator", "Administrator", "User", "User"}));

    QHeaderView* header = table()->horizontalHeader();
    // Aims at the middle of section 2, in the viewport's coordinates; near the edge of a section a
    // press could start a resize instead of a sort.
    const QPoint numberSection(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, numberSection);
    // Sorting by number gives back the order in which the users were written, and the combo box
    // must follow the choice made in the header.
    EXPECT_EQ(shownNames(), QStringList({"admin", "zed", "bob", "mia"}));
    EXPECT_EQ(choice->currentText(), QStringLiteral("Sort by No."));
}

// Delete is enabled only while a row is selected, so it must go off with the selection even though
// the form still shows the user.
TEST_F(ClientUserTabFixture, ASecondClickOnTheSelectedRowDeselectsIt) {
    writeUsers(kAdminAndJohn);
    openTab(QStringLiteral("admin"));
    clickRow(QStringLiteral("john"));
    EXPECT_EQ(table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(part<QPushButton>("deleteUserPushButton")->isEnabled());
    clickRow(QStringLiteral("john"));
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(part<QPushButton>("deleteUserPushButton")->isEnabled());
    // The form keeps the last user.
    EXPECT_EQ(formTexts().first(), QStringLiteral("john"));
}

} // namespace
} // namespace clientframetest
