#pragma once

#include <QRect>

#include <mutex>
#include <vector>

// What the frame path needs of a page's ports, published by the page on the GUI thread whenever a port moves,
// grows, shows, hides or changes its selection, and read from the SDK's callback threads and the image
// counter's thread, which must not touch the widgets.
class PortCellTable {
public:
    struct Cell {
        // The port's video area in the page's coordinates; empty while the port is hidden.
        QRect videoArea;
        bool selected = false;
        bool visible = false;
    };

    void publish(std::vector<Cell> cells);
    // An empty cell for a port outside the table.
    Cell cell(int port) const;

private:
    mutable std::mutex mutex_;
    std::vector<Cell> cells_;
};
