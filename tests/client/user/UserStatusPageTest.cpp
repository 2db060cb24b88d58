// The user list page driven as an operator drives it, against scripted user lists of the settings library's
// stand-in behind the real command gate and connection manager.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "SystemPageFixture.h"
#include "interface/setup/common/IfUserSetting.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/user/UiUserStatusForm.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// One complete list read as the call log names it: the header with count and capacity comes first,
// then the entries. Tests compare against this to prove both the reads and their order.
const Names kUserListReads = {"get 4000001", "get 4000000"};
constexpr int kDeleteUserAction = 68;
const QString kAdministratorDeleteText = QStringLiteral("Delete administrator is prohibited !!!");

// The record starts zeroed and strncpy copies at most one byte less than the field, so both texts
// stay terminated; a longer name is cut, not overrun. An account counts as an administrator
// through its level, not through its name.
UserEntry account(int32_t id, const char* name, int32_t level, const char* description = "") {
    UserEntry user{};
    user.id = id;
    user.account.level = level;
    std::strncpy(user.account.userName, name, sizeof(user.account.userName) - 1);
    std::strncpy(user.account.description, description, sizeof(user.account.description) - 1);
    return user;
}

// Rebuilds the record that the page sent from the bytes kept for the call. The size expectation
// reports a mismatch but does not stop the test, so the copy is limited to the shorter length and
// the remaining bytes stay zero.
UserEntry recordOf(const SettingCall& call) {
    UserEntry record{};
    EXPECT_EQ(call.firstBytes.size(), sizeof(record));
    std::memcpy(&record, call.firstBytes.data(), std::min(call.firstBytes.size(), sizeof(record)));
    return record;
}

// The page of the recorder selected in the setup tree.
class UserStatusPageTest : public SystemPageFixture {
protected:
    void SetUp() override {
        SystemPageFixture::SetUp();
        SettingScript deleted = SettingScript::answering(KYVCODE_S_OKAY);
        // A whole UserEntry has to be kept from the delete call, since recordOf() expects exactly
        // that many bytes.
        deleted.firstCopySize = sizeof(UserEntry);
        answer(SettingExport::Action, kDeleteUserAction, deleted);
        page = std::make_unique<UiUserStatusForm>();
        page->show();
    }
    void TearDown() override {
        // The page goes before the base fixture is torn down, so it never outlives what
        // SystemPageFixture::SetUp() prepared for it.
        page.reset();
        SystemPageFixture::TearDown();
    }

    // Prepares both answers of a list read without causing one; the page sees the new list the
    // next time it reads. The count follows from the vector, while the maximum is given
    // separately, so a test can place the recorder just below or at its limit.
    void script(const std::vector<UserEntry>& users, int maximum = 16) {
        answer(SettingExport::Get, 4000001, 1, [count = int32_t(users.size()), maximum](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = count;
            static_cast<SettingListHeader*>(header)->capacity = maximum;
        });
        // The list is captured by value because callers pass temporaries that are gone by the time
        // the page reads.
        answer(SettingExport::Get, 4000000, 1, [users](void*, void* record) {
            auto* list = static_cast<SettingListHeader*>(record);
            for (size_t index = 0; index < users.size(); ++index) {
                static_cast<UserEntry*>(list->entries)[index] = users[index];
            }
        });
    }

    // Scripts the list, lets the page read it and then sets the mark. callNamesSinceMark()
    // therefore covers just what the test does afterwards, while callNames() still contains this
    // first read.
    void refreshWith(const std::vector<UserEntry>& users, int maximum = 16) {
        script(users, maximum);
        page->refreshSetting();
        markCalls();
    }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*page, name); }
    QTableView* view() const { return child<QTableView>("userListTableView"); }
    QPushButton* deleteButton() const { return child<QPushButton>("deleteUserPushButton"); }
    QString cell(int row, int column) const { return view()->model()->index(row, column).data().toString(); }
    QStringList namesShown() const {
        QStringList names;
        for (int row = 0; row < view()->model()->rowCount(); ++row) {
            names << cell(row, 2);
        }
        return names;
    }

    // Sends a real mouse click to the middle of the name cell, so selection runs through the
    // view's own event handling. Column 2 is one of the visible columns; a hidden column has no
    // rectangle to click.
    void clickRow(int row) {
        const QModelIndex shown = view()->model()->index(row, 2);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(shown).center());
    }

    // The middle of the section, away from the resize handles at its edges.
    void clickHeader(int section) {
        QHeaderView* header = view()->horizontalHeader();
        // The position is in viewport coordinates, so it stays right when the header is scrolled.
        // A section at 100 with a width of 80 is clicked at x 140.
        const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    std::unique_ptr<UiUserStatusForm> page;
};

