// The client program's command line, as a table of arguments and what they give.
#include <gtest/gtest.h>

#include "core/PldConsoleOptions.h"

namespace {

// One row of the table: the arguments without the program's name, then the expected value of each
// option. The rows are filled by position, so a new field has to go in at the same place in each
// row.
struct OptionsCase {
    QStringList arguments;
    int monitor;
    int mode;
    // Plain Latin-1 text, converted for the comparison. An empty string stands for no user given.
    const char* loginUser;
    int x;
    int y;
    int width;
    int height;
    // Expected to be true once -w or -x is given, whatever its value, and to stay false for -y and
    // -h.
    bool windowed;
    bool autoTest;
    bool console;
    bool silent;
};

class CommandLine : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(CommandLine, GivesTheTablesValues) {
    const OptionsCase& entry = GetParam();
    // parse takes the whole argument list with the program's name in front, so the name is added
    // here and the rows can leave it out.
    const PldConsoleOptions options =
        PldConsoleOptions::parse(QStringList{QStringLiteral("PLDConsole")} + entry.arguments);
    // Added to each check's message, because one test body serves all rows and a failure should
    // show which command line it was.
    const QString shown = entry.arguments.join(' ');
    EXPECT_EQ(options.monitor, entry.monitor) << shown.toStdString();
    EXPECT_EQ(options.mode, entry.mode) << shown.toStdString();
    EXPECT_EQ(options.loginUser, QString::fromLatin1(entry.loginUser)) << shown.toStdString();
    EXPECT_EQ(options.x, entry.x) << shown.toStdString();
    EXPECT_EQ(options.y, entry.y) << shown.toStdString();
    EXPECT_EQ(options.width, entry.width) << shown.toStdString();
    EXPECT_EQ(options.height, entry.height) << shown.toStdString();
    EXPECT_EQ(options.windowed, entry.windowed) << shown.toStdString();
    EXPECT_EQ(options.autoTest, entry.autoTest) << shown.toStdString();
    EXPECT_EQ(options.console, entry.console) << shown.toStdString();
    EXPECT_EQ(options.silent, entry.silent) << shown.toStdString();
}

// Without arguments the size is 1024 by 768 and the other values are 0, empty or false. A number
// has to be valid as a whole: "1x" gives 0, not 1. A last "-w" without a value still counts as
// given, so the width becomes 0 and windowed true. "-loginuser" takes "-silent" as its value, and
// silent then stays false. Negative numbers are kept, as -1 and -5 show. Names in another case, or
// with two dashes, change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        OptionsCase{{}, 0, 0, "", 0, 0, 1024, 768, false, false, false, false},
        OptionsCase{{"-w", "800"}, 0, 0, "", 0, 0, 800, 768, true, false, false, false},
        OptionsCase{{"-x", "100"}, 0, 0, "", 100, 0, 1024, 768, true, false, false, false},
        OptionsCase{{"-y", "100"}, 0, 0, "", 0, 100, 1024, 768, false, false, false, false},
        OptionsCase{{"-h", "600"}, 0, 0, "", 0, 0, 1024, 600, false, false, false, false},
        OptionsCase{{"-monitor", "2", "-mode", "1", "-loginuser", "admin"},
                    2,
                    1,
                    "admin",
                    0,
                    0,
                    1024,
                    768,
                    false,
                    false,
                    false,
                    false},
        OptionsCase{{"-autotest", "-console", "-silent"}, 0, 0, "", 0, 0, 1024, 768, false, true, true, true},
        // Not a number: 0; the last argument without its value: 0 or an empty user.
        OptionsCase{{"-monitor", "two"}, 0, 0, "", 0, 0, 1024, 768, false, false, false, false},
        OptionsCase{{"-mode", "1x"}, 0, 0, "", 0, 0, 1024, 768, false, false, false, false},
        OptionsCase{{"-w"}, 0, 0, "", 0, 0, 0, 768, true, false, false, false},
        OptionsCase{{"-loginuser"}, 0, 0, "", 0, 0, 1024, 768, false, false, false, false},
        // A value is taken whatever it looks like; names are exact.
        OptionsCase{{"-loginuser", "-silent"}, 0, 0, "-silent", 0, 0, 1024, 768, false, false, false, false},
        OptionsCase{{"-Monitor", "2", "-SILENT", "--console", "x"},
                    0,
                    0,
                    "",
                    0,
                    0,
                    1024,
                    768,
                    false,
                    false,
                    false,
                    false},
        OptionsCase{{"-monitor", "-1", "-x", "-5"}, -1, 0, "", -5, 0, 1024, 768, true, false, false, false}));

} // namespace
