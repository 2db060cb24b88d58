// The log exports' writers: the bytes of the files as xxd shows them, and the cells as Python's csv module
// reads them back; and the alarm log's camera list out of the live view's camera tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "ScratchFolder.h"
#include "interface/search/IfAlarmLogViewer.h"
#include "interface/search/IfEventLogViewer.h"
#include "interface/search/IfPosViewer.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace searchtest {
namespace {

using Rows = QList<QStringList>;

// The file's bytes as lower-case hex, as `xxd -p` writes them, without its line breaks.
std::string hexOf(const std::string& path) {
    // On failure the text returned below is not hex, so a comparison with the expected bytes fails
    // and shows the reason.
    const std::optional<std::vector<uint8_t>> out = testsupport::CapturedProgram::run({"xxd", "-p", path});
    if (!out)
        return "(xxd failed)";
    std::string hex;
    // xxd breaks its output into lines; without the line feeds the result can be compared with one
    // unbroken string.
    for (uint8_t byte : *out)
        if (byte != '\n')
            hex += static_cast<char>(byte);
    return hex;
}

// Two lower-case digits for each byte, the high half first, so a line feed becomes "0a". The
// unsigned type matters: a negative char, as in UTF-8 text beyond ASCII, would index outside the
// digits.
std::string hexOfText(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : text) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The rows that Python's csv module reads from the file, taking off the byte-order mark.
Rows csvRows(const std::string& path) {
    // The rows come back as JSON, so commas, quotes and line breaks inside a cell survive the way
    // through standard output. newline='' leaves line endings to the csv reader, which would
    // otherwise see a carriage return in a cell as a line feed.
    const std::optional<std::vector<uint8_t>> out = testsupport::CapturedProgram::run(
        {"python3", "-c",
         "import csv, json, sys\n"
         "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
         "    print(json.dumps(list(csv.reader(f))))\n",
         path});
    Rows rows;
    // No rows on failure, which differs from the non-empty rows that the tests expect.
    if (!out)
        return rows;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(out->data()), static_cast<qsizetype>(out->size())));
    for (const QJsonValue& row : document.array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// The model takes ownership of the items through appendRow, so the caller just has to keep the
// model alive while it is exported.
std::unique_ptr<QStandardItemModel> modelOf(const QStringList& headers, const Rows& rows) {
    auto model = std::make_unique<QStandardItemModel>();
    model->setHorizontalHeaderLabels(headers);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& cell : row)
            items << new QStandardItem(cell);
        model->appendRow(items);
    }
    return model;
}

TEST(PosExport, WritesTheMarkThenEachRowJoinedByCommasAndEndedByALineFeed) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.file("pos.csv");
    const Rows rows = {{"No.", "Time"}, {"1", "2024/01/02 03:04:05"}};

    IfPosViewer::exportToFile(QString::fromStdString(path), rows);

    // The bytes fix the mark (ef bb bf) and the line endings, which the csv reader hides; reading
    // the rows back shows that they are also valid csv.
    EXPECT_EQ(hexOf(path), "efbbbf" + hexOfText("No.,Time\n1,2024/01/02 03:04:05\n"));
    EXPECT_EQ(csvRows(path), rows);
}

// exportToFile gives no result to check here, so the test looks at the folder: it must still be
// empty, which also means that the missing subfolder was not created.
TEST(PosExport, AnEmptyNameOrAnUnwritableFileWritesNothing) {
    testsupport::ScratchFolder folder;
    IfPosViewer::exportToFile(QString(), {{"a"}});
    IfPosViewer::exportToFile(QString::fromStdString(folder.file("missing/pos.csv")), {{"a"}});
    EXPECT_TRUE(QDir(QString::fromStdString(folder.path())).isEmpty());
}

TEST(EventLogExport, AModelWithColumnsButNoRowsWritesTheHeaderLineOnly) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.file("log.csv");
    const auto model = modelOf({"No.", "Time"}, {});

    ASSERT_TRUE(IfEventLogViewer::saveToFile(QString::fromStdString(path), model.get()));

    // Each header is followed by a comma, the last one too, and no line feed ends the file.
    EXPECT_EQ(hexOf(path), "efbbbf" + hexOfText("No.,Time,"));
}

TEST(EventLogExport, AModelWithoutColumnsWritesOnlyTheMark) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.file("log.csv");
    QStandardItemModel empty;

    // A model without columns is still a success: the file is written and holds just the mark.
    ASSERT_TRUE(IfEventLogViewer::saveToFile(QString::fromStdString(path), &empty));

    EXPECT_EQ(hexOf(path), "efbbbf");
}

// The line feed comes before each row rather than after it, which is why the last row ends in its
// comma. This differs from the POS export, which ends each row with a line feed and has no
// trailing comma.
TEST(EventLogExport, RowsFollowALineFeedWithATrailingCommaAndNoFinalLineFeed) {
    testsupport::ScratchFolder folder;
    const std::string path = folder.file("log.csv");
    const auto model = modelOf({"No.", "Event"}, {{"1", "boot"}, {"2", "login"}});

    ASSERT_TRUE(IfEventLogViewer::saveToFile(QString::fromStdString(path), model.get()));

    EXPECT_EQ(hexOf(path), "efbbbf" + hexOfText("No.,Event,\n1,boot,\n2,login,"));
    // An empty name and a folder that does not exist are both reported as false.
    EXPECT_FALSE(IfEventLogViewer::saveToFile(QString(), model.get()));
    EXPECT_FALSE(IfEventLogViewer::saveToFile(QString::fromStdString(folder.file("missing/log.csv")), model.get()));
}

