#pragma once

#include <map>
#include <string>
#include <vector>

namespace emulator {

// A recorded camera whose picture is a plain grey still but for a white square in a region of it: the square
// stands in one of the region's slots (side = the smaller of half the region's width and its height, slots
// side by side from the region's left) and moves one slot to the right (wrapping) at each of the given
// seconds, so that motion happens at known times.
struct MovingSquare {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // Seconds since 1970 at which the square moves, in any order.
    std::vector<long long> moves;

    int side() const { return width / 2 < height ? width / 2 : height; }
    int slots() const { return side() > 0 ? width / side() : 0; }
    // The slot the square stands in during `second`.
    int slotAt(long long second) const;

    // "--moving-square CAMERA=X,Y,W,H" (pixels) and "--square-move CAMERA=SECOND" into `squares`; false for
    // a malformed value, a square side below 1 or a move of a camera without square.
    static bool parseRegion(const std::string& value, int maxCameras, std::map<int, MovingSquare>& squares);
    static bool parseMove(const std::string& value, std::map<int, MovingSquare>& squares);
};

} // namespace emulator
