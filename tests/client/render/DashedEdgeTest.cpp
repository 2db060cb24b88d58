// The dashes of a dashed border edge: 8 on, 4 off, the leftover pixels spread over the first dashes.
#include <gtest/gtest.h>

#include "render/DashedEdge.h"

namespace {

using Dashes = QVector<QPair<int, int>>;

struct EdgeCase {
    const char* name;
    int start;
    int length;
    Dashes dashes;
};

void PrintTo(const EdgeCase& edge, std::ostream* out) {
    *out << edge.name;
}

class DashedEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DashedEdgeTest, DashesCoverTheEdgeAsTheRuleSpreadsThem) {
    EXPECT_EQ(dashesAlongEdge(GetParam().start, GetParam().length), GetParam().dashes);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DashedEdgeTest,
    ::testing::Values(EdgeCase{"ShorterThanADash", 10, 5, {{10, 15}}},
                      EdgeCase{"ExactlyADash", 0, 8, {{0, 8}}},
                      EdgeCase{"TwoDashesNoLeftover", 0, 20, {{0, 8}, {12, 20}}},
                      EdgeCase{"LeftoverInOneDash", 0, 25, {{0, 13}, {17, 25}}},
                      // 100 = 8 + 7 x 12 + 8: the 8 pixels go 2, 2, 2, 2 to the first four dashes.
                      EdgeCase{"LeftoverSpread", 5, 100,
                               {{5, 15}, {19, 29}, {33, 43}, {47, 57}, {61, 69}, {73, 81}, {85, 93}, {97, 105}}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

} // namespace