// Cells that a reader would split or join unless they are quoted.
class AwkwardCell : public ::testing::TestWithParam<const char*> {};

// The awkward cell stands between two plain ones, so a wrong split or join would also shift its
// neighbours. The same rows go through both writers.
TEST_P(AwkwardCell, ComesBackUnchangedFromBothWriters) {
    testsupport::ScratchFolder folder;
    const QString awkward = QString::fromUtf8(GetParam());
    const Rows rows = {{"No.", "POS Data", "Time"}, {"1", awkward, "2024/01/02 03:04:05"}};

    const std::string posPath = folder.file("pos.csv");
    IfPosViewer::exportToFile(QString::fromStdString(posPath), rows);
    EXPECT_EQ(csvRows(posPath), rows);

    const std::string logPath = folder.file("log.csv");
    const auto model = modelOf(rows[0], {rows[1]});
    ASSERT_TRUE(IfEventLogViewer::saveToFile(QString::fromStdString(logPath), model.get()));
    // Each line ends with a comma: an empty last field.
    EXPECT_EQ(csvRows(logPath), Rows({rows[0] + QStringList{""}, rows[1] + QStringList{""}}));
}

// A comma, quotes, a line feed, a carriage return, all but the last of these together, a letter
// beyond ASCII, and a cell that needs no quoting.
INSTANTIATE_TEST_SUITE_P(Cells, AwkwardCell,
                         ::testing::Values("1,234.00", "say \"yes\"", "two\nlines", "carriage\rreturn",
                                           "\"quoted, and\nbroken\"", "café", "plain"));

// The live view's camera tree as the main window registers it.
class CameraList : public ::testing::Test {
protected:
    // Registers the mutex but not the view; each test registers the view itself, so that the case
    // without a registered tree can be tried first.
    void SetUp() override {
        UiGlobalHolder::getInstance()->setCameraTreeMutex(&treeLock);
        view.setModel(&model);
    }
    // Clears both before the members they point to are destroyed with the fixture.
    void TearDown() override {
        UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
        UiGlobalHolder::getInstance()->setCameraTreeMutex(nullptr);
    }

    // Adds one top-level row with a camera for each id; -1 stands for a row without an id.
    void addRecorder(int row, const QList<int>& ids) {
        PreviewServerItemInfo server;
        server.connected = 1;
        server.index = row;
        server.deviceUuid = QUuid::createUuid();
        QList<PreviewCameraItemInfo> cameras;
        for (int id : ids) {
            PreviewCameraItemInfo camera;
            camera.cameraId = id;
            camera.cameraType = 1;
            cameras << camera;
        }
        model.addServerItem(server, cameras);
    }

    QMutex treeLock;
    UiPreviewCameraTreeModel model{QStringList{QStringLiteral("Title")}};
    QTreeView view;
};

// Recorder row 1 has the ids 0, -1 and 2. The middle row is left out but still counts, so the
// labels are "Camera 1" and "Camera 3". Recorder row 0 with id 5 would show up if the wrong row
// were read.
TEST_F(CameraList, NumbersTheLabelsByRowAndLeavesOutRowsWithoutAnId) {
    addRecorder(0, {5});
    addRecorder(1, {0, -1, 2});
    UiGlobalHolder::getInstance()->setCameraTreeView(&view);
    // Filled beforehand to show that the call replaces the lists instead of appending to them.
    QStringList labels{"stale"};
    QList<int> ids{9};

    IfAlarmLogViewer::getCameraList(1, labels, ids);

    EXPECT_EQ(labels, QStringList({"Camera 1", "Camera 3"}));
    EXPECT_EQ(ids, QList<int>({0, 2}));
    EXPECT_TRUE(treeLock.tryLock()) << "the lock is given back";
    // Undoes the successful tryLock; the mutex must not be locked when it is destroyed.
    treeLock.unlock();
}

TEST_F(CameraList, ARowTheTreeLacksOrNoRegisteredTreeGivesEmptyLists) {
    addRecorder(0, {0, 1});
    QStringList labels{"stale"};
    QList<int> ids{9};

    // No view is registered yet, so even an existing row gives empty lists.
    IfAlarmLogViewer::getCameraList(0, labels, ids);
    EXPECT_TRUE(labels.isEmpty());
    EXPECT_TRUE(ids.isEmpty());

    UiGlobalHolder::getInstance()->setCameraTreeView(&view);
    // The tree has the single row 0, so these are the nearest rows on either side of it.
    for (int row : {-1, 1}) {
        IfAlarmLogViewer::getCameraList(row, labels, ids);
        EXPECT_TRUE(labels.isEmpty()) << row;
        EXPECT_TRUE(ids.isEmpty()) << row;
    }
    // The same row 0 now gives its ids, so the empty lists at the start came from the missing view
    // and not from the tree's contents.
    IfAlarmLogViewer::getCameraList(0, labels, ids);
    EXPECT_EQ(ids, QList<int>({0, 1}));
}

} // namespace
} // namespace searchtest
