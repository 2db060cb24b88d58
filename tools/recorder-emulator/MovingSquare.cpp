/*
 * Reads the options that place a square in a camera's picture and list the seconds at which it
 * moves, and works out its slot at a given second. A region must be parsed before the moves of its
 * camera.
 */
#include "MovingSquare.h"

#include "TextFields.h"

namespace emulator {

namespace {

constexpr int kMaxPixels = 1 << 14;

} // namespace

int MovingSquare::slotAt(long long second) const {
    // Each move due by this second advances one slot, wrapping at the end: with moves at 3 and 8
    // and 4 slots, second 10 gives slot 2. Without slots the result is 0, which avoids a modulo by
    // zero.
    long long moved = 0;
    for (long long move : moves)
        moved += move <= second ? 1 : 0;
    return slots() > 0 ? static_cast<int>(moved % slots()) : 0;
}

bool MovingSquare::parseRegion(const std::string& value, int maxCameras,
                               std::map<int, MovingSquare>& squares) {
    std::string cameraText, rest, x, y, w, h, tail;
    int camera = 0;
    MovingSquare square;
    // The form is CAMERA=X,Y,W,H. The two buffers take turns as input and remainder, so a split
    // does not overwrite the text it reads.
    if (!TextFields::splitAt(value, '=', cameraText, rest) || !TextFields::splitAt(rest, ',', x, tail) ||
        !TextFields::splitAt(tail, ',', y, rest) || !TextFields::splitAt(rest, ',', w, h) ||
        !TextFields::number(cameraText, camera, 0, maxCameras - 1) ||
        !TextFields::number(x, square.left, 0, kMaxPixels) ||
        !TextFields::number(y, square.top, 0, kMaxPixels) ||
        !TextFields::number(w, square.width, 1, kMaxPixels) ||
        !TextFields::number(h, square.height, 1, kMaxPixels) || square.side() < 1)
        return false;
    // A repeated region replaces the geometry but keeps the moves already collected; for a new
    // camera the lookup creates an entry without moves.
    square.moves = squares[camera].moves;
    squares[camera] = square;
    return true;
}

bool MovingSquare::parseMove(const std::string& value, std::map<int, MovingSquare>& squares) {
    std::string cameraText, secondText;
    int camera = 0;
    long long second = 0;
    if (!TextFields::splitAt(value, '=', cameraText, secondText) ||
        !TextFields::number(cameraText, camera, 0, 1 << 10) ||
        !TextFields::number<long long>(secondText, second, 0, 1LL << 40))
        return false;
    const auto square = squares.find(camera);
    // A move for a camera without a region is refused, since it has no square to shift.
    if (square == squares.end())
        return false;
    square->second.moves.push_back(second);
    return true;
}

} // namespace emulator
