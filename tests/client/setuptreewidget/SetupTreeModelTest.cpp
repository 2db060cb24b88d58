// The setup tree's nodes and model on their own, the model watched by Qt's model tester while nodes come and go.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>

#include "setup/SetupTreeItem.h"
#include "setup/UiSetupTreeModel.h"

namespace setuptreewidgettest {
namespace {

// The constructor only tells the node its parent; appendChild() is what puts it into the parent's
// list. Both are needed before row() and child() agree.
SetupTreeItem* makeNode(const QString& text, SetupTreeItem* parent) {
    auto* node = new SetupTreeItem({text}, parent);
    if (parent != nullptr) {
        parent->appendChild(node);
    }
    return node;
}

QPixmap filled(const QColor& colour) {
    QPixmap pixmap(20, 20);
    pixmap.fill(colour);
    return pixmap;
}

TEST(SetupTreeItemTest, LooksUpOnlyWhatItHolds) {
    SetupTreeItem root({QStringLiteral("Setting")}, nullptr);
    SetupTreeItem* first = makeNode("first", &root);
    SetupTreeItem* second = makeNode("second", &root);

    // Rows just outside the list, -1 and childCount(), give null rather than a neighbour.
    EXPECT_EQ(root.child(-1), nullptr);
    EXPECT_EQ(root.child(root.childCount()), nullptr);
    EXPECT_EQ(root.child(1), second);
    EXPECT_EQ(root.row(), 0);
    EXPECT_EQ(second->row(), 1);
    EXPECT_EQ(first->data(0).toString(), "first");
    EXPECT_FALSE(first->data(1).isValid());
    // The node was made with one text, so column 1 does not exist: the write is dropped and the
    // column count stays 1.
    first->setData(1, QStringLiteral("ignored"));
    EXPECT_EQ(first->columnCount(), 1);

    // Names root as its parent but is never appended, so it has no row and root has nothing to
    // remove.
    SetupTreeItem detached({QStringLiteral("detached")}, &root);
    EXPECT_EQ(detached.row(), -1);
    EXPECT_FALSE(root.removeChild(&detached));
    EXPECT_EQ(first->childId(), -1);
    EXPECT_EQ(first->kind(), SetupNodeKind::None);
    EXPECT_EQ(first->pendingTab(), 0);
    EXPECT_TRUE(first->device().isNull());
}

TEST(SetupTreeItemTest, EnablingReachesEveryNodeBelow) {
    SetupTreeItem root({QStringLiteral("Setting")}, nullptr);
    SetupTreeItem* recorder = makeNode("recorder", &root);
    SetupTreeItem* branch = makeNode("branch", recorder);
    SetupTreeItem* leaf = makeNode("leaf", branch);
    SetupTreeItem* sibling = makeNode("sibling", &root);

    // Only the recorder is switched, yet the change must reach the leaf two levels down and leave
    // the sibling alone.
    recorder->setEnabled(false);
    EXPECT_FALSE(branch->isEnabled());
    EXPECT_FALSE(leaf->isEnabled());
    EXPECT_TRUE(sibling->isEnabled());
    recorder->setEnabled(true);
    EXPECT_TRUE(leaf->isEnabled());
}

TEST(SetupTreeItemTest, RemovingChildrenStopsAtTheEndOfTheList) {
    SetupTreeItem root({QStringLiteral("Setting")}, nullptr);
    for (int child = 0; child < 4; ++child) {
        makeNode(QString::number(child), &root);
    }
    // Of rows 0 to 3 only 2 and 3 lie in the requested range of five, so two children stay. The
    // negative start below removes nothing at all.
    root.removeChildren(2, 5);
    EXPECT_EQ(root.childCount(), 2);
    root.removeChildren(-1, 1);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_TRUE(root.removeChild(root.child(0)));
    EXPECT_EQ(root.child(0)->data(0).toString(), "1");
}

class SetupTreeModelTest : public ::testing::Test {
protected:
    // Each pairing of icon mode and state gets its own colour, so a single pixel of the drawn icon
    // tells which pairing the model chose.
    void SetUp() override {
        icon.addPixmap(filled(Qt::red), QIcon::Normal, QIcon::Off);
        icon.addPixmap(filled(Qt::green), QIcon::Normal, QIcon::On);
        icon.addPixmap(filled(Qt::blue), QIcon::Disabled, QIcon::Off);
        icon.addPixmap(filled(Qt::yellow), QIcon::Disabled, QIcon::On);
        root = new SetupTreeItem({QStringLiteral("Setting")}, nullptr);
        cms = makeNode("CMS Setting", root);
        nvr = makeNode("NVR Management", cms);
        nvr->setIcon(&icon);
        model = std::make_unique<UiSetupTreeModel>(root, nullptr);
        // In fatal mode a broken model rule aborts the test run at the change that caused it.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QColor decorationColour(const QModelIndex& index) const {
        return index.data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(10, 10);
    }

