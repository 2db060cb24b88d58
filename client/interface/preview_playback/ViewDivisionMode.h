#pragma once

#include <QList>

// One grid cell of a division mode: the port it shows (-1 for an empty cell) and where it lies.
struct ViewCell {
    int port = -1;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// The split layouts of a view page, modes 0 to 7: their grids, which port each cell shows from a start
// channel, and how the start channel steps to the next group. Port counts are the main window's, so one
// table serves the view pages and the main window alike. Pure functions; an unknown mode has no cells.
class ViewDivisionMode {
public:
    static constexpr int kModeCount = 8;

    static bool isMode(int mode);
    static int portCount(int mode);
    // Cells per side of the mode's square grid; 0 for an unknown mode.
    static int gridSize(int mode);
    // The mode's cells in layout order for a page of portTotal ports whose first cell shows startChannel.
    static QList<ViewCell> cells(int mode, int startChannel, int portTotal);
    // The start channel of the next group of the mode.
    static int nextStartChannel(int mode, int startChannel, int portTotal);

private:
    // The side of the large first cell of modes 4 and 5, 0 for the other modes.
    static int largeCellSize(int mode);
    static QList<ViewCell> squareCells(int size, int startChannel, int portTotal);
    static QList<ViewCell> largeFirstCells(int mode, int startChannel, int portTotal);
};
