// The user editor page driven as an operator drives it, against scripted user and camera lists of the
// settings library's stand-in behind the real command gate and connection manager.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "SystemPageFixture.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/user/UiUserSettingForm.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// A new account goes out through the action export under this id, while a change to a stored one
// goes through the set export under kUserId.
constexpr int kAddUserAction = 67;
constexpr int kUserId = 4100000;
const QString kNextLoginText = QStringLiteral("Your change will become effective when the next time you login.");
const QString kNameOrPasswordText = QStringLiteral("User name is empty or password is incorrect !!!");

// Builds an account as the recorder would return it. Fields not set here stay zero, so the time
// span is off and the rights other than camera and playback are not granted.
UserEntry storedAccount(int32_t id, const char* name, int32_t level, const char* password = "pw") {
    UserEntry user{};
    user.id = id;
    user.account.level = level;
    user.account.cameraCount = 16;
    for (int channel = 0; channel < 16; ++channel) {
        // The index counts from 0 and the page's boxes from 1, so index 0 ticks box 1 and index 1
        // leaves box 2 clear: the odd-numbered boxes are on.
        user.account.cameras[channel] = channel % 2 == 0 ? 1 : 0;
    }
    // Copying at most one byte less than the array leaves the last byte at the zero it was
    // initialised with, so a long name is cut but still terminated.
    std::strncpy(user.account.userName, name, sizeof(user.account.userName) - 1);
    std::strncpy(user.account.password, password, sizeof(user.account.password) - 1);
    user.rights.camera = 1;
    user.rights.playback = 1;
    user.remoteAccess.unlimited = 0;
    // Differs from the 30 minutes of a new account, so a test can tell a loaded value from the
    // default.
    user.remoteAccess.remoteAccessTime = 45;
    return user;
}

// Rebuilds the record from the bytes kept of the call's first argument. They make a full record
// only if the script for that call set firstCopySize; with fewer, the check fails and the rest of
// the record stays zero.
UserEntry entryOf(const SettingCall& call) {
    UserEntry record{};
    EXPECT_EQ(call.firstBytes.size(), sizeof(record));
    std::memcpy(&record, call.firstBytes.data(), std::min(call.firstBytes.size(), sizeof(record)));
    return record;
}

// Goes through the settings library's own conversion, so that tests can compare device times as
// dates and times.
QDateTime dateTimeOf(const KyvTime& time) {
    QDateTime dateTime;
    deviceTimeToDateTime(&time, dateTime);
    return dateTime;
}

// The editor of the recorder selected in the setup tree, on a recorder with 16 cameras.
class UserSettingPageTest : public SystemPageFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the scripts below and the page rely on what it sets
        // up.
        SystemPageFixture::SetUp();
        for (auto [function, id] : {std::pair{SettingExport::Action, kAddUserAction}, std::pair{SettingExport::Set, kUserId},
                                    std::pair{SettingExport::Get, kUserId}}) {
            SettingScript recorded = SettingScript::answering(KYVCODE_S_OKAY);
            // Keeps the whole account of each call, which entryOf needs to look at what the page
            // sent.
            recorded.firstCopySize = sizeof(UserEntry);
            answer(function, id, recorded);
        }
        // The camera list is read on the camera service, which the test cannot name.
        SettingScript cameras = SettingScript::answering(KYVCODE_S_OKAY);
        // The capacity of 16 decides how many camera boxes the page shows: 1 to 16 are visible and
        // 17 to 36 hidden.
        cameras.fill = [](void*, void* header) { static_cast<CameraSettingList*>(header)->capacity = 16; };
        settings.scriptAnyHandle(SettingExport::Get, 2000001, cameras);
        page = std::make_unique<UiUserSettingForm>();
        page->show();
    }
    void TearDown() override {
        // The page goes before the base fixture takes down what the page works with.
        page.reset();
        SystemPageFixture::TearDown();
    }

    // Scripts the two reads that load the accounts: 4000001 answers with count and capacity,
    // 4000000 with the records. A test may call it again later to change what the next read finds.
    void script(const std::vector<UserEntry>& users) {
        answer(SettingExport::Get, 4000001, 1, [count = int32_t(users.size())](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = count;
            static_cast<SettingListHeader*>(header)->capacity = 16;
        });
        // The list is captured by value because the answer runs later, when the vector the caller
        // passed may be gone.
        answer(SettingExport::Get, 4000000, 1, [users](void*, void* record) {
            auto* list = static_cast<SettingListHeader*>(record);
            for (size_t index = 0; index < users.size(); ++index) {
                // Writes into the array that the caller's entries pointer names, so it must have
                // room for every scripted user; the count answered under 4000001 is the same
                // number.
                static_cast<UserEntry*>(list->entries)[index] = users[index];
            }
        });
    }

