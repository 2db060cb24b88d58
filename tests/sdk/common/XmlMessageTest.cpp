/*
 * Checks the XML messages in both directions: the writer builds an Action holding requests and
 * items, a separate check confirms that the text is well formed, and the reader walks it back. The
 * reader works as a cursor: parse loads a document and gives the action number, nextSection moves
 * to a section, nextItem moves through its items, and the attribute and text calls act on the
 * element reached. Many tests preset the output variables, because the reader leaves them alone
 * when a value cannot be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "WellFormedXml.h"
#include "XmlMessageReader.h"
#include "XmlMessageWriter.h"

using namespace Quor;

namespace {

// Builds a minimal message. The uid attribute has to be added before beginRequest, while the
// Action is the element being written. Null text closes the item as an empty element, and finish
// closes the request and the action that are still open.
std::string registerRequest() {
    XmlMessageWriter writer;
    writer.beginAction(7);
    writer.addIntAttribute("uid", 0);
    writer.beginRequest(64);
    writer.beginItem(0);
    writer.closeWithText(nullptr);
    writer.finish();
    return writer.getContent();
}

// Every Item of every section with its name and text, in the reader's order.
std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>> walk(XmlMessageReader& reader) {
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, std::string>>>> sections;
    int32_t section = 0;
    while (reader.nextSection(section)) {
        sections.push_back({section, {}});
        int32_t item = 0;
        while (reader.nextItem(item)) {
            char text[64];
            // copyText cuts the text to fit the buffer, so texts compared through walk must stay
            // below 64 bytes.
            reader.copyText(text, sizeof text);
            sections.back().second.push_back({item, text});
        }
    }
    return sections;
}

} // namespace

TEST(XmlMessageWriter, RegisterRequestIsWellFormedWithTheExpectedShape) {
    std::string content = registerRequest();
    EXPECT_TRUE(testsupport::isWellFormedXml(content)) << content;
    EXPECT_EQ(content, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<Action name=\"7\" uid=\"0\">\n"
                       "\t<Request name=\"64\">\n"
                       "\t\t<Item name=\"0\"/>\n"
                       "\t</Request>\n"
                       "</Action>\n\n");

    XmlMessageReader reader;
    int32_t action = 0;
    ASSERT_TRUE(reader.parse(content, action));
    EXPECT_EQ(action, 7);
    // No section has been entered yet, so the attribute is read from the Action element itself.
    EXPECT_EQ(reader.getIntAttribute("uid"), 0);
    auto sections = walk(reader);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].first, 64);
    ASSERT_EQ(sections[0].second.size(), 1u);
    EXPECT_EQ(sections[0].second[0], std::make_pair(0, std::string()));
}

TEST(XmlMessageWriter, TimesNumbersAndEscapedTextReadBack) {
    XmlMessageWriter writer;
    writer.beginAction(3);
    writer.beginRequest(80);
    KyvTime start{0, 100, 250000};
    // The number passed in becomes the type attribute, while the item itself is named 28. A null
    // time, as in the next call, gives an empty item.
    writer.addTimeItem(80, &start);
    writer.addTimeItem(25, nullptr);
    writer.beginItem(5);
    // The largest 32-bit unsigned value, which would come out as -1 if it were written as signed.
    writer.closeWithUnsigned(4294967295u);
    writer.beginItem(6);
    writer.closeWithInt(-12);
    writer.beginItem(121);
    writer.closeWithText("a<b & \"c\"");
    writer.finish();
    std::string content = writer.getContent();
    EXPECT_TRUE(testsupport::isWellFormedXml(content)) << content;
    EXPECT_NE(content.find("<Item name=\"28\" type=\"80\">LINUX-100-250000</Item>"), std::string::npos)
        << content;
    EXPECT_NE(content.find("<Item name=\"28\" type=\"25\"/>"), std::string::npos) << content;

    XmlMessageReader reader;
    int32_t action = 0;
    ASSERT_TRUE(reader.parse(content, action));
    auto sections = walk(reader);
    ASSERT_EQ(sections.size(), 1u);
    std::vector<std::pair<int32_t, std::string>> expected = {
        {28, "LINUX-100-250000"}, {28, ""}, {5, "4294967295"}, {6, "-12"}, {121, "a<b & \"c\""}};
    EXPECT_EQ(sections[0].second, expected);
}

TEST(XmlMessageWriter, OpenElementsArePrintedAndEachActionStartsAfresh) {
    XmlMessageWriter writer;
    writer.beginAction(16);
    writer.beginRequest(19);
    writer.beginItem(1);
    // Item 1 is still open here, so item 2 is nested inside it. Neither is closed by hand; finish
    // ends both.
    writer.beginItem(2);
    writer.finish();
    EXPECT_TRUE(testsupport::isWellFormedXml(writer.getContent())) << writer.getContent();
    EXPECT_NE(writer.getContent().find("<Item name=\"1\">\n\t\t\t<Item name=\"2\"/>"), std::string::npos)
        << writer.getContent();

    writer.beginAction(7);
    writer.beginRequest(64);
    writer.finish();
    EXPECT_TRUE(testsupport::isWellFormedXml(writer.getContent())) << writer.getContent();
    EXPECT_NE(writer.getContent().find("<Action name=\"7\">"), std::string::npos);
    // The number 19 occurs only in the first message, so finding it here would mean that old
    // content had survived beginAction.
    EXPECT_EQ(writer.getContent().find("19"), std::string::npos) << writer.getContent();
}

TEST(XmlMessageReader, RefusesWhatIsNotAnActionMessage) {
    XmlMessageReader reader;
    int32_t action = 99;
    for (const char* text : {"", "<a/>", "<Action name=\"7\">", "<Action name=\"7\"></Actio>", "not xml"})
        EXPECT_FALSE(reader.parse(text, action)) << text;
    // A refused parse leaves the action number as preset, and the reader then has no section or
    // item to offer.
    EXPECT_EQ(action, 99);
    int32_t name = 0;
    EXPECT_FALSE(reader.nextSection(name));
    EXPECT_FALSE(reader.nextItem(name));

    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<Item>";
    EXPECT_FALSE(reader.parse("<Action name=\"1\">" + deep, action));
    // The Action need not be the root: it is found beneath other elements.
    EXPECT_TRUE(reader.parse("<x><y><Action name=\"4\"/></y></x>", action));
    EXPECT_EQ(action, 4);
}

// Items nested inside a section, beside closing tags that the parser skips or tags whose names hold quotes:
// the depth must be counted on the text as the parser reads it. In the layouts, %C stands for the closing
// tags and %O for the opening ones.
TEST(XmlMessageReader, NestingBeyondTheLimitIsRefusedWhateverSurroundsIt) {
    // Most layouts hide closing tags where they close nothing, such as a processing instruction, a
    // comment or a doctype. A counter that took them for real would fall to -3 at depth 3 and be
    // back at 0 after the three opening tags, so deep nesting would slip past it. The others put
    // quotes into tag or attribute names, which could mislead a scan for quoted values.
    const char* layouts[] = {
        "<?pi %C?>%O%C",         "<?xml %C?>%O%C",           "<!--> %C -->%O%C",
        "<!DOCTYPE d [%C]>%O%C", "<q\"a>%O%C<e\"f/></q\"a>", "<p a\"b=\"1\">%O%C<e b=\"\"/></p>",
    };
    auto document = [](std::string layout, int depth) {
        std::string closes;
        std::string opens;
        for (int i = 0; i < depth; ++i) {
            closes += "</Item>";
            opens += "<Item>";
        }
        // Each mark is searched for again from the start until none is left. The loop ends because
        // the inserted tags contain no marks.
        for (auto [mark, tags] : {std::pair{"%C", &closes}, std::pair{"%O", &opens}})
            for (size_t at = layout.find(mark); at != std::string::npos; at = layout.find(mark))
                layout.replace(at, 2, *tags);
        return "<Action name=\"1\"><Response name=\"2\">" + layout + "</Response></Action>";
    };
    XmlMessageReader reader;
    for (const char* layout : layouts) {
        int32_t action = 0;
        EXPECT_TRUE(reader.parse(document(layout, 3), action)) << layout;
        // The Action and Response add two levels of their own, so this document goes past the
        // limit; the exact boundary is not tested.
        EXPECT_FALSE(reader.parse(document(layout, XmlMessageReader::kMaxNesting), action)) << layout;
    }
}

TEST(XmlMessageReader, VisitsSectionsAndNestedItemsInDocumentOrder) {
    // The reply mixes the cases that matter for order: an item inside another item, a Notify
    // section wrapped in an unrelated element, and a Response after the closing Action tag. The
    // nested item is visited after its parent, whose text is just "a"; the wrapped section counts
    // as the third; the Response named 99 is never visited.
    const char* reply = "<?xml version=\"1.0\"?>\r\n"
                        "<Action name=\"7\" uid=\"0\">"
                        "<Response name=\"64\"><Item name=\"1\">a<Item name=\"2\">b</Item></Item>"
                        "<Item name=\"3\">c</Item></Response>"
                        "<Response name=\"65\"><Item name=\"4\">d</Item></Response>"
                        "<Other><Notify name=\"9\"/></Other>"
                        "</Action><Response name=\"99\"/>";
    XmlMessageReader reader;
    int32_t action = 0;
    ASSERT_TRUE(reader.parse(reply, action));
    auto sections = walk(reader);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].first, 64);
    std::vector<std::pair<int32_t, std::string>> first = {{1, "a"}, {2, "b"}, {3, "c"}};
    EXPECT_EQ(sections[0].second, first);
    EXPECT_EQ(sections[1].first, 65);
    EXPECT_EQ(sections[2].first, 9);
    EXPECT_TRUE(sections[2].second.empty());

    // Parsing again puts the cursor back at the start. Moving on from item 1 then skips the unread
    // items 2 and 3 and lands on the next section.
    ASSERT_TRUE(reader.parse(reply, action));
    int32_t name = 0;
    ASSERT_TRUE(reader.nextSection(name));
    ASSERT_TRUE(reader.nextItem(name));
    ASSERT_TRUE(reader.nextSection(name));
    EXPECT_EQ(name, 65);
}

TEST(XmlMessageReader, AttributesAndNumbers) {
    XmlMessageReader reader;
    int32_t action = 0;
    ASSERT_TRUE(reader.parse("<Action name=\"7\"><Response name=\"64\">"
                             "<Item name=\"17\" unit=\"1\" number=\"-5\" type=\"x5\">-5</Item>"
                             "<Item name=\"18\">4294967295</Item><Item name=\"19\">abc</Item>"
                             "<Item name=\"20\">99999999999</Item></Response></Action>",
                             action));
    int32_t name = 0;
    ASSERT_TRUE(reader.nextSection(name));
    ASSERT_TRUE(reader.nextItem(name));
    EXPECT_EQ(reader.getIntAttribute("unit"), 1);
    // Attributes take no sign, so "-5" gives -1 just as a missing or non-numeric attribute does.
    // The same text as item content is read as -5 further down.
    EXPECT_EQ(reader.getIntAttribute("number"), -1);
    EXPECT_EQ(reader.getIntAttribute("missing"), -1);
    std::vector<std::pair<std::string, int32_t>> attributes;
    std::string_view attribute;
    int32_t value = 0;
    // The lookups by name above do not move this iteration, which still begins at the first
    // attribute.
    while (reader.nextAttribute(attribute, value))
        attributes.emplace_back(attribute, value);
    std::vector<std::pair<std::string, int32_t>> expected = {
        {"name", 17}, {"unit", 1}, {"number", -1}, {"type", -1}};
    EXPECT_EQ(attributes, expected);
    EXPECT_FALSE(reader.nextAttribute(attribute, value));

    int32_t signedValue = 0;
    reader.readInt(signedValue);
    EXPECT_EQ(signedValue, -5);
    uint32_t unsignedValue = 7;
    reader.readUnsigned(unsignedValue);
    // A negative text is no unsigned number, so the preset 7 stays.
    EXPECT_EQ(unsignedValue, 7u);

    ASSERT_TRUE(reader.nextItem(name));
    reader.readUnsigned(unsignedValue);
    EXPECT_EQ(unsignedValue, 4294967295u);
    ASSERT_TRUE(reader.nextItem(name));
    signedValue = 3;
    reader.readInt(signedValue);
    EXPECT_EQ(signedValue, 3);
    ASSERT_TRUE(reader.nextItem(name));
    reader.readInt(signedValue);
    // 99999999999 does not fit into 32 bits, so the value is left alone, just as with "abc" before
    // it.
    EXPECT_EQ(signedValue, 3);

    char small[4];
    reader.copyText(small, sizeof small);
    // Four bytes hold three characters and the terminator.
    EXPECT_STREQ(small, "999");
}

TEST(XmlMessageReader, TimeTexts) {
    struct Case {
        const char* text;
        KyvTime expected;
    };
    // Each expectation builds on the preset time {7, 1, 2} below. A known prefix sets the type,
    // and each number is taken over on its own: "IOS-5" keeps the preset 2 as low, and "IOS-x-9"
    // keeps the preset 1 as high. An unknown prefix, matched with regard to case, sets the type to
    // -1 and leaves both numbers.
    const Case cases[] = {
        {"LINUX-100-250000", {0, 100, 250000}},
        {"WINDOWS-3000000000-30000000", {1, 3000000000u, 30000000}},
        {"IOS-5", {2, 5, 2}},
        {"IOS-x-9", {2, 1, 9}},
        {"Linux-100-250000", {-1, 1, 2}},
        {"UNKNOWN-100-250000", {-1, 1, 2}},
        {"", {-1, 1, 2}},
    };
    for (const Case& c : cases) {
        XmlMessageReader reader;
        int32_t name = 0;
        // These elements carry no name attribute, yet the reader still visits them.
        ASSERT_TRUE(reader.parse(
            std::string("<Action><Response><Item>") + c.text + "</Item></Response></Action>", name));
        ASSERT_TRUE(reader.nextSection(name));
        ASSERT_TRUE(reader.nextItem(name));
        KyvTime time{7, 1, 2};
        reader.readTime(time);
        EXPECT_EQ(time.type, c.expected.type) << c.text;
        EXPECT_EQ(time.high, c.expected.high) << c.text;
        EXPECT_EQ(time.low, c.expected.low) << c.text;
    }
}
