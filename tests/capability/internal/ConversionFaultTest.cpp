// A conversion whose writer fails part way, made to fail through the writer's test seam: the export still
// returns 1, the diagnostic line is printed, and no output file (nor the temporary one) remains.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "CapabilityXmlWriter.h"
#include "CapturedProgram.h"
#include "QuorCapability.h"
#include "ScratchFolder.h"

namespace {

using Quor::CapabilityXmlWriter;
using Quor::XmlWriterStep;

// step and occurrence choose the writer call that fails: StartElement with 2 fails the second
// element start, which is the Session, after the root. printed is the whole of stdout, compared
// exactly.
struct FaultCase {
    const char* name;
    XmlWriterStep step;
    int occurrence;
    const char* printed;
    bool outputRemains;
    const char* namedSessionsAndItems = ""; // of a document that was completed
};

// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the raw
// bytes of the struct.
void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class CapabilityConversionFault : public ::testing::TestWithParam<FaultCase> {
protected:
    ~CapabilityConversionFault() override {
        // The seam is static, so a fault set by one test would outlive it; resetting in the
        // destructor also covers a test left early by an ASSERT.
        CapabilityXmlWriter::failStepForTesting(XmlWriterStep::Create, 0);
    }

    std::string listing() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            names.insert(entry.path().filename().string());
        }
        std::string listing;
        for (const std::string& name : names) {
            listing += name + " ";
        }
        return listing;
    }

    testsupport::ScratchFolder folder_;
};

// Over an older output file, which must not outlive a failed conversion either.
TEST_P(CapabilityConversionFault, LeavesNoPartialFile) {
    const FaultCase& fault = GetParam();
    // One section with one key, so that the element calls can be counted: root, Session and Item
    // start in that order and end in reverse, which makes the third EndElement the root's.
    folder_.write("3.ini", {'[', 'S', 'E', 'T', 'T', 'I', 'N', 'G', ']', '\n', 'M', 'o', 'd', 'e', 'l', '=',
                            'M', '\n'});
    folder_.write("3.xml", {'<', 'o', 'l', 'd', '/', '>'});
    CapabilityXmlWriter::failStepForTesting(fault.step, fault.occurrence);
    char output[256] = {};
    testing::internal::CaptureStdout();
    // EXPECT and not ASSERT, since the capture begun above must be ended by the next call whatever
    // the result.
    EXPECT_EQ(1, kyvConvertToXmlFile(folder_.file("3.ini").c_str(), output));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fault.printed, printed);
    if (fault.outputRemains) {
        EXPECT_EQ("3.ini 3.xml ", listing());
        // The two counts are joined as text: "01" means no Session with a name but one Model item,
        // "11" one of each. xmllint adds the line end that the expected strings carry.
        const auto sessions = testsupport::CapturedProgram::run(
            {"xmllint", "--xpath", "concat(count(//Session[@name]), count(//Session/Item[@name=\"Model\"]))",
             output});
        ASSERT_TRUE(sessions);
        EXPECT_EQ(fault.namedSessionsAndItems, std::string(sessions->begin(), sessions->end()));
    } else {
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ("3.ini ", listing());
    }
}

// The outcome turns on which call fails. Failing to create the writer, start or end the document,
// or start or name the root removes the output; a failed Session start or root end leaves a
// document that xmllint can still parse.
INSTANTIATE_TEST_SUITE_P(
    CapabilityConversionFault, CapabilityConversionFault,
    ::testing::Values(FaultCase{"WriterNotCreated", XmlWriterStep::Create, 1,
                                "testXmlwriterFilename: Error creating the xml writer\n", false},
                      FaultCase{"DocumentNotStarted", XmlWriterStep::StartDocument, 1,
                                "testXmlwriterFilename: Error at xmlTextWriterStartDocument\n", false},
                      FaultCase{"RootNotStarted", XmlWriterStep::StartElement, 1,
                                "testXmlwriterFilename: Error at xmlTextWriterStartElement\n", false},
                      FaultCase{"RootNameNotWritten", XmlWriterStep::WriteAttribute, 1,
                                "testXmlwriterFilename: Error at xmlTextWriterWriteAttribute\n", false},
                      FaultCase{"DocumentNotEnded", XmlWriterStep::EndDocument, 1,
                                "testXmlwriterFilename: Error at xmlTextWriterEndDocument\n", false},
                      // A Session whose start fails loses its name only; the document is completed.
                      FaultCase{"SessionNotStarted", XmlWriterStep::StartElement, 2,
                                "testXmlwriterFilename: Error at xmlTextWriterStartElement\n", true, "01\n"},
                      FaultCase{"RootNotEnded", XmlWriterStep::EndElement, 3,
                                "testXmlwriterFilename: Error at xmlTextWriterEndElement\n", true, "11\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
