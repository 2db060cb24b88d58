// The recorder's user accounts: the table by list and group read, one user by its four blocks, and adding a
// user, against the emulator's store.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

// The seeded users have the ids 1, 2 and 5. The gap keeps a row number from passing for a user id.
const std::string kUserSeed = std::string(QUOR_SETTING_DATA) + "/three-users.txt";

class UserRecordsTest : public SettingLibraryTest {
protected:
    // A user table with room for `capacity` cleared users, as the user page prepares it.
    SettingListHeader freshTable(int32_t capacity) {
        // Replaces the entries of any earlier table, so a header returned by a previous call must
        // not be used after this one.
        users_ = std::vector<UserEntry>(static_cast<size_t>(capacity));
        std::memset(users_.data(), 0, users_.size() * sizeof(UserEntry));
        // An id of -1 marks an entry as unused. Zeroing alone would leave id 0, which a test could
        // not tell from a real id.
        for (UserEntry& user : users_)
            user.id = -1;
        // The header starts with no entry in use and only borrows the entries, which stay owned by
        // the fixture.
        return {0, capacity, users_.data()};
    }

    // Owns the entries that the header from freshTable points to, and so has to outlive each
    // library call that takes that header.
    std::vector<UserEntry> users_;
};

// Lists the first requests of a body as "group/uid " in the order sent. XPath counts from 1, and a
// missing request or attribute gives an empty text. Asking for one request more than expected
// therefore ends the result in "/ ", which proves that nothing follows.
std::string requestsOf(const std::string& body, int count) {
    std::string requests;
    for (int i = 1; i <= count; ++i) {
        const std::string request = "/Action/Request[" + std::to_string(i) + "]";
        requests += xpath(body, "concat(" + request + "/@group, \"/\", " + request + "/@uid, \" \")");
    }
    return requests;
}

} // namespace

TEST_F(UserRecordsTest, TheListGivesTheRecordersMaximumAndTheTableReadFillsEachUser) {
    startRecorder({"--setting-file", kUserSeed});
    SettingListHeader table = freshTable(256);

    // The list read sets the count to 3 and changes the capacity from the caller's 256 to the
    // recorder's 64. The table read below is then given this same header.
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 4000001, nullptr, &table));
    EXPECT_EQ(3, table.count);
    EXPECT_EQ(64, table.capacity);
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 4000000, nullptr, &table));

    // The entries are filled from the front without gaps for unused ids. The fourth keeps its -1,
    // so the read stopped after three users.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 5, -1}),
              (std::vector<int32_t>{users_[0].id, users_[1].id, users_[2].id, users_[3].id}));
    EXPECT_STREQ("admin", users_[0].account.userName);
    EXPECT_EQ(1, users_[0].account.level);
    EXPECT_EQ(1, users_[0].rights.userManagement);
    EXPECT_EQ(1, users_[0].remoteAccess.unlimited);
    EXPECT_EQ(4, users_[1].account.cameraCount);
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 0}),
              std::vector<int32_t>(users_[1].account.cameras, users_[1].account.cameras + 4));
    EXPECT_STREQ("clerk-secret", users_[1].account.password);
    EXPECT_EQ(1, users_[1].rights.playback);
    EXPECT_EQ(1767225600u, users_[1].timeSpan.activation.high);
    EXPECT_EQ(1798761600u, users_[1].timeSpan.expiry.high);
    EXPECT_STREQ("night", users_[2].account.userName);
    EXPECT_EQ(30, users_[2].remoteAccess.remoteAccessTime);
}