TEST_F(UserStatusPageTest, ThePageRegistryMakesThisPageWithItsToolsSetUp) {
    registerSetupPages();
    // The registry hands out an object that the caller owns, hence the unique_ptr. The checks
    // below look at the fixture's page, which is already shown.
    std::unique_ptr<UiFormObject> made(createSetupPage("UiUserStatusForm"));
    EXPECT_NE(dynamic_cast<UiUserStatusForm*>(made.get()), nullptr);

    // Creating and showing the page asks the recorder for nothing; the list is read on
    // refreshSetting().
    EXPECT_TRUE(callNames().empty());
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_TRUE(view()->verticalHeader()->isHidden());
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::SingleSelection);
    for (int column = 0; column < UiUserStatusTableModel::kColumns; ++column) {
        // Columns 0 to 5 are shown. The columns from 6 on exist in the model but stay hidden, and
        // column 8 has no header text.
        EXPECT_EQ(view()->isColumnHidden(column), column >= 6) << column;
    }
    EXPECT_EQ(view()->model()->headerData(4, Qt::Horizontal).toString(), "Description");
    EXPECT_FALSE(view()->model()->headerData(8, Qt::Horizontal).isValid());
}

TEST_F(UserStatusPageTest, EachAccountGetsARowAndASettingButtonThatOpensItsPosition) {
    refreshWith({account(1, "admin", 1, "built in"), account(2, "clerk", 0), account(7, "boss", 2)});

    EXPECT_EQ(callNames(), kUserListReads);
    ASSERT_EQ(view()->model()->rowCount(), 3);
    const QStringList first = {cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4)};
    EXPECT_EQ(first, (QStringList{"1", "admin", "Administrator", "built in"}));
    EXPECT_EQ(cell(1, 3), "User");
    EXPECT_EQ(cell(2, 3), "Administrator");
    // Row 2 has id 7 and level 2. The hidden columns hold values filled up to three characters,
    // with zeros in column 8 and blanks in column 10; at equal width, text order agrees with
    // number order.
    EXPECT_EQ(cell(2, 8), "002");
    EXPECT_EQ(cell(2, 10), "  7");
    EXPECT_TRUE(child<QPushButton>("modifyPushButton")->isHidden());

    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);
    for (int row = 0; row < 3; ++row) {
        auto* button = qobject_cast<UiSetupButtonWidget*>(view()->indexWidget(view()->model()->index(row, 5)));
        ASSERT_NE(button, nullptr) << row;
        EXPECT_EQ(button->getButton()->text(), "Setting");
        QTest::mouseClick(button->getButton(), Qt::LeftButton);
        ASSERT_EQ(opened.size(), row + 1);
        // The signal carries the row position and not the account id: the button of account 7 in
        // row 2 emits 2.
        EXPECT_EQ(opened.last(), (QVariantList{row, 0}));
    }
}

TEST_F(UserStatusPageTest, TheAdminRowCanBeNeitherSelectedNorChecked) {
    refreshWith({account(1, "admin", 1), account(2, "clerk", 0)});
    // The answerer has to exist before the click, because a modal box keeps control inside the
    // click until something closes it.
    ModalBoxAnswerer answerer;

    clickRow(0);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, kAdministratorDeleteText);
    EXPECT_EQ(answerer.boxes().first().title, QString());
    EXPECT_TRUE(view()->selectionModel()->selectedRows().isEmpty());
    // Column 0 holds the tick as text, "0" or "1". The refused click must leave tick, selection
    // and delete button all unset, since they have to agree.
    EXPECT_EQ(cell(0, 0), "0");
    EXPECT_FALSE(deleteButton()->isEnabled());
}

