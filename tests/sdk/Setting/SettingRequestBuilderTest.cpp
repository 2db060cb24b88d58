/*
 * Pins down the XML that SettingRequestBuilder writes for setting items. Items are queued one by
 * one and finishQueued returns them as one Action document, or no value when nothing is queued;
 * oneItem instead writes a document for a single item at once. Neighbouring items share a Request
 * as long as their group and uid agree, so the order of queueing shapes the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/Setting/SettingRequestBuilder.h"

using Quor::SettingRequestBuilder;

namespace {

constexpr int32_t kServiceUid = 20;
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The casts only satisfy the non-const fields of SettingItem: literals are passed here, so the
// builder must not write through them. The item holds bare pointers, so the texts must outlive it.
SettingItem itemOf(int32_t subCode, int32_t group, int32_t uid, int32_t kind, const char* value = nullptr,
                   const char* key = nullptr) {
    SettingItem item{};
    item.category = 12;
    item.subCode = subCode;
    item.settingId = group;
    item.index = uid;
    item.kind = kind;
    item.value = const_cast<char*>(value);
    item.key = const_cast<char*>(key);
    return item;
}

// Finishing empties the queue, so the same builder can go on to another document; "(nothing)"
// stands for an empty result.
std::string queued(SettingRequestBuilder& builder, std::initializer_list<SettingItem> items) {
    for (const SettingItem& item : items)
        builder.queue(item, 12, kServiceUid);
    return builder.finishQueued().value_or("(nothing)");
}

} // namespace

TEST(SettingRequestBuilder, ItemsOfEqualGroupAndUidShareOneRequest) {
    SettingRequestBuilder builder;
    // Item 8 has subCode 6 but the group and uid of item 7, so it joins Request 5 and its own
    // subCode does not appear. Group 2 then opens a new Request.
    EXPECT_EQ(
        kDeclaration + "<Action name=\"12\" uid=\"20\">\n"
                       "\t<Request name=\"5\">\n"
                       "\t\t<Item name=\"7\" a=\"1\" b=\"2\">abc</Item>\n"
                       "\t\t<Item name=\"8\"/>\n"
                       "\t</Request>\n"
                       "\t<Request name=\"9\" group=\"2\">\n"
                       "\t\t<Item name=\"9\"/>\n"
                       "\t</Request>\n"
                       "</Action>\n\n",
        queued(builder, {itemOf(5, 0, -1, 7, "abc", "a=1 b=2"), itemOf(6, 0, -1, 8), itemOf(9, 2, -1, 9)}));
    EXPECT_FALSE(builder.hasQueued());
    EXPECT_FALSE(builder.finishQueued()) << "a finished document is not sent twice";
}

TEST(SettingRequestBuilder, RequestAttributesFollowGroupAndUid) {
    struct Case {
        int32_t group;
        int32_t uid;
        const char* request;
    };
    // Group 0 and a negative uid are left out, whereas a negative group and uid 0 are written.
    const Case cases[] = {
        {0, -1, "<Request name=\"5\">"},
        {-5, -1, "<Request name=\"5\" group=\"-5\">"},
        {3, 0, "<Request name=\"5\" group=\"3\" uid=\"0\">"},
        {0, 4, "<Request name=\"5\" uid=\"4\">"},
        {0, -10, "<Request name=\"5\">"},
    };
    for (const Case& addressed : cases) {
        SettingRequestBuilder builder;
        const std::string text = queued(builder, {itemOf(5, addressed.group, addressed.uid, 7, "v")});
        EXPECT_NE(std::string::npos,
                  text.find(std::string("\t") + addressed.request + "\n\t\t<Item name=\"7\">v</Item>"))
            << addressed.group << "/" << addressed.uid << "\n"
            << text;
    }
}

TEST(SettingRequestBuilder, ItemsWithoutAddressStandDirectlyUnderTheAction) {
    SettingRequestBuilder builder;
    // Group -1 with uid -10 means no address, so items 7 and 8 stand under the Action. Once a
    // Request has been written, item 10 with the same values gets a Request with group -1 instead,
    // and item 11 opens a second Request 6 because only neighbours are joined.
    EXPECT_EQ(
        kDeclaration + "<Action name=\"12\" uid=\"20\">\n"
                       "\t<Item name=\"7\">a</Item>\n"
                       "\t<Item name=\"8\">b</Item>\n"
                       "\t<Request name=\"6\">\n"
                       "\t\t<Item name=\"9\">c</Item>\n"
                       "\t</Request>\n"
                       "\t<Request name=\"5\" group=\"-1\">\n"
                       "\t\t<Item name=\"10\">d</Item>\n"
                       "\t</Request>\n"
                       "\t<Request name=\"6\">\n"
                       "\t\t<Item name=\"11\">e</Item>\n"
                       "\t</Request>\n"
                       "</Action>\n\n",
        queued(builder, {itemOf(5, -1, -10, 7, "a"), itemOf(5, -1, -10, 8, "b"), itemOf(6, 0, -1, 9, "c"),
                         itemOf(5, -1, -10, 10, "d"), itemOf(6, 0, -1, 11, "e")}))
        << "a Request is never opened inside another";
}

TEST(SettingRequestBuilder, ItemNamedZeroCarriesNothingElse) {
    SettingRequestBuilder builder;
    // With kind 0 both the value and the key are dropped.
    const std::string text = queued(builder, {itemOf(5, 0, -1, 0, "value", "type=3")});
    EXPECT_NE(std::string::npos, text.find("\t\t<Item name=\"0\"/>\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("value")) << text;
    EXPECT_EQ(std::string::npos, text.find("type")) << text;
}

TEST(SettingRequestBuilder, KeyTextGivesIntegerAttributes) {
    struct Case {
        const char* key;
        const char* item;
    };
    // A value that is no number repeats the one read before it, so "a=5 b=x" gives b 5; with none
    // before it, as in "a=x", it gives -1. 99999999999 does not fit 32 bits and gives -1 as well.
    // Of a repeated name the first stays, and name is already taken by the item's kind. Names that
    // XML does not allow, such as 9a, are dropped while the d=4 after them is kept.
    const Case cases[] = {
        {"a=1 b=2", "<Item name=\"7\" a=\"1\" b=\"2\">"},
        {"type=28", "<Item name=\"7\" type=\"28\">"},
        {"no pairs here", "<Item name=\"7\">"},
        {"", "<Item name=\"7\">"},
        {"a=x b=3", "<Item name=\"7\" a=\"-1\" b=\"3\">"},
        {"a=5 b=x", "<Item name=\"7\" a=\"5\" b=\"5\">"},
        {"a=-4 b=+6", "<Item name=\"7\" a=\"-4\" b=\"6\">"},
        {"a=1 a=2 name=3", "<Item name=\"7\" a=\"1\">"},
        {"9a=1 <b=2 c\"=3 d=4", "<Item name=\"7\" d=\"4\">"},
        {"a=99999999999 b=1", "<Item name=\"7\" a=\"-1\" b=\"1\">"},
        {"index=1 type=2 number=3 unit=1",
         "<Item name=\"7\" index=\"1\" type=\"2\" number=\"3\" unit=\"1\">"},
    };
    for (const Case& keyed : cases) {
        SettingRequestBuilder builder;
        const std::string text = queued(builder, {itemOf(5, 0, -1, 7, "v", keyed.key)});
        EXPECT_NE(std::string::npos, text.find(std::string(keyed.item) + "v</Item>")) << keyed.key << "\n"
                                                                                      << text;
    }
}

TEST(SettingRequestBuilder, LongTextsAreSentWhole) {
    const std::string value(3000, 'v');
    std::string key;
    // The pairs make 10 * 20 + 26 * 22 = 772 characters; finding the last one, 35, shows that the
    // key was not cut.
    for (int pair = 0; pair < 36; ++pair)
        key += "channelAttribute" + std::to_string(pair) + "=" + std::to_string(pair) + " ";
    SettingRequestBuilder builder;
    const std::string text = queued(builder, {itemOf(5, 0, -1, 7, value.c_str(), key.c_str())});
    EXPECT_NE(std::string::npos, text.find(">" + value + "</Item>"));
    EXPECT_NE(std::string::npos, text.find(" channelAttribute35=\"35\">"));
}

TEST(SettingRequestBuilder, ReservedCharactersAreEscaped) {
    SettingRequestBuilder builder;
    const std::string text = queued(builder, {itemOf(5, 0, -1, 7, "a<b & \"c\"")});
    // The quotes are escaped too, although XML would allow them in element text.
    EXPECT_NE(std::string::npos, text.find(">a&lt;b &amp; &quot;c&quot;</Item>")) << text;
}

TEST(SettingRequestBuilder, OneItemRequestAlwaysCarriesGroupAndUidAndDropsTheQueue) {
    SettingRequestBuilder builder;
    // Queued only to be discarded: oneItem empties the queue.
    builder.queue(itemOf(5, 3, 1, 7, "queued"), 12, kServiceUid);
    // Group 0 and uid -1 are written out here, unlike in a queued Request, and the item's value
    // and key are ignored.
    EXPECT_EQ(kDeclaration + "<Action name=\"12\" uid=\"20\">\n"
                             "\t<Request name=\"34\" group=\"0\" uid=\"-1\">\n"
                             "\t\t<Item name=\"7\"/>\n"
                             "\t</Request>\n"
                             "</Action>\n\n",
              builder.oneItem(itemOf(34, 0, -1, 7, "ignored", "type=1"), 12, kServiceUid));
    EXPECT_FALSE(builder.hasQueued());

    const std::string next = queued(builder, {itemOf(5, 3, 1, 8, "x")});
    EXPECT_EQ(kDeclaration + "<Action name=\"12\" uid=\"20\">\n"
                             "\t<Request name=\"5\" group=\"3\" uid=\"1\">\n"
                             "\t\t<Item name=\"8\">x</Item>\n"
                             "\t</Request>\n"
                             "</Action>\n\n",
              next)
        << "the next queued item starts a document of its own";
}
