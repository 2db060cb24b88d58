/*
 * Checks how SettingReplyReader turns the XML of a reply into SettingItem records. A test hands a
 * reply to accept, then calls next until it returns false; a successful call fills the caller's
 * item from the next Item and the section around it. FetchedItem supplies marked buffers, so a
 * test can tell written bytes from untouched ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "features/Setting/SettingReplyReader.h"

using Quor::SettingReplyReader;

namespace {

// A caller's item with its two 256-byte buffers, filled with a marker so that writes show.
struct FetchedItem {
    // The item points into this object's own arrays, so a copied FetchedItem would still refer to
    // the buffers of the first one. The lengths start at 0, so the reader learns no buffer size
    // from them and must keep to 256 bytes by itself.
    FetchedItem() {
        std::memset(value, '#', sizeof value);
        std::memset(key, '#', sizeof key);
        item.category = 77;
        item.value = value;
        item.key = key;
    }
    SettingItem item{};
    char value[256];
    char key[256];
};

std::string reply(const std::string& sections) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"12\" uid=\"20\">" + sections +
           "</Action>";
}

} // namespace

TEST(SettingReplyReader, DeliversItemsWithTheirSectionAndAttributes) {
    SettingReplyReader reader;
    reader.accept(
        reply("<Response name=\"34\" group=\"1000001\" uid=\"2\"><Item name=\"7\" type=\"28\">abc</Item>"
              "<Item name=\"8\"/></Response>"));
    ASSERT_TRUE(reader.isValid());
    FetchedItem fetched;
    ASSERT_TRUE(reader.next(fetched.item));
    EXPECT_EQ(77, fetched.item.category) << "the action name is the caller's";
    // These three come from the section: name gives subCode, group gives settingId and uid gives
    // index.
    EXPECT_EQ(34, fetched.item.subCode);
    EXPECT_EQ(1000001, fetched.item.settingId);
    EXPECT_EQ(2, fetched.item.index);
    EXPECT_EQ(7, fetched.item.kind);
    EXPECT_STREQ("name=7 type=28 ", fetched.key);
    // Lengths count the terminating zero: the key has 7 + 8 = 15 characters and one more, the
    // value 3 + 1.
    EXPECT_EQ(16, fetched.item.keyLength);
    EXPECT_STREQ("abc", fetched.value);
    EXPECT_EQ(4, fetched.item.valueLength);

    ASSERT_TRUE(reader.next(fetched.item));
    EXPECT_EQ(8, fetched.item.kind);
    EXPECT_STREQ("name=8 ", fetched.key);
    EXPECT_STREQ("", fetched.value) << "an item without text";
    EXPECT_EQ(1, fetched.item.valueLength);

    // A next that finds nothing must leave the caller's buffers as they were.
    FetchedItem untouched;
    EXPECT_FALSE(reader.next(untouched.item));
    EXPECT_FALSE(reader.next(untouched.item)) << "and so on after the last item";
    EXPECT_EQ('#', untouched.value[0]);
    EXPECT_EQ('#', untouched.key[0]);
}

TEST(SettingReplyReader, TextsAreCutToTheCallersBuffers) {
    std::string attributes;
    for (int attribute = 0; attribute < 30; ++attribute)
        attributes += " attribute" + std::to_string(attribute) + "=\"" + std::to_string(attribute) + "\"";
    SettingReplyReader reader;
    reader.accept(reply("<Response name=\"34\"><Item name=\"7\"" + attributes + ">" + std::string(300, 'x') +
                        "</Item></Response>"));
    FetchedItem fetched;
    ASSERT_TRUE(reader.next(fetched.item));
    // 255 of the 300 characters fit beside the terminating zero, which the length includes.
    EXPECT_EQ(std::string(255, 'x'), fetched.value);
    EXPECT_EQ(256, fetched.item.valueLength);

    const std::string key = fetched.key;
    // Pairs are added whole up to 255 characters: the name pair takes 7 and the ten one-digit
    // attributes 13 each, which makes 137, and seven two-digit ones at 15 each bring it to 242. An
    // eighth would need 257.
    EXPECT_LE(key.size(), 255u);
    EXPECT_EQ(static_cast<int32_t>(key.size() + 1), fetched.item.keyLength);
    EXPECT_EQ(0u, key.find("name=7 attribute0=0 attribute1=1 "));
    EXPECT_EQ(' ', key.back()) << "only whole pairs: " << key;
    EXPECT_GT(key.size() + std::string(" attributeNN=NN ").size(), 255u) << "as many as fit";
}

TEST(SettingReplyReader, SectionsAddressTheirItems) {
    SettingReplyReader reader;
    // Response 35 holds no item and so has no row below. Item 4 keeps index -1 from section 36,
    // and its value attribute x, being no integer, is written as -1.
    reader.accept(
        reply("<Response name=\"34\" group=\"5\" uid=\"1\"><Item name=\"1\">a</Item></Response>"
              "<Response name=\"35\"/>"
              "<Response name=\"36\" uid=\"-3\"><Item name=\"2\"><Item name=\"3\"/></Item></Response>"
              "<Notify name=\"37\" extra=\"1\" group=\"9\"><Item name=\"4\" value=\"x\"/></Notify>"
              "<Request name=\"0\" group=\"6\" uid=\"7\"><Item name=\"5\"/></Request>"));
    struct Expected {
        int32_t subCode, settingId, index, kind;
        const char* key;
    };
    const Expected expected[] = {
        {34, 5, 1, 1, "name=1 "},
        {36, 5, -1, 2, "name=2 "},          // no group: the earlier one stays; "-3" reads as -1
        {36, 5, -1, 3, "name=3 "},          // nested items are items of the section
        {37, 5, -1, 4, "name=4 value=-1 "}, // the walk stops at the first other attribute
        {0, 6, 7, 5, "name=5 "},            // a section named 0 is read like any other
    };
    for (const Expected& next : expected) {
        FetchedItem fetched;
        ASSERT_TRUE(reader.next(fetched.item)) << next.kind;
        EXPECT_EQ(next.subCode, fetched.item.subCode) << next.kind;
        EXPECT_EQ(next.settingId, fetched.item.settingId) << next.kind;
        EXPECT_EQ(next.index, fetched.item.index) << next.kind;
        EXPECT_EQ(next.kind, fetched.item.kind);
        EXPECT_STREQ(next.key, fetched.key) << next.kind;
    }
    FetchedItem fetched;
    EXPECT_FALSE(reader.next(fetched.item));
}

TEST(SettingReplyReader, ANewReplyStartsAfresh) {
    SettingReplyReader reader;
    reader.accept(
        reply("<Response name=\"34\" group=\"5\" uid=\"1\"><Item name=\"1\"/><Item name=\"2\"/></Response>"));
    FetchedItem fetched;
    ASSERT_TRUE(reader.next(fetched.item));
    // Item 2 is still unread at this point and is dropped with the old reply.
    reader.accept(reply("<Response name=\"35\"><Item name=\"3\"/></Response>"));
    ASSERT_TRUE(reader.next(fetched.item));
    EXPECT_EQ(3, fetched.item.kind);
    EXPECT_EQ(35, fetched.item.subCode);
    // An item gets -1 and -10 when its reply has not yet given a group or a uid.
    EXPECT_EQ(-1, fetched.item.settingId) << "nothing carries over from the earlier reply";
    EXPECT_EQ(-10, fetched.item.index);
}

TEST(SettingReplyReader, UnusableRepliesDeliverNothing) {
    const std::string replies[] = {"",
                                   "not xml",
                                   "<Other/>",
                                   "<Action name=\"12\"><Response name=\"1\">",
                                   reply(""),
                                   reply("<Response name=\"34\"/>"),
                                   reply("<Item name=\"1\"/>")};
    // The last three replies are well formed but hold no item inside a section, so next has
    // nothing to give.
    for (const std::string& text : replies) {
        SettingReplyReader reader;
        reader.accept(text);
        FetchedItem fetched;
        EXPECT_FALSE(reader.next(fetched.item)) << text;
    }
    SettingReplyReader reader;
    reader.accept(reply("<Response name=\"34\"><Item name=\"1\"/></Response>"));
    // Invalidating discards a reply that would otherwise have given one item.
    reader.invalidate();
    FetchedItem fetched;
    EXPECT_FALSE(reader.next(fetched.item));
}

TEST(SettingReplyReader, NullTextsAreLeftAlone) {
    SettingReplyReader reader;
    reader.accept(reply("<Response name=\"34\"><Item name=\"1\" type=\"2\">text</Item></Response>"));
    SettingItem item{};
    // Starting at 9 shows that next writes 0 where there is no buffer, while a field such as kind
    // is still filled.
    item.valueLength = 9;
    item.keyLength = 9;
    ASSERT_TRUE(reader.next(item));
    EXPECT_EQ(1, item.kind);
    EXPECT_EQ(0, item.valueLength);
    EXPECT_EQ(0, item.keyLength);
}
