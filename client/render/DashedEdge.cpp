/*
 * Splits an edge into dash intervals, giving the spare pixels to the first dashes in shares until
 * they run out.
 */
#include "render/DashedEdge.h"

namespace {

constexpr int kDash = 8;
constexpr int kGap = 4;

} // namespace

QVector<QPair<int, int>> dashesAlongEdge(int start, int length) {
    const int dashes = length > kDash ? (length - kDash) / (kDash + kGap) : 0;
    int left = length > kDash ? (length - kDash) % (kDash + kGap) : length;
    // Length 50 from 0 leaves 6 spare pixels, share 3: (0,11), (15,26), (30,38), (42,50).
    const int share = left != 0 && dashes != 0 ? left / dashes + 1 : 0;
    if (dashes == 0) {
        return {qMakePair(start, start + left)};
    }
    QVector<QPair<int, int>> result;
    int end = start;
    for (int j = 0; j <= dashes; ++j) {
        const int first = left > 0 ? start + j * (kDash + kGap + share) : (j == 0 ? start : end + kGap);
        const int extra = qMin(left, share);
        left -= extra;
        end = first + kDash + extra;
        result.append(qMakePair(first, end));
    }
    return result;
}
