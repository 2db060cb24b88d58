#include "MovingSquare.h"

#include <charconv>

namespace emulator {

namespace {

template <typename Number> bool number(const std::string& text, Number& out, Number low, Number high) {
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && rest == end && !text.empty() && out >= low && out <= high;
}

bool splitAt(const std::string& text, char separator, std::string& head, std::string& tail) {
    const auto at = text.find(separator);
    if (at == std::string::npos)
        return false;
    head = text.substr(0, at);
    tail = text.substr(at + 1);
    return true;
}

constexpr int kMaxPixels = 1 << 14;

} // namespace

int MovingSquare::slotAt(long long second) const {
    long long moved = 0;
    for (long long move : moves)
        moved += move <= second ? 1 : 0;
    return slots() > 0 ? static_cast<int>(moved % slots()) : 0;
}

bool MovingSquare::parseRegion(const std::string& value, int maxCameras, std::map<int, MovingSquare>& squares) {
    std::string cameraText, rest, x, y, w, h, tail;
    int camera = 0;
    MovingSquare square;
    if (!splitAt(value, '=', cameraText, rest) || !splitAt(rest, ',', x, tail) || !splitAt(tail, ',', y, rest) ||
        !splitAt(rest, ',', w, h) || !number(cameraText, camera, 0, maxCameras - 1) ||
        !number(x, square.left, 0, kMaxPixels) || !number(y, square.top, 0, kMaxPixels) ||
        !number(w, square.width, 1, kMaxPixels) || !number(h, square.height, 1, kMaxPixels) || square.side() < 1)
        return false;
    square.moves = squares[camera].moves;
    squares[camera] = square;
    return true;
}

bool MovingSquare::parseMove(const std::string& value, std::map<int, MovingSquare>& squares) {
    std::string cameraText, secondText;
    int camera = 0;
    long long second = 0;
    if (!splitAt(value, '=', cameraText, secondText) || !number(cameraText, camera, 0, 1 << 10) ||
        !number<long long>(secondText, second, 0, 1LL << 40))
        return false;
    const auto square = squares.find(camera);
    if (square == squares.end())
        return false;
    square->second.moves.push_back(second);
    return true;
}

} // namespace emulator