TEST_F(UserRecordsTest, OneUserGoesOutAsFourBlocksUnderItsIndexWithThePasswordAsKind75) {
    startRecorder();
    UserEntry user{};
    // The id differs from the index on purpose: the requests must carry the 7 passed as index, not
    // the 3 stored in the user.
    user.id = 3;
    std::strcpy(user.account.userName, "guard");
    std::strcpy(user.account.password, "guard-pass");
    user.rights.record = 1;
    const int32_t index = 7;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 4100000, const_cast<int32_t*>(&index), &user));

    const std::string body = onlyBody();
    // Five requests are asked for, and the empty fifth shows that the user takes exactly four.
    EXPECT_EQ("4100001/7 4100002/7 4100003/7 4100004/7 / ", requestsOf(body, 5));
    EXPECT_EQ("guard-pass", xpath(body, "string(//Request[@group=4100001]/Item[@name=75])"));
    EXPECT_EQ("12", xpath(body, "count(//Request[@group=4100002]/Item)"));
    const std::vector<std::string> listing = storeListing();
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), "4100001/7/123:guard"));
}

TEST_F(UserRecordsTest, AddingAUserSendsTheBareItemThenItsBlocksWithoutUidOrId) {
    startRecorder();
    UserEntry user{};
    // Set so that the check for a missing item 121 means something: the caller's id must not be
    // sent when a user is added.
    user.id = 12;
    std::strcpy(user.account.userName, "temp");

    ASSERT_EQ(1, kyvControlSettingAction(settings(), 67, &user, nullptr));

    const std::string body = onlyBody();
    EXPECT_EQ("1", xpath(body, "count(/Action[@name=15]/Request[@name=6]/Item[@name=0])"));
    EXPECT_EQ("4100001 4100002 4100003 4100004",
              xpath(body, "concat(/Action/Request[2]/@group, \" \", /Action/Request[3]/@group, \" \", "
                          "/Action/Request[4]/@group, \" \", /Action/Request[5]/@group)"));
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ("0", xpath(body, "count(//Item[@name=121]) + count(//Request[@name=35][@uid])"));
}

TEST_F(UserRecordsTest, AnAccountsCellsAreCutToTheThirtySixThereAre) {
    startRecorder();
    // The stored item claims 40 cells and really has 40 digits, so the limit has to come from the
    // size of the camera array.
    seed("4100001/-1/17/unit=1/number=40:" + std::string(40, '1') + "\n");
    UserAccountBlock account{};

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 4100001, nullptr, &account));

    EXPECT_EQ(36, account.cameraCount);
    EXPECT_EQ(std::vector<int32_t>(36, 1), std::vector<int32_t>(account.cameras, account.cameras + 36));
}

TEST_F(UserRecordsTest, AnAccountWithMoreCamerasThanThereAreSendsTheThirtySix) {
    startRecorder();
    UserAccountBlock account{};
    account.cameraCount = 40;
    // Marks the last cell that exists. The text must end in this 1, and its number must say 36,
    // not the 40 the caller gave.
    account.cameras[35] = 1;

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 4100001, nullptr, &account));

    EXPECT_EQ(std::string(35, '0') + "1", xpath(onlyBody(), "string(//Item[@name=17][@unit=1][@number=36])"));
}

TEST_F(UserRecordsTest, ATableWriteSendsEachUserUnderItsIdAndRefusesAMissingTable) {
    startRecorder();
    SettingListHeader table = freshTable(2);
    // A table with no users is a success that sends nothing. A count of -1 returns 0, and a count
    // of 1 without entries returns 1004. The check for posted bodies below covers all three calls.
    EXPECT_EQ(1, kyvSetSettingInfo(settings(), 4000000, nullptr, &table));
    table.count = -1;
    EXPECT_EQ(0, kyvSetSettingInfo(settings(), 4000000, nullptr, &table));
    SettingListHeader missing{1, 1, nullptr};
    EXPECT_EQ(1004, kyvSetSettingInfo(settings(), 4000000, nullptr, &missing));
    EXPECT_TRUE(postedBodies().empty());

    table.count = 2;
    users_[0].id = 4;
    users_[1].id = 9;
    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 4000000, nullptr, &table));
    // Both users travel in one body, all four blocks of user 4 first, then those of user 9. Here
    // the uid comes from the id in each entry, as no index is passed.
    EXPECT_EQ("4100001/4 4100002/4 4100003/4 4100004/4 4100001/9 ", requestsOf(onlyBody(), 5));
}