TEST_F(UserStatusPageTest, ClickingTheSelectedRowUnselectsIt) {
    refreshWith({account(1, "admin", 1), account(2, "clerk", 0)});

    clickRow(1);
    EXPECT_TRUE(deleteButton()->isEnabled());
    EXPECT_EQ(cell(1, 0), "1");
    clickRow(1);
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_TRUE(view()->selectionModel()->selectedRows().isEmpty());
    // The third click shows that unselecting leaves no state behind that would block a new
    // selection.
    clickRow(1);
    EXPECT_TRUE(deleteButton()->isEnabled());
}

TEST_F(UserStatusPageTest, TheOnlyAdministratorIsNotDeleted) {
    // The account named admin has level 0 here, so sup is the sole account with an administrator
    // level. Its row can be selected, unlike the admin row, and the refusal comes when delete is
    // clicked.
    refreshWith({account(1, "admin", 0), account(4, "sup", 1)});
    ModalBoxAnswerer answerer;
    clickRow(1);

    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, kAdministratorDeleteText);
    EXPECT_TRUE(callNamesSinceMark().empty());
}

TEST_F(UserStatusPageTest, OneOfTwoAdministratorsIsDeletedAndTheListReadAgain) {
    refreshWith({account(1, "admin", 1), account(2, "clerk", 0), account(4, "sup", 1)});
    QSignalSpy removed(page.get(), &UiFormObject::deleteChildItemSignal);
    clickRow(2);

    // The shorter list is scripted before the click because the page reads the list again while
    // handling it. Using refreshWith() here would drop the selection's list and move the mark.
    script({account(1, "admin", 1), account(2, "clerk", 0)});
    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    EXPECT_EQ(callNamesSinceMark(), (Names{"action 68", "get 4000001", "get 4000000"}));
    EXPECT_EQ(recordOf(onlyCall(SettingExport::Action, kDeleteUserAction)).id, 4);
    ASSERT_EQ(removed.size(), 1);
    // The signal reports the removed row, 2, whereas the record sent to the recorder identifies
    // the account by its id, 4.
    EXPECT_EQ(removed.first(), QVariantList{2});
    EXPECT_EQ(namesShown(), (QStringList{"admin", "clerk"}));
    EXPECT_FALSE(deleteButton()->isEnabled());
}

TEST_F(UserStatusPageTest, DeleteAfterSortingDeletesTheTickedAccount) {
    refreshWith({account(1, "admin", 1), account(2, "zed", 0), account(3, "amy", 0)});
    page->on_comboBox_activated(1);
    ASSERT_EQ(namesShown(), (QStringList{"admin", "amy", "zed"}));
    // Sorted by name, row 2 is zed with id 2; in the order read from the recorder it was amy with
    // id 3. An id of 3 in the delete call would mean that the row was looked up in the unsorted
    // list.
    clickRow(2);

    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    EXPECT_EQ(recordOf(onlyCall(SettingExport::Action, kDeleteUserAction)).id, 2);
}

TEST_F(UserStatusPageTest, DeleteWithoutASelectionSendsNothing) {
    refreshWith({account(1, "admin", 1), account(2, "clerk", 0)});

    // The slot is called directly, since the button is disabled without a selection and a mouse
    // click would not reach it.
    page->on_deleteUserPushButton_clicked();

    EXPECT_TRUE(callNamesSinceMark().empty());
}

// Add is allowed below the recorder's maximum number of users.
struct UserMaximumCase {
    // The number of accounts in the list, the admin account included.
    int users;
    bool addEnabled;
    const char* label;
};

class UserStatusMaximumCount : public UserStatusPageTest, public ::testing::WithParamInterface<UserMaximumCase> {};

TEST_P(UserStatusMaximumCount, TheLabelAndAddFollowTheMaximum) {
    std::vector<UserEntry> users;
    for (int index = 0; index < GetParam().users; ++index) {
        // The ids run from 1 and the first account is the administrator. The others share one
        // name, which does not matter because the test depends on the count alone.
        users.push_back(account(index + 1, index == 0 ? "admin" : "user", index == 0 ? 1 : 0));
    }
    refreshWith(users, 16);

    auto* label = child<QLabel>("label");
    EXPECT_EQ(child<QPushButton>("addUserPushButton")->isEnabled(), GetParam().addEnabled);
    EXPECT_EQ(label->text(), QString::fromUtf8(GetParam().label));
    EXPECT_EQ(label->isHidden(), GetParam().addEnabled);
    EXPECT_TRUE(label->styleSheet().contains(GetParam().addEnabled ? "rgb(0,0,0)" : "rgb(255,0,0)"));
}

