#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include <memory>
#include <vector>

#include "interface/preview_playback/common/ViewPageInfo.h"

// The store of a wall's view pages: per page its layout, tab text and the channel records of its ports. The
// main window copies pages in and out of it and, for the live view, saves it to "page_info" (monitor 0) or
// "page_info<N>" (monitor N) of the client's data folder on close and loads it at start. Only the GUI
// thread calls it.
class IfViewPageSettingManager : public QObject {
    Q_OBJECT

public:
    IfViewPageSettingManager(uint32_t pageCount, uint32_t nodesPerPage, QObject* parent = nullptr);
    ~IfViewPageSettingManager() override;

    // Copies the page's flags, numbers and title into `page`, whose nodes then point at the store's own.
    bool getPageInfo(uint32_t page, ViewPageInfo* info) const;
    // Copies the flags, numbers, title and nodes-per-page nodes of `info` into the page.
    bool setPageInfo(uint32_t page, const ViewPageInfo& info);
    void setPageActive(uint32_t page, bool active);
    void setPageSingleMode(uint32_t page, bool single, int32_t singleChannel);
    void setPageDivisionMode(uint32_t page, int32_t mode);
    void setPageAudioChannel(uint32_t page, int32_t port);
    void setPageStartChannel(uint32_t page, int32_t channel);
    void setPageTitle(uint32_t page, const QString& title);
    // 1 after copying `count` nodes into the page's first nodes; 0 for a page beyond the count or more nodes
    // than a page has.
    int setPageNodes(uint32_t page, uint32_t count, const ViewPortChannelInfo* nodes);
    // Takes the page at the larger position out, moves the pages between up by one and puts it, active, at
    // the smaller position; false for a position beyond the count or equal positions.
    bool movePage(uint32_t a, uint32_t b);
    int resetPage(uint32_t page);
    bool resetAllPages();

    // Writes the active pages up to the first inactive one, the file before kept as "<file>.bak"; 0 when the
    // file could not be written. Cameras outside the camera list and ports outside the page are not written.
    int savePages(int monitor);
    // Reads the pages the file holds, at most the store's page count, dropping nodes whose camera is out of
    // range. A file that cannot be read or lacks its page list is kept aside (DamagedDataFiles) and the store
    // stays as it was.
    int loadPages(int monitor);
    // The file of the monitor's pages.
    static QString filePath(int monitor);

    uint32_t getPageCount() const { return pageCount; }
    uint32_t getNodesPerPage() const { return nodesPerPage; }
    int32_t getCurrentPage() const { return currentPage; }
    void setCurrentPage(int32_t page) { currentPage = page; }

private:
    struct Page {
        ViewPageInfo info;
        std::unique_ptr<ViewPortChannelInfo[]> nodes;
    };

    bool inRange(uint32_t page) const { return page < pageCount; }
    void writePage(QSettings& settings, uint32_t page) const;
    void readPage(QSettings& settings, uint32_t page);
    static QString fileName(int monitor);
    static void keepPreviousFile(const QString& path);
    QString faultOf(int monitor, const QString& path) const;

    std::vector<std::unique_ptr<Page>> pages;
    const uint32_t pageCount;
    const uint32_t nodesPerPage;
    int32_t currentPage = 0;
};
