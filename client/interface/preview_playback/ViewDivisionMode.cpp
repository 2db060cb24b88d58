/*
 * Turns a division mode, a start channel and a page's port total into grid cells, and works out
 * where the next group starts. Modes with a large cell take one path, which wraps around the
 * ports; the plain square grids take the other, which leaves cells empty past the last port.
 * Nothing is stored between calls.
 */
#include "interface/preview_playback/ViewDivisionMode.h"

#include "interface/shell/DivisionModeWindowCount.h"

#include <array>

namespace {

constexpr int kLargeFirstGrid = 4;

} // namespace

bool ViewDivisionMode::isMode(int mode) {
    return mode >= 0 && mode < kModeCount;
}

int ViewDivisionMode::portCount(int mode) {
    return getDivisionModeWindowCount(mode);
}

int ViewDivisionMode::gridSize(int mode) {
    // Indexed by mode; modes 4 and 5 also lie on a 4 by 4 grid, with a large cell covering 3 by 3
    // or 2 by 2 of it.
    static constexpr std::array<int, kModeCount> sizes{1, 2, 3, 4, 4, 4, 5, 6};
    return isMode(mode) ? sizes[static_cast<std::size_t>(mode)] : 0;
}

int ViewDivisionMode::largeCellSize(int mode) {
    if (mode == 4) {
        return 3;
    }
    return mode == 5 ? 2 : 0;
}

QList<ViewCell> ViewDivisionMode::cells(int mode, int startChannel, int portTotal) {
    if (!isMode(mode) || portTotal <= 0) {
        return {};
    }
    if (largeCellSize(mode) > 0) {
        return largeFirstCells(mode, startChannel, portTotal);
    }
    return squareCells(gridSize(mode), startChannel, portTotal);
}

// Row by row without wrapping: past the last port the cells stay empty.
QList<ViewCell> ViewDivisionMode::squareCells(int size, int startChannel, int portTotal) {
    QList<ViewCell> grid;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            ViewCell cell;
            cell.row = row;
            cell.column = column;
            // With size 3 and start 33 on a page of 36 ports, the first row shows 33, 34 and 35
            // and the other six cells get -1.
            const int port = startChannel + row * size + column;
            cell.port = port >= 0 && port < portTotal ? port : -1;
            grid.append(cell);
        }
    }
    return grid;
}

// The start port takes the large cell; the following ports, wrapping after the last, fill the rest row by
// row.
QList<ViewCell> ViewDivisionMode::largeFirstCells(int mode, int startChannel, int portTotal) {
    const int large = largeCellSize(mode);
    // The remainder keeps the sign of a negative start, so the total is added once more: -1 of 36
    // becomes 35.
    const int first = ((startChannel % portTotal) + portTotal) % portTotal;
    QList<ViewCell> grid{ViewCell{first, 0, 0, large, large}};
    for (int row = 0; row < kLargeFirstGrid; ++row) {
        for (int column = 0; column < kLargeFirstGrid; ++column) {
            if (row < large && column < large) {
                continue;
            }
            // The grid already holds the large cell, so its size is the offset of the next port:
            // in mode 4 with first 33 of 36, the small cells show 34, 35, 0, 1, 2, 3 and 4.
            const int port = (first + static_cast<int>(grid.size())) % portTotal;
            grid.append(ViewCell{port, row, column, 1, 1});
        }
    }
    return grid;
}

int ViewDivisionMode::nextStartChannel(int mode, int startChannel, int portTotal) {
    if (!isMode(mode) || portTotal <= 0) {
        return 0;
    }
    if (mode == 7) {
        return 0;
    }
    if (largeCellSize(mode) > 0 || mode == 6) {
        // Modes 4 and 5 move on by one port, so each port gets its turn in the large cell; mode 6
        // moves by its port count and carries the overshoot round.
        const int step = mode == 6 ? portCount(mode) : 1;
        return (startChannel + step) % portTotal;
    }
    const int next = startChannel + portCount(mode);
    // Unlike mode 6, these modes drop the overshoot and begin again at port 0.
    return next >= portTotal ? 0 : next;
}
