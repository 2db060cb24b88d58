// The failed-apply rule of the setup pages: a refused set, add or delete shows the caution box and is not
// reported as a success.

#include <gtest/gtest.h>

#include <QStringList>

#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "setup/CautionUnlessApplied.h"

namespace setuptreewidgettest {
namespace {

struct Outcome {
    int result;
    bool applied;
    // The caution's text; empty when no box shows.
    QString text;
};

class CautionUnlessAppliedTest : public ::testing::TestWithParam<Outcome> {
protected:
    static void SetUpTestSuite() { loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE)); }
};

TEST_P(CautionUnlessAppliedTest, ShowsTheCautionForEveryResultButSuccess) {
    ModalBoxAnswerer answerer;
    EXPECT_EQ(cautionUnlessApplied(GetParam().result), GetParam().applied);

    if (GetParam().text.isEmpty()) {
        EXPECT_TRUE(answerer.boxes().isEmpty());
        return;
    }
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    EXPECT_EQ(answerer.boxes().first().text, GetParam().text);
    EXPECT_EQ(answerer.boxes().first().buttons, QStringList{"Ok"});
}

INSTANTIATE_TEST_SUITE_P(
    Results, CautionUnlessAppliedTest,
    ::testing::Values(Outcome{1, true, QString()}, Outcome{4001503, false, QStringLiteral("503 Service Unavailable")},
                      Outcome{0, false, QStringLiteral("Server is busy, please wait and apply the configuration again.")},
                      Outcome{987654321, false, QStringLiteral("Error")}),
    [](const ::testing::TestParamInfo<Outcome>& info) {
        return info.param.result == 987654321 ? std::string("Unknown") : "Result" + std::to_string(info.param.result);
    });

} // namespace
} // namespace setuptreewidgettest