public:
    // Enters the account with this id (-1: a new one) as the setup tree does.
    void enter(int id, const std::vector<UserEntry>& users) {
        // The answers must be in place before refreshSetting() reads them. The mark comes last, so
        // that userCallsSinceMark() leaves out the calls made by loading.
        script(users);
        page->setCurrentChild(id);
        page->refreshSetting();
        markUserCalls();
    }

    // The mark is a position in the list of calls, so calls are skipped and not erased; onlyCall()
    // still looks them up without regard to it.
    void markUserCalls() { userCallMark = newCalls().size(); }
    // The calls on the settings service after the mark; the camera list goes to another service.
    Names userCallsSinceMark() const {
        // Indexed by the numeric value of SettingExport, so the order must follow that enum: get,
        // set, action.
        static const char* const kExportNames[] = {"get", "set", "action"};
        const std::vector<SettingCall> calls = newCalls();
        Names names;
        for (size_t index = userCallMark; index < calls.size(); ++index) {
            if (calls[index].handle == settingsService) {
                names.push_back(std::string(kExportNames[static_cast<int>(calls[index].function)]) + " " +
                                std::to_string(calls[index].id));
            }
        }
        return names;
    }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*page, name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
    // Takes channels from 1 to 36 in groups of 16 whose box numbers start again at 1. Channel 16
    // is "checkBox16", channel 17 is "checkBox1_2" (17 - 16 = 1) and channel 36 is "checkBox4_3"
    // (36 - 32 = 4). A box that does not exist gives null.
    QCheckBox* camera(int channel) const {
        static const char* const kSuffixes[] = {"", "_2", "_3"};
        const int group = channel <= 16 ? 0 : channel <= 32 ? 1 : 2;
        const int number = channel - group * 16;
        return page->findChild<QCheckBox*>(QStringLiteral("checkBox%1%2").arg(number).arg(kSuffixes[group]));
    }
    // Sends real key events, so the edit's length limit and input checks act as they do for an
    // operator. Clearing first makes the given text replace the old one.
    void type(const char* name, const QString& text) {
        QLineEdit* line = edit(name);
        line->clear();
        QTest::keyClicks(line, text);
    }
    void fillNewAccount(const char* name, const char* password) {
        type("userNameLineEdit", QString::fromLatin1(name));
        type("passwrodLineEdit", QString::fromLatin1(password));
        type("confirmPasswordLineEdit", QString::fromLatin1(password));
    }
    // Returns only after the boxes that the press opens are closed, so a test that expects one
    // creates its ModalBoxAnswerer beforehand.
    void pressApply() { QTest::mouseClick(child<QPushButton>("applyUserPushButton"), Qt::LeftButton); }

    std::unique_ptr<UiUserSettingForm> page;
    size_t userCallMark = 0;
};

TEST_F(UserSettingPageTest, ThePageRegistryMakesThisPage) {
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiUserSettingForm"));
    EXPECT_NE(dynamic_cast<UiUserSettingForm*>(made.get()), nullptr);
    // Neither the page of the fixture nor the one made here calls the settings library on
    // construction; reading starts with refreshSetting().
    EXPECT_TRUE(newCalls().empty());
    EXPECT_TRUE(child<QPushButton>("backToRootPushButton")->isHidden());
    EXPECT_EQ(edit("userNameLineEdit")->maxLength(), 31);
    EXPECT_EQ(edit("descriptionLineEdit")->maxLength(), 63);
    EXPECT_EQ(edit("passwrodLineEdit")->echoMode(), QLineEdit::Password);
}

