/*
 * Checks the edge results of the text, number, address and CPU count helpers. The wide and UTF-8
 * conversions write into fixed buffers and answer 1 or 0; text that does not fit yields an empty
 * string, not a shortened one.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <string>

#include "Utility.h"

using namespace Quor;

TEST(Utility, WideConversionLimits) {
    wchar_t wide[kWideBufferLength];
    EXPECT_EQ(utf8ToWide(wide, std::string(600, 'a').c_str()), 0);
    EXPECT_EQ(wide[0], L'\0');
    // 511 characters leave room for the terminator, 512 do not.
    EXPECT_EQ(utf8ToWide(wide, std::string(511, 'a').c_str()), 1);
    EXPECT_EQ(utf8ToWide(wide, std::string(512, 'a').c_str()), 0);

    // The umlaut takes two bytes and the euro sign three, yet each becomes one wide character.
    EXPECT_EQ(utf8ToWide(wide, "K\xC3\xA4se \xE2\x82\xAC"), 1);
    EXPECT_EQ(std::wstring(wide), L"K\u00e4se \u20ac");

    char utf8[kUtf8BufferLength];
    EXPECT_EQ(wideToUtf8(utf8, wide), 1);
    EXPECT_STREQ(utf8, "K\xC3\xA4se \xE2\x82\xAC");
    // 85 euro signs need 255 bytes plus the terminator; 86 do not fit.
    EXPECT_EQ(wideToUtf8(utf8, std::wstring(85, L'\u20ac').c_str()), 1);
    EXPECT_EQ(wideToUtf8(utf8, std::wstring(86, L'\u20ac').c_str()), 0);
    EXPECT_EQ(utf8[0], '\0');
}

TEST(Utility, NumbersAndTexts) {
    EXPECT_EQ(longToString(-42), "-42");
    EXPECT_EQ(hexToUnsigned("1aF"), 0x1AFu);
    EXPECT_EQ(hexToUnsigned("DEADBEEF"), 0xDEADBEEFu);
    EXPECT_EQ(toLower("Content-LENGTH"), "content-length");
    // In plain byte order capitals come before small letters, which would turn both of these
    // answers round.
    EXPECT_TRUE(caseInsensitiveLess("content-type", "Host"));
    EXPECT_FALSE(caseInsensitiveLess("HOST", "content-type"));
    EXPECT_STREQ(notAvailable(), "Not available");
}

TEST(Utility, Addresses) {
    EXPECT_TRUE(isIpv4("10.0.0.1"));
    EXPECT_FALSE(isIpv4("10.0.1"));
    EXPECT_FALSE(isIpv4(""));
    EXPECT_FALSE(isIpv4("10.0.0.a"));

    sockaddr_in address{};
    ASSERT_TRUE(resolveAddress("192.168.1.20", address));
    std::string text;
    ASSERT_TRUE(addressToText(address, text, kNumericHost));
    EXPECT_EQ(text, "192.168.1.20");
    EXPECT_EQ(address.sin_port, 0);

    EXPECT_FALSE(resolveAddress("300.1.2.3", address));
    EXPECT_TRUE(resolveAddress("localhost", address));
    EXPECT_FALSE(resolveAddress("no-such-host.invalid", address));
}

TEST(Utility, CpuCountOverride) {
    EXPECT_GE(getCpuCount(), 1);
    setCpuCountOverride(4);
    EXPECT_EQ(getCpuCount(), 4);
    // An override of 0 is not reported as a count: the result is at least 1 again.
    setCpuCountOverride(0);
    EXPECT_GE(getCpuCount(), 1);
}
