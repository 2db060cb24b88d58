/*
 * Checks the emap trees: the byte layout of a drag payload, the lookup of an item by its dotted
 * position, the marking of devices as placed or free, the arming of a drag and the signal sent
 * when an editor closes. A tree item carries its EmapItemData under Qt::UserRole in column 0, and
 * a placed device has its location under the same role in column 1. The drag and editor tests send
 * mouse and key events to the tree's viewport, so that tree has to be shown first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>

#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "emap/EmapTreeItems.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapDragPayload.h"
#include "interface/emap/IfEmap.h"

namespace {

// ID 5 and ServerID 1 match the key Camera/Index5 that a test below writes into store 1, so a
// change here breaks that test too. The SubID of -1 makes the payload test cover a negative
// number.
EmapItemData camera() {
    EmapItemData item;
    item.Type = EmapItemData::kCamera;
    item.ID = 5;
    item.ServerID = 1;
    item.SubID = -1;
    item.Name = QStringLiteral("A");
    return item;
}

// The layout is three 4-byte integers, 16 raw bytes, SubID, the name's length, the name in UTF-16
// and two coordinates. The length counts bytes, so "A" has 2, and the sum is 12 + 16 + 4 + 4 + 2 +
// 8 = 46.
TEST(EmapDragPayload, IsReadBigEndianByPythonsStruct) {
    const QByteArray bytes = EmapDragPayload::write(camera(), QPoint(0, 0));
    ASSERT_EQ(bytes.size(), 46);
    testsupport::ScratchFolder folder;
    const std::string path = folder.write("payload", bytes.toStdString());

    QProcess python;
    // The > selects big-endian order without padding, and unpack accepts only input of exactly the
    // format's size. A layout change thus shows up here even if write and read still agree with
    // each other.
    python.start("python3", {"-c", "import struct,sys; d=open(sys.argv[1],'rb').read();"
                                   "print(struct.unpack('>iii16sii2sii', d))",
                             QString::fromStdString(path)});
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.readAllStandardOutput().trimmed(),
              "(3, 5, 1, b'\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00', -1, 2, "
              "b'\\x00A', 0, 0)");

    EmapItemData read;
    // Starts away from the expected value, so that a read which leaves the offset untouched fails.
    QPoint offset(9, 9);
    ASSERT_TRUE(EmapDragPayload::read(EmapDragPayload::write(camera(), QPoint(7, -3)), &read, &offset));
    EXPECT_EQ(read.Name, "A");
    EXPECT_EQ(read.SubID, -1);
    EXPECT_EQ(offset, QPoint(7, -3));
    // Thirty bytes end inside SubID, which takes bytes 28 to 31, so read has to refuse a payload
    // cut off within a field.
    EXPECT_FALSE(EmapDragPayload::read(bytes.left(30), &read, &offset));
}

// Eight top-level maps; the fourth holds two.
class EmapMapNumberTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    // Each text equals the item's own position, so the text of a found item tells which path was
    // followed. The tree owns the items.
    EmapMapNumberTest() {
        for (int i = 0; i < 8; ++i) {
            auto* item = new QTreeWidgetItem(&tree, {QString::number(i)});
            if (i == 3) {
                new QTreeWidgetItem(item, {QStringLiteral("3.0")});
                new QTreeWidgetItem(item, {QStringLiteral("3.1")});
            }
        }
    }
    UiEmapTreeWidget tree;
};

TEST_P(EmapMapNumberTest, FindsTheItemAtItsPositions) {
    const auto [number, text] = GetParam();
    QTreeWidgetItem* item = tree.itemFromMapNumber(QString::fromLatin1(number));
    if (text == nullptr) {
        EXPECT_EQ(item, nullptr);
    } else {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0), QString::fromLatin1(text));
    }
}

// A null text means that no item is expected. Empty parts are skipped, so "3..0" leads to child 0
// of map 3, and a part that is no number counts as 0, so "x" finds the first map. "8" and "3.2"
// lie one past the end. The tests are named by index because a dot is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Numbers, EmapMapNumberTest,
                         ::testing::Values(std::pair{"3.1", "3.1"}, std::pair{"3..0", "3.0"}, std::pair{"7", "7"},
                                           std::pair{"x", "0"}, std::pair{"8", nullptr}, std::pair{"-1", nullptr},
                                           std::pair{"", nullptr}, std::pair{"3.2", nullptr},
                                           std::pair{"2.0", nullptr}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(EmapResourceItem, AvailabilityTogglesDragFrameAndLocation) {
    UiEmapTreeWidget tree;
    auto* item = new QTreeWidgetItem(&tree, {QStringLiteral("camera 5")});
    item->setData(0, Qt::UserRole, QVariant::fromValue(camera()));
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
    const QPixmap strip(QStringLiteral("./images/emap/camera.png"));
    ASSERT_FALSE(strip.isNull());
    // Cuts one 20 by 20 frame out of the strip: x = 0 is expected for an available device, x = 40
    // for an unavailable one.
    const auto frame = [&](int x) { return strip.copy(x, 0, 20, 20).toImage(); };

    setResourceItemAvailable(item, false, QStringLiteral("3"));
    EXPECT_FALSE(item->flags().testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(item->data(1, Qt::UserRole).toString(), "3");
    // QImage treats images of different formats as unequal, so the icon's image is converted
    // before the comparison.
    EXPECT_EQ(item->icon(0).pixmap(20, 20).toImage().convertToFormat(frame(40).format()), frame(40));

    // An available item has no location, so the text passed here must be dropped and the earlier
    // "3" cleared.
    setResourceItemAvailable(item, true, QStringLiteral("ignored"));
    EXPECT_TRUE(item->flags().testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(item->data(1, Qt::UserRole).toString(), "");
    EXPECT_EQ(item->icon(0).pixmap(20, 20).toImage().convertToFormat(frame(0).format()), frame(0));
    // If the two frames were alike, the icon checks above would pass with either one.
    EXPECT_NE(frame(0), frame(40));
    setResourceItemAvailable(nullptr, false, QStringLiteral("3"));
}

// The tree is shown and sized before visualItemRect is asked for the item's place; `at` is in
// viewport coordinates, as the mouse events need it.
class EmapTreeDragTest : public ::testing::Test {
protected:
    EmapTreeDragTest() {
        auto* item = new QTreeWidgetItem(&tree, {QStringLiteral("camera 5")});
        item->setData(0, Qt::UserRole, QVariant::fromValue(camera()));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        tree.resize(200, 200);
        tree.show();
        tree.setCurrentItem(item);
        at = tree.visualItemRect(item).center();
    }
    void closeOpenEditor() {
        auto* editor = tree.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate closes the editor by a queued call.
        QCoreApplication::processEvents();
    }

    UiEmapTreeWidget tree;
    QPoint at;
};

TEST_F(EmapTreeDragTest, WithDraggingDisabledAPressAndMoveNeverArmADrag) {
    tree.setDragEnabled(false);
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(tree.viewport(), at + QPoint(40, 0));
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 0));
    EXPECT_FALSE(tree.dragArmed);
    EXPECT_EQ(tree.pressPos, QPoint(0, 0));
}

// The right press comes first because dragArmed must still be false after it; the left press then
// sets both the flag and the position.
TEST_F(EmapTreeDragTest, WithDraggingEnabledALeftPressArmsIt) {
    tree.setDragEnabled(true);
    QTest::mousePress(tree.viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_FALSE(tree.dragArmed);
    QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(tree.dragArmed);
    EXPECT_EQ(tree.pressPos, at);
}

TEST_F(EmapTreeDragTest, ClosingAnEditorTellsOnlyWithACurrentItem) {
    QSignalSpy edited(&tree, &UiEmapTreeWidget::itemEdited);
    QTreeWidgetItem* item = tree.topLevelItem(0);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    tree.emapItemDoubleClicked(tree.indexFromItem(item));
    closeOpenEditor();
    EXPECT_EQ(edited.count(), 1);

    // The editor is opened by index, so it appears without a current item, but closing it must
    // leave the count at 1 from the first round.
    tree.setCurrentItem(nullptr);
    tree.emapItemDoubleClicked(tree.indexFromItem(item));
    closeOpenEditor();
    EXPECT_EQ(edited.count(), 1);
}

TEST(EmapTreeItems, ResourceDevicesAreMarkedFromTheRecordersStore) {
    testsupport::ScopedDataFolder dataFolder;
    const IfEmap emap(nullptr, nullptr);
    QDir().mkpath(emap.getEmapPath() + "/emapServer1");
    {
        // The inner scope lets go of the store before refreshResourceTree reads the entry.
        const auto store = emap.openDvrStore(1);
        store->setValue("Camera/Index5", 7);
    }
    UiEmapTreeWidget tree;
    EmapItemData recorder;
    recorder.Type = EmapItemData::kRecorder;
    recorder.ServerID = 1;
    auto* top = new QTreeWidgetItem(&tree, {QStringLiteral("DVR 2")});
    top->setData(0, Qt::UserRole, QVariant::fromValue(recorder));
    auto* placed = new QTreeWidgetItem(top, {QStringLiteral("camera 5")});
    placed->setData(0, Qt::UserRole, QVariant::fromValue(camera()));
    // The sensor keeps ID 5 from camera(), so a lookup that ignored the type would give it the
    // camera's 7.
    EmapItemData sensor = camera();
    sensor.Type = EmapItemData::kSensor;
    sensor.SubID = 2;
    auto* free = new QTreeWidgetItem(top, {QStringLiteral("sensor 2")});
    free->setData(0, Qt::UserRole, QVariant::fromValue(sensor));
    // Dragging starts switched off here and is on by default for the camera, so the refresh has to
    // change both flags.
    free->setFlags(free->flags() & ~Qt::ItemIsDragEnabled);

    EXPECT_FALSE(EmapTreeItems::refreshResourceTree(emap, nullptr));
    ASSERT_TRUE(EmapTreeItems::refreshResourceTree(emap, top));
    EXPECT_EQ(placed->data(1, Qt::UserRole).toString(), "7");
    EXPECT_FALSE(placed->flags().testFlag(Qt::ItemIsDragEnabled));
    EXPECT_EQ(free->data(1, Qt::UserRole).toString(), "");
    EXPECT_TRUE(free->flags().testFlag(Qt::ItemIsDragEnabled));
    EXPECT_FALSE(top->data(1, Qt::UserRole).isValid());
}

TEST(EmapTreeItems, MapItemsAndNodesCarryTheSameTree) {
    EmapMapNode child;
    child.map.Type = EmapItemData::kRecorderMap;
    child.map.ID = 4;
    child.map.Name = QStringLiteral("hall");
    EmapMapNode top;
    top.map.Type = EmapItemData::kLocalMap;
    top.map.ID = 1;
    top.map.Name = QStringLiteral("site");
    // The list takes a copy, so the child has to be complete before this line.
    top.children = {child};
    UiEmapTreeWidget tree;

    EmapTreeItems::addItems(&tree, {top});
    QTreeWidgetItem* item = tree.itemFromMapNumber(QStringLiteral("0.0"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), "hall");
    EXPECT_EQ(item->toolTip(0), "hall");
    EXPECT_FALSE(item->icon(0).isNull());
    const QList<EmapMapNode> nodes = EmapTreeItems::nodesOf(&tree);
    ASSERT_EQ(nodes.size(), 1);
    ASSERT_EQ(nodes[0].children.size(), 1);
    EXPECT_EQ(nodes[0].children[0].map.ID, 4);
    EXPECT_EQ(nodes[0].children[0].map.Type, EmapItemData::kRecorderMap);
}

} // namespace
