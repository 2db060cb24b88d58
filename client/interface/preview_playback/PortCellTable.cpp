/*
 * Swaps a page's finished cell list in under a mutex and returns single cells by value, so a
 * reader never holds a reference into a list being replaced.
 */
#include "interface/preview_playback/PortCellTable.h"

void PortCellTable::publish(std::vector<Cell> cells) {
    const std::lock_guard<std::mutex> guard(mutex_);
    cells_.swap(cells);
}

PortCellTable::Cell PortCellTable::cell(int port) const {
    const std::lock_guard<std::mutex> guard(mutex_);
    return port >= 0 && static_cast<std::size_t>(port) < cells_.size() ? cells_[static_cast<std::size_t>(port)]
                                                                      : Cell{};
}
