/*
 * Pins the length of the time zone and language lists, chosen entries by position, and the locale
 * found for a language name. The tests share no state, and each calls one free function directly.
 */
#include "setup/LanguageAndTimeZoneLists.h"

#include <gtest/gtest.h>

TEST(LanguageAndTimeZoneListsTest, TheTimeZoneListRunsFromMinusTwelveToPlusFourteen) {
    const QStringList zones = getTimeZoneList();
    // Stops the test on a wrong size, because the at calls below need an index inside the list.
    ASSERT_EQ(zones.size(), 40);
    EXPECT_EQ(zones.at(0), "UTC-12:00");
    EXPECT_EQ(zones.at(15), QString::fromUtf8("UTC\u00B100:00"));
    EXPECT_EQ(zones.at(24), "UTC+05:45");
    EXPECT_EQ(zones.at(39), "UTC+14:00");
    QStringList distinct = zones;
    // removeDuplicates returns how many entries it took out, so 0 means that the zones all differ.
    EXPECT_EQ(distinct.removeDuplicates(), 0);
}

TEST(LanguageAndTimeZoneListsTest, TheLanguageListHasTheRecorderOrder) {
    const QStringList names = getLanguageNameList();
    ASSERT_EQ(names.size(), 26);
    EXPECT_EQ(names.at(0), "English");
    EXPECT_EQ(names.at(2), "Chinese");
    EXPECT_EQ(names.at(21), "CATALONIAN");
    EXPECT_EQ(names.at(25), "Hebrew");
}

TEST(LanguageAndTimeZoneListsTest, OnlyTheTableNamesGiveTheirLocale) {
    // The lookup is exact, case included: "Catalonian" gives Catalan, while "CATALONIAN", the
    // spelling in the name list, falls back to English, as does plain "Chinese".
    const struct {
        const char* name;
        QLocale::Language language;
        QLocale::Territory territory;
    } cases[] = {{"Simplified Chinese", QLocale::Chinese, QLocale::China},
                 {"Traditional Chinese", QLocale::Chinese, QLocale::Taiwan},
                 {"Catalonian", QLocale::Catalan, QLocale::AnyTerritory},
                 {"Norwegian", QLocale::NorwegianBokmal, QLocale::AnyTerritory},
                 {"Japanese", QLocale::Japanese, QLocale::AnyTerritory},
                 {"Chinese", QLocale::English, QLocale::AnyTerritory},
                 {"CATALONIAN", QLocale::English, QLocale::AnyTerritory},
                 {"", QLocale::English, QLocale::AnyTerritory}};
    for (const auto& c : cases) {
        EXPECT_EQ(getLocaleFromLanguageName(c.name), QLocale(c.language, c.territory)) << c.name;
    }
}
