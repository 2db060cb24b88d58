// The export's contract with its callers: results and what a read leaves alone.
#include <gtest/gtest.h>

#include <cstring>

#include "CapabilityTestFiles.h"
#include "QuorCapability.h"

namespace {

// A record pre-filled with 0xAB, big enough for any record of the library.
struct FilledRecord {
    unsigned char bytes[4096];
    FilledRecord() { std::memset(bytes, 0xAB, sizeof bytes); }
    bool untouched() const {
        for (unsigned char byte : bytes) {
            if (byte != 0xAB) {
                return false;
            }
        }
        return true;
    }
};

TEST(CapabilityExport, NullRecordOrPathReturnsZero) {
    FilledRecord record;
    EXPECT_EQ(0, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, nullptr,
                                           captest::fixture("System.xml").c_str()));
    EXPECT_EQ(0, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, record.bytes, nullptr));
    EXPECT_TRUE(record.untouched());
}

TEST(CapabilityExport, MissingFileReturnsOneAndLeavesTheRecord) {
    for (int typeId :
         {KYVCST_SESSION_SYSTEM_MAXIMUM, KYVCST_SESSION_PTZ_ANALOG_SETUP, KYVCST_SESSION_DDNS_SERVER}) {
        FilledRecord record;
        EXPECT_EQ(1, kyvReadCapabilityFromFile(typeId, record.bytes, "/nonexistent/folder/System.xml"));
        EXPECT_TRUE(record.untouched()) << typeId;
    }
}

TEST(CapabilityExport, UnknownTypeIdReturnsOneAndReadsNothing) {
    for (int typeId : {0, 300000, -1, 110000}) {
        FilledRecord record;
        EXPECT_EQ(1, kyvReadCapabilityFromFile(typeId, record.bytes, captest::fixture("System.xml").c_str()));
        EXPECT_TRUE(record.untouched()) << typeId;
    }
}

TEST(CapabilityExport, NotXmlOrBrokenXmlKeepsWhatWasReadBeforeTheFault) {
    captest::CapabilityFiles files;
    const std::string notXml = files.document("binary.xml", "");
    {
        FILE* file = std::fopen(notXml.c_str(), "wb");
        const unsigned char garbage[] = {0x00, 0xFF, 0x3C, 0x00, 0x12, 0x3C, 0x3C};
        std::fwrite(garbage, 1, sizeof garbage, file);
        std::fclose(file);
    }
    FilledRecord record;
    EXPECT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, record.bytes, notXml.c_str()));
    EXPECT_TRUE(record.untouched());

    // The third Item's end tag is misspelt, far enough behind the first for the reader to deliver that one:
    // the document ends at the fault.
    const std::string broken = files.document("broken.xml", R"(<Session name="Maximum">
        <Item name="StorageNum">3</Item>
        <!--)" + std::string(8192, '.') + R"(-->
        <Item name="POSNum">5</Itm>
        <Item name="RelayNum">6</Item>
    </Session>)");
    SystemMaximumCapability maximum{};
    maximum.RelayNum = 77;
    EXPECT_EQ(1, kyvReadCapabilityFromFile(KYVCST_SESSION_SYSTEM_MAXIMUM, &maximum, broken.c_str()));
    EXPECT_EQ(3, maximum.StorageNum);
    EXPECT_EQ(77, maximum.RelayNum);
}

} // namespace
