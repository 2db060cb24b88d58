// The camera tree model: the nodes addServerItem builds with their roles, icons and flags, the read-back
// queries, and the drag payload decoded by a script of its own.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTreeView>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CapturedProgram.h"
#include "QtMessageCapture.h"
#include "ScratchFolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace {

// A fixed id lets the drag payload and the lookup by recorder id be compared with known text.
const QUuid kRecorder("{6f1c2a8e-0d3b-4c55-9e21-7a4b9c0d1e2f}");

// The role numbers are written out here and go straight into data and setData, so renumbering a
// role in the model makes these tests fail.
enum Role { Kind = 33, Name = 34, RecorderIndex = 35, Uuid = 36, Cameras = 37, ListCount = 38, CameraId = 39,
            State = 40, Visible = 45, Streams = 46 };

// `connected` is 1 for a connected recorder, 0 for one that is not and -1 for an unknown state.
// `index` is also the row the recorder is meant to take, so a second recorder needs index 1.
PreviewServerItemInfo recorder(int connected, int index = 0, const QString& name = "NVR-A") {
    PreviewServerItemInfo server;
    server.connected = connected;
    server.index = index;
    server.name = name;
    server.deviceUuid = kRecorder;
    return server;
}

// Camera type 1 makes the model read the ip fields. The analog fields keep their defaults.
PreviewCameraItemInfo ipCamera(int id, const QString& name, int visible, int enable, int audio, int streams) {
    PreviewCameraItemInfo camera;
    camera.cameraId = id;
    camera.cameraType = 1;
    camera.name = name;
    camera.ipVisible = visible;
    camera.ipEnable = enable;
    camera.ipAudio = audio;
    camera.streamCount = streams;
    return camera;
}

// Camera type 0 makes the model read the analog fields. The stream count is left at its default,
// and the model is expected to report 1 for such a camera.
PreviewCameraItemInfo analogCamera(int id, const QString& name, int visible, int enable, int audio) {
    PreviewCameraItemInfo camera;
    camera.cameraId = id;
    camera.cameraType = 0;
    camera.name = name;
    camera.analogVisible = visible;
    camera.analogEnable = enable;
    camera.analogAudio = audio;
    return camera;
}

QImage frame(const char* image, int x) {
    // The icon files hold several 20 pixel wide pictures side by side, and x picks one: 0 is the
    // normal picture, 40 the one for disabled or invisible nodes. The path is relative, so the
    // tests need the images folder below their working directory.
    return QPixmap(QString("./images/TreeIcon/") + image).copy(x, 0, 20, 20).toImage();
}

QImage iconOf(const UiPreviewCameraTreeModel& model, const QModelIndex& index) {
    // QPixmap has no comparison of its own, while QImage compares pixel by pixel, so both sides of
    // an icon check are turned into images.
    return model.data(index, Qt::DecorationRole).value<QPixmap>().toImage();
}

class CameraTreeModel : public ::testing::Test {
protected:
    // The strings of the model's drag payload for these nodes, as the decoding script reads them.
    std::vector<std::string> dragged(const QModelIndexList& nodes) {
        // mimeData hands over a new object that the caller owns, hence the unique_ptr.
        std::unique_ptr<QMimeData> mime(model.mimeData(nodes));
        EXPECT_EQ(mime->formats(), QStringList{"application/vnd.text.list"});
        const QByteArray bytes = mime->data("application/vnd.text.list");
        // The string is built with an explicit size because the payload is binary, and a zero byte
        // would otherwise cut it short.
        const std::string file = scratch.write("payload.bin", std::string(bytes.constData(), bytes.size()));
        // A separate script decodes the bytes, so a mistake in how the model writes them cannot be
        // cancelled out by the same mistake in reading. If the script gives no output object, the
        // test fails and gets an empty list.
        const auto output = testsupport::CapturedProgram::run({"python3", DRAG_PAYLOAD_SCRIPT, file});
        if (!output) {
            ADD_FAILURE() << "the payload does not decode";
            return {};
        }
        std::vector<std::string> lines;
        std::string line;
        // An entry is complete when its newline arrives, so "text:NVR\nnull\n" becomes two
        // entries.
        for (const uint8_t byte : *output) {
            if (byte == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(static_cast<char>(byte));
            }
        }
        return lines;
    }

