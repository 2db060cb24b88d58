/*
 * Works out what a capability file says by running xmllint on it and compares the results with
 * records the library filled. A check builds an XPath for the named Session and Item, evaluate
 * runs it in a separate process, and integer turns number text into a value to compare. Nothing is
 * cached, so each evaluation reads the file again and sees its present content.
 */
#include "XmlOracle.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "CapabilityTestFiles.h"
#include "CapturedProgram.h"

namespace captest {

namespace {

// For Action and EmailVideoSize this gives //Session[@name="Action"]/Item[@name="EmailVideoSize"].
// The names are put in unescaped, so they must not contain a double quote.
std::string itemPath(const std::string& session, const std::string& item) {
    return "//Session[@name=\"" + session + "\"]/Item[@name=\"" + item + "\"]";
}

int32_t integer(const std::string& text) {
    // Text without leading digits gives 0, so an absent attribute is expected as 0 in the record.
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

std::string XmlOracle::evaluate(const std::string& expression) const {
    const auto output = testsupport::CapturedProgram::run({"xmllint", "--xpath", expression, file_});
    if (!output) {
        // ADD_FAILURE marks the test failed without leaving it, which a function returning a
        // string needs; the caller goes on with an empty result.
        ADD_FAILURE() << "xmllint failed on " << expression;
        return {};
    }
    std::string text(output->begin(), output->end());
    // One line end, which xmllint prints after the result, is dropped; further line ends belong to
    // the value.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

std::string XmlOracle::attribute(const std::string& path, const char* name) const {
    return evaluate("string(" + path + "/@" + name + ")");
}

int32_t XmlOracle::integerAttribute(const std::string& path, const char* name) const {
    return integer(attribute(path, name));
}

void XmlOracle::expectValue(const std::string& session, const std::string& item, int32_t actual) const {
    EXPECT_EQ(integer(evaluate("string(" + itemPath(session, item) + ")")), actual) << session << "/" << item;
}

void XmlOracle::expectTextValue(const std::string& session, const std::string& item,
                                const char* actual) const {
    const std::string expected = evaluate("string(" + itemPath(session, item) + ")");
    // Without this check a missing Item and an empty record text would compare equal and the test
    // would prove nothing.
    EXPECT_FALSE(expected.empty()) << "the fixture lacks " << session << "/" << item;
    EXPECT_EQ(expected, actual) << session << "/" << item;
}

void XmlOracle::expectNumber(const std::string& session, const std::string& item,
                             const CapabilityNumberItem& actual) const {
    SCOPED_TRACE(session + "/" + item);
    const std::string path = itemPath(session, item);
    EXPECT_EQ(attribute(path, "uitype"), actual.uitype);
    EXPECT_EQ(integerAttribute(path, "status"), actual.status);
    EXPECT_EQ(integerAttribute(path, "max"), actual.max);
    EXPECT_EQ(integerAttribute(path, "min"), actual.min);
    EXPECT_EQ(integerAttribute(path, "default"), actual.defaultValue);
}

void XmlOracle::expectText(const std::string& session, const std::string& item,
                           const CapabilityTextItem& actual) const {
    SCOPED_TRACE(session + "/" + item);
    const std::string path = itemPath(session, item);
    EXPECT_EQ(attribute(path, "uitype"), actual.uitype);
    EXPECT_EQ(integerAttribute(path, "status"), actual.status);
    EXPECT_EQ(integerAttribute(path, "length"), actual.length);
    EXPECT_EQ(attribute(path, "default"), actual.defaultText);
}

void XmlOracle::expectList(const std::string& session, const std::string& item,
                           const CapabilityListItem& actual) const {
    SCOPED_TRACE(session + "/" + item);
    const std::string path = itemPath(session, item);
    const std::string listName = attribute(path, "listvalue");
    EXPECT_EQ(attribute(path, "uitype"), actual.uitype);
    EXPECT_EQ(integerAttribute(path, "status"), actual.status);
    EXPECT_EQ(listName, actual.listName);
    EXPECT_EQ(integerAttribute(path, "default"), actual.defaultIndex);

    const std::string listPath = "//ListValue[@name=\"" + listName + "\"]";
    const int32_t count = integerAttribute(listPath, "number");
    // A missing list gives a count of 0, and the loop below would not run and would leave the
    // entries unchecked, so the method stops here.
    ASSERT_GT(count, 0) << "the fixture names a list it does not hold";
    EXPECT_EQ(count, actual.listValue.count);
    EXPECT_EQ(integerAttribute(listPath, "length"), actual.listValue.length);
    for (int32_t index = 1; index <= count; ++index) {
        const std::string expected =
            evaluate("string(" + listPath + "/Item[@index=\"" + std::to_string(index) + "\"])");
        // Indexes in the file start at 1 and slots at 0, so index 3 is compared with slot 2.
        EXPECT_EQ(expected, entry(actual.listValue, index - 1)) << "index " << index;
    }
}

} // namespace captest