TEST_F(UserSettingPageTest, ANewAccountStartsAsAUserWithEveryRightButUserAndAllCameras) {
    enter(-1, {storedAccount(1, "admin", 1)});

    EXPECT_TRUE(child<QRadioButton>("userAuthoriztionRadioButton")->isChecked());
    for (const char* right : {"systemSettingCheckBox", "cameraCheckBox", "alarmSettingCheckBox", "scheduleCheckBox",
                              "playbackCheckBox", "emapCheckBox", "powerOffCheckBox", "recordCheckBox"}) {
        EXPECT_TRUE(box(right)->isChecked()) << right;
    }
    EXPECT_FALSE(box("userCheckBox")->isChecked());
    EXPECT_FALSE(box("userCheckBox")->isEnabled());
    for (int channel = 1; channel <= 36; ++channel) {
        ASSERT_NE(camera(channel), nullptr) << channel;
        // isHidden() tells whether the box itself was hidden, whatever the state of its parents.
        // Boxes 17 to 36 are hidden but still ticked.
        EXPECT_EQ(camera(channel)->isHidden(), channel > 16) << channel;
        EXPECT_EQ(camera(channel)->isChecked(), true) << channel;
    }
    EXPECT_TRUE(box("checkBoxAll_2")->isChecked());
    EXPECT_TRUE(box("remoteAccessInfiniteCheckBox")->isChecked());
    // The minutes show their default even while unlimited access keeps the edit disabled.
    EXPECT_EQ(edit("remoteAccessTimeLineEdit")->text(), "30");
    EXPECT_FALSE(edit("remoteAccessTimeLineEdit")->isEnabled());
    EXPECT_TRUE(box("enalbeTimeSpanCheckBox")->isChecked());
    EXPECT_EQ(child<QDateEdit>("activationDateEdit")->date(), QDate::currentDate());
    EXPECT_EQ(child<QDateEdit>("expioryDateEdit")->date(), QDate::currentDate());
    EXPECT_FALSE(page->isModified());
}

// The Tab key walks the editor in the form's order: the account, its level and cameras, its time span and
// remote access, its rights, then the buttons; controls that are hidden or disabled are passed over.
TEST_F(UserSettingPageTest, TabWalksTheEditorInTheFormsOrder) {
    enter(-1, {storedAccount(1, "admin", 1)});
    // Lists every control of the form, including those that Tab skips here; the loop below leaves
    // only the reachable ones in the same order.
    QStringList order{"userNameLineEdit", "descriptionLineEdit", "passwrodLineEdit", "confirmPasswordLineEdit",
                      "userAuthoriztionRadioButton", "administratorAuthoriaztionRadioButton", "checkBoxAll_2"};
    for (int channel = 1; channel <= 36; ++channel) {
        order << camera(channel)->objectName();
    }
    order << QStringList{"enalbeTimeSpanCheckBox", "activationDateEdit", "expioryDateEdit",
                         "remoteAccessInfiniteCheckBox", "remoteAccessTimeLineEdit", "systemSettingCheckBox",
                         "cameraCheckBox", "alarmSettingCheckBox", "userCheckBox", "scheduleCheckBox",
                         "playbackCheckBox", "emapCheckBox", "powerOffCheckBox", "recordCheckBox",
                         "virtualKeyboardPushButton", "applyUserPushButton", "cancelUserPushButton",
                         "backToRootPushButton"};
    QStringList reachable;
    for (const QString& name : std::as_const(order)) {
        const auto* widget = page->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        const auto* radio = qobject_cast<const QRadioButton*>(widget);
        // Within a group of radio buttons Tab stops only at the checked one; the others are
        // reached with the arrow keys.
        const bool passedOver = radio != nullptr && !radio->isChecked();
        // isVisibleTo() asks whether the control would show if the page did. The focus policy is a
        // set of flags, so the Tab bit is tested on its own.
        if (widget->isVisibleTo(page.get()) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            !passedOver) {
            reachable << name;
        }
    }
    // Guards the filter itself: if it dropped too much or too little, the comparison at the end
    // could pass without proving the order.
    ASSERT_TRUE(reachable.contains("checkBox16"));
    ASSERT_FALSE(reachable.contains("checkBox1_2")) << "a recorder of 16 cameras";
    page->activateWindow();
    // Keyboard focus needs an active window; without it focusWidget() would not follow the Tab
    // presses.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    edit("userNameLineEdit")->setFocus(Qt::TabFocusReason);

    // Tab also steps through the sections of a date edit before it leaves it.
    QStringList walked{page->focusWidget()->objectName()};
    // The walk ends once it has as many names as there are reachable controls. The limit of four
    // presses for each of them leaves room for the date sections and ends the loop if the focus
    // gets stuck.
    for (int press = 0; press < 4 * reachable.size() && walked.size() < reachable.size(); ++press) {
        QTest::keyClick(page->focusWidget(), Qt::Key_Tab);
        // Steps between the sections of one date edit keep the same focus widget, so it is noted
        // once.
        if (page->focusWidget()->objectName() != walked.last()) {
            walked << page->focusWidget()->objectName();
        }
    }

    // Joined into one string each, so that a failure prints both complete walks side by side.
    EXPECT_EQ(walked.join(' ').toStdString(), reachable.join(' ').toStdString());
}