    testsupport::ScratchFolder scratch;
    UiPreviewCameraTreeModel model{{"Title", "Description"}};
};

TEST_F(CameraTreeModel, AConnectedRecorderWithAVisibleAndAnInvisibleIpCamera) {
    model.addServerItem(recorder(1), {ipCamera(0, "Lobby", 1, 1, 1, 2), ipCamera(1, "Yard", 0, 1, 1, 1)});

    const QModelIndex nvr = model.index(0, 0);
    EXPECT_EQ(model.data(nvr, Kind).toString(), "NVR");
    EXPECT_EQ(model.data(nvr, Qt::DisplayRole).toString(), "NVR-A");
    EXPECT_EQ(model.data(nvr, State).toString(), "enable");
    EXPECT_EQ(model.data(nvr, RecorderIndex).toInt(), 0);
    // The count covers both cameras handed in, the invisible one included.
    EXPECT_EQ(model.data(nvr, Cameras).toInt(), 2);
    EXPECT_EQ(model.data(nvr, Uuid).toString(), kRecorder.toString());
    // The list count has no value until setData writes one, which the drag payload of a recorder
    // shows as well.
    EXPECT_FALSE(model.data(nvr, ListCount).isValid());
    EXPECT_EQ(iconOf(model, nvr), frame("nvr.png", 0));
    EXPECT_EQ(model.rowCount(nvr), 2);

    const QModelIndex lobby = model.index(0, 0, nvr);
    EXPECT_EQ(model.data(lobby, Visible).toString(), "visible");
    EXPECT_EQ(iconOf(model, lobby), frame("camera.png", 0));
    ASSERT_EQ(model.rowCount(lobby), 1);
    const QModelIndex audio = model.index(0, 0, lobby);
    EXPECT_EQ(model.data(audio, Kind).toString(), "Audio");
    EXPECT_EQ(model.data(audio, State).toString(), "enable");
    EXPECT_EQ(iconOf(model, audio), frame("voice.png", 0));
    // The recorder index comes from the nearest recorder, not from the node's own column.
    model.setData(nvr, 7, RecorderIndex);
    EXPECT_EQ(model.data(audio, RecorderIndex).toInt(), 7);

    // Invisibility outweighs the other values: the camera is enabled and has audio, and its state
    // still reads "enable", yet it gets the picture at 40, no audio child and no drag flag.
    const QModelIndex yard = model.index(1, 0, nvr);
    EXPECT_EQ(model.data(yard, Visible).toString(), "invisible");
    EXPECT_EQ(model.data(yard, State).toString(), "enable");
    EXPECT_EQ(iconOf(model, yard), frame("camera-invisible.png", 40));
    EXPECT_EQ(model.rowCount(yard), 0);
    EXPECT_FALSE(model.flags(yard).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(model.flags(lobby).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(model.flags(nvr).testFlag(Qt::ItemIsDragEnabled));
}

TEST_F(CameraTreeModel, ARecorderOfUnknownStateIsABareDisabledNode) {
    // With an unknown state the camera passed along is dropped, and the recorder index reads -1
    // although the recorder was given index 0.
    model.addServerItem(recorder(-1), {ipCamera(0, "Lobby", 1, 1, 1, 2)});

    const QModelIndex nvr = model.index(0, 0);
    EXPECT_EQ(model.data(nvr, State).toString(), "disable");
    EXPECT_EQ(model.data(nvr, RecorderIndex).toInt(), -1);
    EXPECT_EQ(model.rowCount(nvr), 0);
    EXPECT_EQ(iconOf(model, nvr), frame("nvr.png", 40));
    EXPECT_FALSE(model.flags(nvr).testFlag(Qt::ItemIsDragEnabled));
}

TEST_F(CameraTreeModel, EnableAudioAndVisibilityDecideColumnsIconsAndChildren) {
    // One camera with what its node should show: state, icon file, x offset in that file, number
    // of children and state of the audio child. An invalid QVariant means that no value is
    // expected.
    struct Row {
        PreviewCameraItemInfo camera;
        QVariant state;
        const char* image;
        int x;
        int children;
        QVariant audioState;
    };
    // The third row has the enable value 5, which is neither 0 nor 1: the state stays unset, the
    // icon is the normal one and audio counts as disabled even though it was given as 1. The two
    // hidden rows differ in that the switched-off IP camera still has a state while the analog one
    // has none.
    const std::vector<Row> rows = {
        {ipCamera(0, "disabled", 1, 0, 1, 1), "disable", "camera.png", 40, 1, "disable"},
        {ipCamera(1, "audio off", 1, 1, 0, 1), "enable", "camera.png", 0, 1, "disable"},
        {ipCamera(2, "odd enable", 1, 5, 1, 1), QVariant(), "camera.png", 0, 1, "disable"},
        {ipCamera(3, "hidden off", 0, 0, 1, 1), "disable", "camera-invisible.png", 40, 0, QVariant()},
        {analogCamera(4, "analog", 1, 1, 1), "enable", "camera.png", 0, 1, "enable"},
        {analogCamera(5, "hidden analog", 0, 1, 1), QVariant(), "camera-invisible.png", 40, 0, QVariant()},
    };
    QList<PreviewCameraItemInfo> cameras;
    for (const Row& row : rows) {
        cameras << row.camera;
    }
    testsupport::QtMessageCapture debug;
    model.addServerItem(recorder(1), cameras);

    // Of the six cameras just the one with enable value 5 causes this message, so one message is
    // expected.
    EXPECT_EQ(debug.messages().count("ipcam enable undefined"), 1);
    const QModelIndex nvr = model.index(0, 0);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        SCOPED_TRACE(rows[row].camera.name.toStdString());
        const QModelIndex camera = model.index(row, 0, nvr);
        EXPECT_EQ(model.data(camera, State), rows[row].state);
        EXPECT_EQ(iconOf(model, camera), frame(rows[row].image, rows[row].x));
        // The child count is checked before the child is read. For a hidden camera the child index
        // below is invalid and data returns an invalid QVariant, which matches the row's empty
        // audio state.
        ASSERT_EQ(model.rowCount(camera), rows[row].children);
        EXPECT_EQ(model.data(model.index(0, 0, camera), State), rows[row].audioState);
    }
    EXPECT_EQ(model.data(model.index(4, 0, nvr), Streams).toInt(), 1);
}

TEST_F(CameraTreeModel, QueriesReadTheNodesBack) {
    PreviewCameraItemInfo analog = analogCamera(9, "Till", 1, 1, 1);
    model.addServerItem(recorder(1), {ipCamera(0, "Lobby", 1, 1, 1, 2), ipCamera(1, "Yard", 0, 0, 0, 3),
                                      analog, ipCamera(3, "Dock", 1, 1, 0, 1)});

    EXPECT_EQ(model.getServerChildCount(0), 4);
    // The second argument is a row, not an id: row 2 holds the camera with id 9. Row 5 does not
    // exist and gives -1, so callers have to check for that value.
    EXPECT_EQ(model.getCameraId(0, 2), 9);
    EXPECT_EQ(model.getCameraId(0, 5), -1);
    // The arguments go down the tree as recorder, camera and child row, and -1 stops the descent.
    // With two of them the recorder's own name comes back; 0, 0, 0 reaches the audio node of the
    // first camera.
    EXPECT_EQ(model.getItemText(0, -1, -1), "NVR-A");
    EXPECT_EQ(model.getItemText(0, 0, 0), "Audio");
    // The start is the audio node, two levels below the recorder, so the lookup has to climb past
    // the camera. An invalid index gives an invalid one back.
    EXPECT_EQ(model.getServerIndex(model.index(0, 0, model.index(0, 0, model.index(0, 0)))), model.index(0, 0));
    EXPECT_FALSE(model.getServerIndex(QModelIndex()).isValid());

    QList<PreviewCameraItemInfo> read;
    // The recorder is found by its id and the list is filled in row order. The type decides which
    // fields are filled: read[2] is analog and carries its audio value in analogAudio, the others
    // in ipAudio.
    model.getCameraItems(kRecorder, read);
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(read[0].cameraType, 1);
    EXPECT_EQ(read[0].ipAudio, 1);
    EXPECT_EQ(read[0].streamCount, 2);
    EXPECT_EQ(read[1].ipVisible, 0);
    EXPECT_EQ(read[1].ipEnable, 0);
    EXPECT_EQ(read[2].cameraType, 0);
    EXPECT_EQ(read[2].cameraId, 9);
    EXPECT_EQ(read[2].analogAudio, 1);
    EXPECT_EQ(read[3].name, "Dock");
    EXPECT_EQ(read[3].ipAudio, 0);

    PreviewCameraItemInfo missing;
    // Rows 0 to 3 exist, so row 4 is the first one past the end. An id of -1 is the sign that
    // nothing was found.
    model.getCameraItem(0, 4, missing);
    EXPECT_EQ(missing.cameraId, -1);
}

TEST_F(CameraTreeModel, TheTreeModeAddsTheEditableFlagToDraggableNodesOnly) {
    // Yard is visible here but has the enable value 0, so it is the disabled state that keeps it
    // from becoming editable.
    model.addServerItem(recorder(1), {ipCamera(0, "Lobby", 1, 1, 1, 2), ipCamera(1, "Yard", 1, 0, 0, 1)});
    const QModelIndex lobby = model.index(0, 0, model.index(0, 0));
    const QModelIndex yard = model.index(1, 0, model.index(0, 0));

    // Modes 1 and 2 both add the flag and mode 0 takes it away again, without the nodes being
    // built anew.
    model.setTreeMode(2);
    EXPECT_TRUE(model.flags(lobby).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(yard).testFlag(Qt::ItemIsEditable));
    model.setTreeMode(1);
    EXPECT_TRUE(model.flags(lobby).testFlag(Qt::ItemIsEditable));
    model.setTreeMode(0);
    EXPECT_FALSE(model.flags(lobby).testFlag(Qt::ItemIsEditable));
}

TEST_F(CameraTreeModel, SetDataWritesItsRolesAndTellsViewsOfAllButTheListCount) {
    model.addServerItem(recorder(1), {ipCamera(0, "Lobby", 1, 1, 1, 2)});
    const QModelIndex nvr = model.index(0, 0);
    // The spy starts after the recorder has been added, so it counts just the changes made by
    // setData.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(model.setData(nvr, 4, ListCount));
    EXPECT_EQ(model.data(nvr, ListCount).toInt(), 4);
    // Writing the list count succeeds but sends no dataChanged. A view that shows this value would
    // not be told to repaint.
    EXPECT_EQ(changes.count(), 0);

    EXPECT_TRUE(model.setData(nvr, "Front", Name));
    EXPECT_TRUE(model.setData(nvr, "disable", State));
    EXPECT_EQ(changes.count(), 2);
    // The name is written under its own role and read back under the edit role, so both lead to
    // the same value.
    EXPECT_EQ(model.data(nvr, Qt::EditRole).toString(), "Front");

    testsupport::QtMessageCapture debug;
    // A null pixmap is refused with a message. A recorder has no camera id to write, so that call
    // returns false too, and reading the unknown role 99 gives an invalid value.
    EXPECT_FALSE(model.setData(nvr, QPixmap(), Qt::DecorationRole));
    EXPECT_EQ(debug.messages().count("no QPixmap"), 1);
    EXPECT_FALSE(model.setData(nvr, 1, CameraId));
    EXPECT_FALSE(model.data(nvr, 99).isValid());
}

TEST_F(CameraTreeModel, TheDragPayloadOfACameraHoldsItsEightColumnsAsText) {
    model.addServerItem(recorder(1), {ipCamera(3, "Lobby", 1, 1, 1, 2)});

    // The camera id 3 and the stream count 2 are chosen to differ, so two swapped columns would
    // show up. Dragging the single index in column 0 is enough to get all eight entries.
    const std::vector<std::string> expected = {
        "text:IpCamera", "text:Lobby", "text:enable", "text:0", "text:3", "text:visible",
        "text:" + kRecorder.toString().toStdString(), "text:2"};
    EXPECT_EQ(dragged({model.index(0, 0, model.index(0, 0))}), expected);
}

TEST_F(CameraTreeModel, TheDragPayloadOfARecorderEndsWithTheNullMarkerUntilTheListCountIsSet) {
    // The umlaut checks that a name outside ASCII survives the way through the payload and the
    // script, where it is compared as UTF-8.
    model.addServerItem(recorder(1, 0, QString::fromUtf8("Büro")), {ipCamera(3, "Lobby", 1, 1, 1, 2)});
    const QModelIndex nvr = model.index(0, 0);

    // The fifth entry is the number of cameras, 1 here. The last column has no value yet and is
    // written as a null marker, so the number of entries stays at seven.
    const std::vector<std::string> expected = {
        "text:NVR", "text:Büro", "text:enable", "text:0", "text:1", "text:" + kRecorder.toString().toStdString(),
        "null"};
    EXPECT_EQ(dragged({nvr}), expected);

    model.setData(nvr, 1, ListCount);
    EXPECT_EQ(dragged({nvr}).back(), "text:1");
}

TEST_F(CameraTreeModel, RowsInsertedAndRemovedThroughTheModelKeepItConsistent) {
    // The tester watches the model's signals from before the first insertion and aborts the
    // program as soon as rows and announcements do not agree.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.addServerItem(recorder(1), {});

    EXPECT_TRUE(model.insertRows(0, 2, model.index(0, 0)));
    // The new nodes have no kind yet, and below a node of no known kind nothing is inserted.
    EXPECT_FALSE(model.insertRows(0, 1, model.index(0, 0, model.index(0, 0))));
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 2);

    // Removing zero rows succeeds and changes nothing, so two rows are left. Removing row 1 then
    // leaves one.
    EXPECT_TRUE(model.removeRows(0, 0, model.index(0, 0)));
    EXPECT_TRUE(model.removeRows(1, 1, model.index(0, 0)));
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 1);
    // The range runs from 0 to 2 but a single row is left. The call is refused as a whole and does
    // not remove the one row that exists.
    EXPECT_FALSE(model.removeRows(0, 3, model.index(0, 0)));
}

TEST_F(CameraTreeModel, HeaderTextsAreTheRootsColumns) {
    // The fixture passes "Title" as the first text, yet column 0 reads "root"; the second text is
    // kept as given.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "root");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Description");
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, "Cameras"));
    // Headers exist for the horizontal direction alone. The refused call sends no signal either,
    // which is why the spy counts 1 for two calls.
    EXPECT_FALSE(model.setHeaderData(1, Qt::Vertical, "Cameras"));
    EXPECT_EQ(headers.count(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Cameras");
}

TEST_F(CameraTreeModel, ARecorderBeyondTheRowsIsNotAdded) {
    // Index 1 asks for the second row while the model is empty, so nothing is added. Recorders
    // have to arrive in order of their index: once 0 is there, 1 is accepted.
    model.addServerItem(recorder(1, 1), {});
    EXPECT_EQ(model.rowCount(), 0);
    model.addServerItem(recorder(1, 0), {});
    model.addServerItem(recorder(0, 1, "NVR-B"), {});
    EXPECT_EQ(model.rowCount(), 2);
    // The second recorder was added with `connected` 0, so it gets a row but cannot be dragged.
    EXPECT_FALSE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsDragEnabled));
}

} // namespace