// The two cases lie on either side of the limit: with 16 of 16 accounts Add is refused, with 15 of
// 16 it is allowed.
INSTANTIATE_TEST_SUITE_P(UserCounts, UserStatusMaximumCount,
                         ::testing::Values(UserMaximumCase{16, false, "Max user number is 16 !"},
                                           UserMaximumCase{15, true, ""}),
                         [](const ::testing::TestParamInfo<UserMaximumCase>& info) {
                             return std::to_string(info.param.users) + "Of16";
                         });

TEST_F(UserStatusPageTest, AddAfterTheRecorderFilledUpMeanwhileWarnsAndOpensNothing) {
    refreshWith({account(1, "admin", 1)}, 16);
    // Sixteen copies of one account are enough, as the header's count decides and the entries are
    // not read. The page still shows one account of sixteen, so its Add button is enabled and the
    // click gets through.
    script(std::vector<UserEntry>(16, account(2, "user", 0)), 16);
    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);
    ModalBoxAnswerer answerer;

    QTest::mouseClick(child<QPushButton>("addUserPushButton"), Qt::LeftButton);

    EXPECT_EQ(callNamesSinceMark(), Names{"get 4000001"});
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().text, "Out of user limit!!");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UserStatusPageTest, AddBelowTheMaximumOpensANewAccount) {
    refreshWith({account(1, "admin", 1)}, 16);
    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);

    QTest::mouseClick(child<QPushButton>("addUserPushButton"), Qt::LeftButton);

    ASSERT_EQ(opened.size(), 1);
    // A position of -1 stands for an account that has no row yet; existing accounts are opened
    // with their row from 0 up.
    EXPECT_EQ(opened.first(), (QVariantList{-1, 0}));
}

TEST_F(UserStatusPageTest, SortingByNameTwiceFlipsTheOrderAndTheHeaderMovesTheChoice) {
    refreshWith({account(1, "admin", 1), account(2, "zed", 0), account(3, "amy", 0)});
    auto* combo = child<QComboBox>("comboBox");

    page->on_comboBox_activated(1);
    EXPECT_EQ(namesShown(), (QStringList{"admin", "amy", "zed"}));
    // Choosing the same key again reverses the order, so the result depends on the previous choice
    // as well as on the argument.
    page->on_comboBox_activated(1);
    EXPECT_EQ(namesShown(), (QStringList{"zed", "amy", "admin"}));

    // Setting the index from code does not emit activated, so the rows are not sorted a third
    // time. It brings the combo box in line with the direct slot calls above, which did not move
    // it.
    combo->setCurrentIndex(1);
    // Section 4, the description, is no sort key: a click there must change neither the order nor
    // the combo box.
    clickHeader(4);
    EXPECT_EQ(namesShown(), (QStringList{"zed", "amy", "admin"}));
    EXPECT_EQ(combo->currentIndex(), 1);

    clickHeader(1);
    EXPECT_EQ(combo->currentIndex(), 0);
    // The rows stand by id again: 1, 2, 3.
    EXPECT_EQ(namesShown(), (QStringList{"admin", "zed", "amy"}));
}

TEST_F(UserStatusPageTest, ARecorderWithMoreAccountsThanTheListHoldsGetsNoEntryRead) {
    // The header is answered directly instead of through script(), which would also prepare an
    // answer for the entries. The refresh must stop after the header, and the table then has
    // kCapacity rows rather than the 300 reported.
    answer(SettingExport::Get, 4000001, 1005, [](void*, void* header) {
        static_cast<SettingListHeader*>(header)->count = 300;
        static_cast<SettingListHeader*>(header)->capacity = 300;
    });

    page->refreshSetting();

    EXPECT_EQ(callNames(), Names{"get 4000001"});
    EXPECT_EQ(view()->model()->rowCount(), IfUserSetting::kCapacity);
}

} // namespace
} // namespace setuptest