TEST_F(UserSettingPageTest, ANewAccountIsAddedWithTheDefaultsAndLinuxTimes) {
    enter(-1, {storedAccount(1, "admin", 1)});
    fillNewAccount("guard", "pw1");
    QSignalSpy changed(page.get(), &UiFormObject::settingChangedSignal);
    ModalBoxAnswerer answerer;
    // Replaces the list that enter() scripted, because the page reads the accounts again after a
    // successful add and must then find "guard".
    script({storedAccount(1, "admin", 1), storedAccount(2, "guard", 0, "pw1")});

    pressApply();

    // The add comes first, then the two reads of the whole list, since the new account's id is
    // known only to the recorder.
    EXPECT_EQ(userCallsSinceMark(), (Names{"action 67", "get 4000001", "get 4000000"}));
    const UserEntry added = entryOf(onlyCall(SettingExport::Action, kAddUserAction));
    // A new account is sent with -1 in place of an id.
    EXPECT_EQ(added.id, -1);
    EXPECT_EQ(added.account.level, 0);
    EXPECT_EQ(added.account.cameraCount, 16);
    for (int channel = 0; channel < 36; ++channel) {
        // Only the recorder's 16 cameras are granted: index 16 is sent as 0 although its hidden
        // box 17 is ticked.
        EXPECT_EQ(added.account.cameras[channel], channel < 16 ? 1 : 0) << channel;
    }
    EXPECT_STREQ(added.account.userName, "guard");
    EXPECT_STREQ(added.account.password, "pw1");
    const UserRightsBlock& rights = added.rights;
    EXPECT_EQ((std::vector<int32_t>{rights.systemSetting, rights.camera, rights.alarmSetting, rights.userManagement,
                                    rights.schedule, rights.k7, rights.k92, rights.emap, rights.powerOff,
                                    rights.playback, rights.k95, rights.record}),
              (std::vector<int32_t>{1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(added.timeSpan.enabled, 1);
    // Type 0 is the Linux form of a time; an account loaded with the Windows form keeps type 1
    // instead.
    EXPECT_EQ(added.timeSpan.activation.type, 0);
    EXPECT_EQ(added.timeSpan.expiry.type, 0);
    EXPECT_EQ(dateTimeOf(added.timeSpan.activation), QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
    // With both dates on today the span runs from 00:00:00 to 23:59:59, so the expiry day counts
    // in full.
    EXPECT_EQ(dateTimeOf(added.timeSpan.expiry).time(), QTime(23, 59, 59));
    EXPECT_EQ(added.remoteAccess.unlimited, 1);
    EXPECT_EQ(added.remoteAccess.remoteAccessTime, 30);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, kNextLoginText);
    // One successful apply announces the change once and clears the modified state.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(page->isModified());
}

TEST_F(UserSettingPageTest, ARefusedAddIsReportedAndTheNextApplyAddsAgain) {
    enter(-1, {storedAccount(1, "admin", 1)});
    SettingScript refused = SettingScript::answering(KyvCode(1002));
    // This script takes the place of the one from SetUp, so the size of the kept bytes has to be
    // given again.
    refused.firstCopySize = sizeof(UserEntry);
    answer(SettingExport::Action, kAddUserAction, refused);
    fillNewAccount("guard", "pw1");
    ModalBoxAnswerer answerer;

    pressApply();
    pressApply();

    // No list read follows a refused add, unlike after a successful one.
    EXPECT_EQ(userCallsSinceMark(), (Names{"action 67", "action 67"}));
    ASSERT_EQ(answerer.boxes().size(), 2);
    EXPECT_EQ(answerer.boxes().first().text, UiGlobalHolder::getInstance()->getErrorText(1002));
    EXPECT_NE(answerer.boxes().first().text, kNextLoginText);
    // The typed input and the modified state survive the refusal, which is why the second press
    // sends the add again.
    EXPECT_EQ(edit("userNameLineEdit")->text(), "guard");
    EXPECT_TRUE(page->isModified());
}

TEST_F(UserSettingPageTest, AdministratorLocksTheRightsAndUserFreesThemAgain) {
    enter(-1, {storedAccount(1, "admin", 1)});
    auto* administrator = child<QRadioButton>("administratorAuthoriaztionRadioButton");

    administrator->click();

    // Goes through whatever boxes the group holds, so it includes the user right, which an
    // ordinary account cannot have.
    for (QCheckBox* right : child<QWidget>("groupBox_2")->findChildren<QCheckBox*>()) {
        EXPECT_TRUE(right->isChecked()) << right->objectName().toStdString();
        EXPECT_FALSE(right->isEnabled()) << right->objectName().toStdString();
    }
    EXPECT_TRUE(camera(16)->isChecked());
    EXPECT_FALSE(camera(16)->isEnabled());
    // Disabling a group box disables the controls inside it, so one check covers the whole
    // section.
    EXPECT_FALSE(child<QWidget>("remoteAccessTimeGroupBox")->isEnabled());
    EXPECT_FALSE(child<QWidget>("timeSpanGroupBox")->isEnabled());

    child<QRadioButton>("userAuthoriztionRadioButton")->click();

    EXPECT_TRUE(box("systemSettingCheckBox")->isEnabled());
    // Going back to the user level does not free this one: it is cleared again and stays locked,
    // as on a fresh account.
    EXPECT_FALSE(box("userCheckBox")->isChecked());
    EXPECT_FALSE(box("userCheckBox")->isEnabled());
    EXPECT_TRUE(camera(3)->isEnabled());
    EXPECT_TRUE(child<QWidget>("remoteAccessTimeGroupBox")->isEnabled());
    EXPECT_TRUE(child<QWidget>("timeSpanGroupBox")->isEnabled());
    EXPECT_TRUE(page->isModified());
}

TEST_F(UserSettingPageTest, TheAdminAccountKeepsItsNameAndLevel) {
    enter(1, {storedAccount(1, "admin", 1), storedAccount(2, "clerk", 0)});

    // The name is locked on its own edit and the level through its group box. The stored user of
    // the next test can still be renamed.
    EXPECT_FALSE(edit("userNameLineEdit")->isEnabled());
    EXPECT_FALSE(child<QWidget>("authorizationLevelGroupBox")->isEnabled());
    EXPECT_EQ(edit("userNameLineEdit")->text(), "admin");
}

TEST_F(UserSettingPageTest, AStoredUserShowsItsOwnRightsAndCameras) {
    enter(2, {storedAccount(1, "admin", 1), storedAccount(2, "clerk", 0)});

    EXPECT_TRUE(edit("userNameLineEdit")->isEnabled());
    EXPECT_EQ(edit("passwrodLineEdit")->text(), "pw");
    // The expected values are those of storedAccount(): camera right on, system right off, box 1
    // on and box 2 off.
    EXPECT_TRUE(box("cameraCheckBox")->isChecked());
    EXPECT_FALSE(box("systemSettingCheckBox")->isChecked());
    EXPECT_TRUE(camera(1)->isChecked());
    EXPECT_FALSE(camera(2)->isChecked());
    // One clear camera box is enough to clear this box; here 8 of the 16 are clear.
    EXPECT_FALSE(box("checkBoxAll_2")->isChecked());
    EXPECT_FALSE(box("remoteAccessInfiniteCheckBox")->isChecked());
    EXPECT_EQ(edit("remoteAccessTimeLineEdit")->text(), "45");
    EXPECT_FALSE(box("enalbeTimeSpanCheckBox")->isChecked());
    // Filling the controls from the recorder does not count as a change by the operator.
    EXPECT_FALSE(page->isModified());
}

TEST_F(UserSettingPageTest, AnAccountStoredWithWindowsTimesKeepsThatForm) {
    UserEntry clerk = storedAccount(2, "clerk", 0);
    clerk.timeSpan.enabled = 1;
    QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime end(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC);
    // Type 1 is the Windows form, in contrast to the 0 that the page gives to new accounts.
    clerk.timeSpan.activation.type = 1;
    clerk.timeSpan.expiry.type = 1;
    dateTimeToDeviceTime(&clerk.timeSpan.activation, start);
    dateTimeToDeviceTime(&clerk.timeSpan.expiry, end);
    enter(2, {storedAccount(1, "admin", 1), clerk});
    // Checks that the stored date reached the page, so that the date sent later is known to come
    // from there.
    ASSERT_EQ(child<QDateEdit>("expioryDateEdit")->date(), QDate(2026, 12, 31));
    // Changes only the description, so the page has something to apply while both dates stay
    // untouched.
    type("descriptionLineEdit", "night shift");
    ModalBoxAnswerer answerer;

    pressApply();

    // A stored account is written and then read back alone by its own id; the whole list is not
    // read again as after an add.
    EXPECT_EQ(userCallsSinceMark(), (Names{"set 4100000", "get 4100000"}));
    const UserEntry sent = entryOf(onlyCall(SettingExport::Set, kUserId));
    EXPECT_EQ(sent.id, 2);
    EXPECT_EQ(sent.timeSpan.activation.type, 1);
    EXPECT_EQ(sent.timeSpan.expiry.type, 1);
    EXPECT_EQ(dateTimeOf(sent.timeSpan.expiry).date(), QDate(2026, 12, 31));
    EXPECT_STREQ(sent.account.description, "night shift");
    // The stored record had 0 here, yet 1 is sent, so this right is not simply copied from what
    // was loaded.
    EXPECT_EQ(sent.rights.schedule, 1);
}

// Each refused input shows its box, and nothing goes to the recorder.
struct ApplyCheckCase {
    // Becomes the end of the test's name, so it must be unique and may hold only letters, digits
    // and underscores.
    const char* name;
    // Spoils one input of an otherwise valid form. It works on the fixture from outside the class,
    // which is why the fixture's helpers are public.
    std::function<void(UserSettingPageTest&)> enter;
    const char* text;
    const char* title;
};

class UserSettingApplyChecks : public UserSettingPageTest, public ::testing::WithParamInterface<ApplyCheckCase> {
};

TEST_P(UserSettingApplyChecks, ShowTheirBoxAndSendNothing) {
    enter(-1, {storedAccount(1, "admin", 1), storedAccount(2, "clerk", 0)});
    // Starts from input that would pass, so that the refusal can come only from the one change the
    // case makes next.
    fillNewAccount("guard", "pw1");
    GetParam().enter(*this);
    // Set again after the case has changed its input, so that only calls made by the apply count.
    markUserCalls();
    ModalBoxAnswerer answerer;

    pressApply();

    EXPECT_TRUE(userCallsSinceMark().empty());
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(answerer.boxes().first().title, QString::fromUtf8(GetParam().title));
}

// The name "clerk" is refused because enter() put it in the account list. The empty titles belong
// to boxes that show no title.
INSTANTIATE_TEST_SUITE_P(
    Inputs, UserSettingApplyChecks,
    ::testing::Values(
        ApplyCheckCase{"EmptyName", [](UserSettingPageTest& test) { test.type("userNameLineEdit", ""); },
                       "User name is empty or password is incorrect !!!", "Error"},
        ApplyCheckCase{"Blank", [](UserSettingPageTest& test) { test.type("userNameLineEdit", "a b"); },
                       "User name must exclude blank(' ') and percent sign('%') !!!", "Error"},
        ApplyCheckCase{"Percent", [](UserSettingPageTest& test) { test.type("userNameLineEdit", "a%b"); },
                       "User name must exclude blank(' ') and percent sign('%') !!!", "Error"},
        ApplyCheckCase{"UsedName", [](UserSettingPageTest& test) { test.type("userNameLineEdit", "clerk"); },
                       "This User Name was already used, please choose another one !!!", ""},
        ApplyCheckCase{"ActivationAfterExpiry",
                       [](UserSettingPageTest& test) {
                           // The expiry date stays on today, so an activation two days later puts
                           // the two in the wrong order.
                           test.child<QDateEdit>("activationDateEdit")->setDate(QDate::currentDate().addDays(2));
                       },
                       "Activation Date is bigger than Expiory Date Edit!!", ""},
        ApplyCheckCase{"NoMinutes",
                       [](UserSettingPageTest& test) {
                           // Unlimited access is on for a new account and locks the minutes, so it
                           // is switched off before they are emptied.
                           test.box("remoteAccessInfiniteCheckBox")->click();
                           test.type("remoteAccessTimeLineEdit", "");
                       },
                       "Remote access time is not complete!", "Error"},
        ApplyCheckCase{"PasswordsDiffer",
                       [](UserSettingPageTest& test) {
                           test.type("passwrodLineEdit", "abc");
                           // Same length but a different last letter, so comparing lengths alone
                           // would not catch it.
                           test.type("confirmPasswordLineEdit", "abd");
                       },
                       "User name is empty or password is incorrect !!!", "Error"}),
    [](const ::testing::TestParamInfo<ApplyCheckCase>& info) { return std::string(info.param.name); });

TEST_F(UserSettingPageTest, AnAccountsOwnUnchangedNamePasses) {
    // "clerk" is in the list, but as the account being edited; the same name typed for a new
    // account is refused as already used.
    enter(2, {storedAccount(1, "admin", 1), storedAccount(2, "clerk", 0)});
    type("descriptionLineEdit", "x");
    ModalBoxAnswerer answerer;

    pressApply();

    EXPECT_EQ(userCallsSinceMark(), (Names{"set 4100000", "get 4100000"}));
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, kNextLoginText);
}

// The first typed characters that cannot start a number of minutes are dropped.
class UserSettingMinutes : public UserSettingPageTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

TEST_P(UserSettingMinutes, KeepOnlyWholeNumbersFromOne) {
    enter(-1, {storedAccount(1, "admin", 1)});
    // Frees the minutes edit, which is disabled while access is unlimited and would ignore the
    // keys.
    box("remoteAccessInfiniteCheckBox")->click();

    // The keys arrive one at a time: of "030" the first 0 is dropped because the edit is empty,
    // then 3 is taken and the last 0 may follow it, giving "30".
    type("remoteAccessTimeLineEdit", QString::fromLatin1(GetParam().first));

    EXPECT_EQ(edit("remoteAccessTimeLineEdit")->text(), QString::fromLatin1(GetParam().second));
}

// The tests are named by index, since typed text such as "+" is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Typed, UserSettingMinutes,
                         ::testing::Values(std::pair{"0", ""}, std::pair{"+", ""}, std::pair{"-", ""},
                                           std::pair{"030", "30"}, std::pair{"120", "120"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(UserSettingPageTest, TheConfirmationShowsAnErrorOnlyAtADifferingCharacter) {
    enter(-1, {storedAccount(1, "admin", 1)});
    type("passwrodLineEdit", "abc");
    auto* check = child<QLabel>("passwdconfirm");

    // "ab" is the beginning of "abc", so an unfinished confirmation is not yet reported as wrong.
    type("confirmPasswordLineEdit", "ab");
    EXPECT_EQ(check->text(), QString());
    EXPECT_TRUE(check->styleSheet().contains("rgb(0,0,0)"));

    // The third character, x against c, is the first to differ and brings up the red text.
    type("confirmPasswordLineEdit", "abx");
    EXPECT_EQ(check->text(), "Password Error !!");
    EXPECT_TRUE(check->styleSheet().contains("rgb(255,0,0)"));
}

TEST_F(UserSettingPageTest, AllFollowsTheCameraBoxes) {
    enter(-1, {storedAccount(1, "admin", 1)});
    QCheckBox* all = box("checkBoxAll_2");

    // One click clears box 5 and with it the box for all; the second click completes the 16 again
    // and ticks both.
    camera(5)->click();
    EXPECT_FALSE(all->isChecked());
    camera(5)->click();
    EXPECT_TRUE(all->isChecked());

    // The box for all is ticked at this point, so the click clears it and takes all 16 visible
    // cameras along.
    all->click();
    for (int channel = 1; channel <= 16; ++channel) {
        EXPECT_FALSE(camera(channel)->isChecked()) << channel;
    }
    EXPECT_TRUE(camera(17)->isHidden());
}

} // namespace
} // namespace setuptest