    // The node is given this icon's address, so the icon is declared ahead of the model and is
    // destroyed after it.
    QIcon icon;
    SetupTreeItem* root = nullptr;
    SetupTreeItem* cms = nullptr;
    SetupTreeItem* nvr = nullptr;
    std::unique_ptr<UiSetupTreeModel> model;
    // Declared after the model it watches, so it is destroyed first.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SetupTreeModelTest, PresentsTheNodesInOneColumn) {
    const QModelIndex cmsIndex = model->index(0, 0);
    const QModelIndex nvrIndex = model->index(0, 0, cmsIndex);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Setting");
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(nvrIndex.data().toString(), "NVR Management");
    EXPECT_EQ(model->parent(nvrIndex), cmsIndex);
    EXPECT_FALSE(model->parent(cmsIndex).isValid());
    // The root has a single child, "CMS Setting", so row 1 is already past the end.
    EXPECT_FALSE(model->index(1, 0).isValid());
    EXPECT_FALSE(model->index(-1, 0).isValid());
    EXPECT_EQ(model->itemFromIndex(QModelIndex()), nullptr);
    EXPECT_EQ(model->itemFromIndex(nvrIndex), nvr);
    EXPECT_EQ(model->indexOf(nvr), nvrIndex);
    // The root stands for the invalid index: views see its children as the top level, and its text
    // only as the header.
    EXPECT_FALSE(model->indexOf(root).isValid());
    EXPECT_FALSE(cmsIndex.data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(nvrIndex.data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);
}

TEST(SetupTreeModelColumnsTest, AnIndexBeyondTheFirstColumnHasNoRows) {
    // Two texts on the root give the model a second column, which makes index (0, 1) valid. As is
    // usual in Qt models, only column 0 carries children.
    auto* root = new SetupTreeItem({QStringLiteral("Setting"), QStringLiteral("Second")}, nullptr);
    SetupTreeItem* parent = makeNode("parent", root);
    makeNode("child", parent);
    UiSetupTreeModel model(root, nullptr);
    ASSERT_TRUE(model.index(0, 1).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 1);
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0);
}

// Being current selects the On pixmap and being disabled selects the Disabled mode, independently
// of each other. The walk is red, green, yellow, blue.
TEST_F(SetupTreeModelTest, TheIconFollowsTheEnabledAndCurrentStates) {
    const QModelIndex nvrIndex = model->indexOf(nvr);
    EXPECT_EQ(decorationColour(nvrIndex), QColor(Qt::red));
    nvr->setCurrent(true);
    EXPECT_EQ(decorationColour(nvrIndex), QColor(Qt::green));
    nvr->setEnabled(false);
    EXPECT_EQ(decorationColour(nvrIndex), QColor(Qt::yellow));
    nvr->setCurrent(false);
    EXPECT_EQ(decorationColour(nvrIndex), QColor(Qt::blue));
    EXPECT_EQ(nvrIndex.data(Qt::DecorationRole).value<QPixmap>().size(), QSize(20, 20));
    // The node is still disabled here, yet its flags stay enabled and selectable: the disabled
    // state shows in the icon and does not lock the row.
    EXPECT_EQ(model->flags(nvrIndex), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

TEST_F(SetupTreeModelTest, ViewsHearOfRowsThatComeAndGoBelowTheRoot) {
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);

    // A recorder built apart is told about once, when it is hung below "NVR Management".
    auto* recorder = new SetupTreeItem({QStringLiteral("Lobby")}, nvr);
    for (int branch = 0; branch < 3; ++branch) {
        // The recorder knows its parent but is not yet in the parent's list, so the model must add
        // these three branches without announcing rows that no view can reach.
        model->appendChild(recorder, new SetupTreeItem({QString::number(branch)}, recorder));
    }
    EXPECT_EQ(inserted.count(), 0);
    model->appendChild(nvr, recorder);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(0).toModelIndex(), model->indexOf(nvr));

    // The recorder now hangs in the tree, so the same call is announced, and the three branches
    // become four.
    model->appendChild(recorder, new SetupTreeItem({QStringLiteral("3")}, recorder));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model->rowCount(model->indexOf(recorder)), 4);

    // Ten rows are asked for from row 1, but only rows 1 to 3 exist. The signal must name the rows
    // really removed, 1 as first and 3 as last.
    model->removeChildren(recorder, 1, 10);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 1);
    EXPECT_EQ(removed.first().at(2).toInt(), 3);
    // One row is left, so a start at row 5 removes nothing and must send no signal.
    model->removeChildren(recorder, 5, 1);
    EXPECT_EQ(removed.count(), 1);

    EXPECT_TRUE(model->removeChild(nvr, recorder));
    // "CMS Setting" is the parent of "NVR Management", not its child, so the call fails and the
    // removal count stays at two.
    EXPECT_FALSE(model->removeChild(nvr, cms));
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model->rowCount(model->indexOf(nvr)), 0);
}

TEST_F(SetupTreeModelTest, RepaintsReachTheWholeSubtree) {
    auto* recorder = new SetupTreeItem({QStringLiteral("Lobby")}, nvr);
    model->appendChild(nvr, recorder);
    model->appendChild(recorder, new SetupTreeItem({QStringLiteral("System Setting")}, recorder));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy header(model.get(), &QAbstractItemModel::headerDataChanged);

    // One signal for each of three nodes: "NVR Management", the recorder and its branch.
    model->subtreeChanged(nvr);
    EXPECT_EQ(changed.count(), 3);
    model->allChanged();
    // The second call adds those three and "CMS Setting", four in all, on top of the three already
    // counted. The root has no index, so its text is refreshed through the header signal.
    EXPECT_EQ(changed.count(), 3 + 4);
    EXPECT_EQ(header.count(), 1);
}

} // namespace
} // namespace setuptreewidgettest
