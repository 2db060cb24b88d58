#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "RecorderEmulatorProcess.h"
#include "export/UiBookMarkDialog.h"

namespace exporttest {

// One section of a bookmark store as a test writes it; empty fields are left out.
struct BookmarkSection {
    std::string address = "127.0.0.1";
    int port = 0;
    std::string user = "ops";
    std::string recorder;
    unsigned seconds = 0;
    std::string mark;
};

// The text of a store as another program writes it: "[Bookmark] Count" and the sections, each with the extra
// line when one is given.
std::string bookmarkStoreText(const std::string& count, const std::vector<BookmarkSection>& sections,
                              const std::string& extraLine = std::string());
// Writes the bytes as the data folder's store.
void writeBookmarkStore(const testsupport::ScopedDataFolder& dataFolder, const std::string& bytes);

// Emulators A and B in the connection manager's list, in that order, and the bookmark dialog over the data
// folder's store. The store is read back with Python's configparser, as another program would.
class BookMarkDialogFixture : public managertest::ManagerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog shown, at this playback time.
    UiBookMarkDialog& open(const QDateTime& playbackTime = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    // Closes the dialog as the panel does, which writes the store.
    void close() { dialog.reset(); }

    QTableWidget* table() const;
    // The texts of columns 1 to 4.
    QStringList rowTexts(int row) const;
    // Add with the recorder at this position of the editor's choice and the mark, then Apply.
    void addBookmark(int recorder, const QString& mark);
    void tick(int row);
    // A double-click on the cell, after the press that selects it.
    void doubleClick(int row, int column);
    void click(const char* button);

    std::string storePath() const { return dataFolder.dataFile("bookmark.ini"); }
    void writeStore(const std::string& count, const std::vector<BookmarkSection>& sections,
                    const std::string& extraLine = std::string()) {
        writeRawStore(bookmarkStoreText(count, sections, extraLine));
    }
    void writeRawStore(const std::string& bytes) { writeBookmarkStore(dataFolder, bytes); }
    // Every section of the store with its keys as configparser reads them.
    QJsonObject readStore() const;

    testsupport::RecorderEmulatorProcess emulatorA{acceptingOptions(recordPath("a"))};
    testsupport::RecorderEmulatorProcess emulatorB{acceptingOptions(recordPath("b"))};
    managertest::StoredRecorder a;
    managertest::StoredRecorder b;
    std::unique_ptr<UiBookMarkDialog> dialog;
};

} // namespace exporttest
