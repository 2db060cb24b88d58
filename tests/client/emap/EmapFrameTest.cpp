// The e-map frame in a tool panel of a stand-in main window, on a fresh data folder: its map tree, its
// layouts, editing with and without the right, and the map setting dialog's ".old" pictures.
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

#include <thread>

#include "ManagerFixture.h"
#include "ModalBoxAnswerer.h"
#include "OffscreenScreenConfig.h"
#include "SmallVolume.h"
#include "WaitWithEvents.h"
#include "emap/UiEmap.h"
#include "emap/UiEmapIcon.h"
#include "emap/UiEmapTreeWidget.h"
#include "interface/emap/EmapDragPayload.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UserRightType.h"
#include "widgets/UiSplitterToolWidget.h"

namespace {

// "<screen height>:<minimum height of the map area>".
constexpr const char* kScreenCaseVariable = "EMAP_FRAME_SCREEN_CASE";

// Assigned to frame->isAuthorized, this sends a click on btnEdit down the warning path whatever
// right number is asked for.
bool refuseEveryRight(int /*right*/) {
    return false;
}

// Holds the right number last passed to grantAndNote and stays -1 until that first call. Nothing
// resets it between tests of one run, so read it after the test's own enterEditMode().
int grantedRight = -1;
bool grantAndNote(int right) {
    grantedRight = right;
    return true;
}

// Owns the window as a plain member and the panel and frame through pointers. The order of set-up
// and teardown matters, because the frame lives inside the panel and the panel inside the window.
class EmapFrameTest : public managertest::ManagerFixture {
protected:
    // Qt reports a child as visible only once all its ancestors are shown, so the isVisible()
    // checks of the tests depend on show() and the event round at the end.
    void SetUp() override {
        start();
        UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
        mainWindow.resize(1000, 700);
        panel = new UiSplitterToolWidget(&mainWindow, QStringLiteral("E-Map"), 0, 0);
        mainWindow.setCentralWidget(panel);
        makeFrame();
        mainWindow.show();
        QCoreApplication::processEvents();
    }

    // The frame goes first, while its panel and window still exist. The holder's pointer must be
    // cleared as well, since mainWindow dies with the fixture and a later test would otherwise
    // find a dangling window. GoogleTest runs this even after a skipped SetUp; frame is then still
    // null and the delete does nothing.
    void TearDown() override {
        delete frame;
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        ManagerFixture::TearDown();
    }

    // Overwrites the frame pointer without deleting what it pointed to. A test that wants a second
    // frame deletes the first one and then calls this, which also leaves TearDown a live object to
    // delete.
    void makeFrame() {
        frame = new UiEmap(panel, nullptr);
        panel->setContentWidget(frame);
    }

    // GoogleTest's ASSERT macros need a void function, so a missing widget is reported here with
    // its name and null is returned to the caller.
    template <typename T> T* child(const char* name) const {
        T* found = frame->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QString emapFile(const QString& name) const {
        return QString::fromStdString(dataFolder.dataFile("emap/")) + name;
    }
    // Makes the parent folder first, so that a name such as "emapServer0/Map1.jpg" works on a
    // fresh data folder. The QFile closes as it leaves scope, so the content is on disk for the
    // frame when this returns.
    void writeFile(const QString& name, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(emapFile(name)).absolutePath());
        QFile file(emapFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The "<missing>" marker keeps a file that cannot be opened apart from an empty one and shows
    // up readably in a failed comparison.
    QByteArray readFile(const QString& name) const {
        QFile file(emapFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Takes the operator's way in, a click on btnEdit with the right granted, so btnEdit must be
    // visible when this is called. A failed ASSERT leaves this helper but not the test that called
    // it.
    void enterEditMode() {
        frame->isAuthorized = grantAndNote;
        QTest::mouseClick(button("btnEdit"), Qt::LeftButton);
        ASSERT_EQ(frame->frameMode(), UiEmap::kEditMode);
    }

    QMainWindow mainWindow;
    UiSplitterToolWidget* panel = nullptr;
    UiEmap* frame = nullptr;
};

TEST_F(EmapFrameTest, AFreshDataFolderGetsMap1ToMap8WithMap1ShownAndAReadOnlyWorldMap) {
    UiEmapTreeWidget* tree = frame->mapTree;
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        // Each tree item carries its map as a variant under Qt::UserRole of column 0. Tests read
        // and replace maps there, apart from the frame's working copy in currentMap.
        const EmapMapData map = EmapMapData::fromVariant(tree->topLevelItem(i)->data(0, Qt::UserRole));
        EXPECT_EQ(tree->topLevelItem(i)->text(0), QStringLiteral("Map %1").arg(i + 1));
        EXPECT_EQ(map.Type, EmapItemData::kLocalMap);
        EXPECT_EQ(map.ID, i);
        EXPECT_EQ(map.ServerID, -1);
        EXPECT_EQ(map.Path, "world-map.jpg");
    }
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(frame->currentMapItem, tree->topLevelItem(0));
    EXPECT_EQ(frame->currentMap.Name, "Map 1");
    EXPECT_FALSE(frame->mapImage.isNull());
    EXPECT_EQ(frame->mapImage.size(), QSize(752, 563));

    struct stat info {};
    ASSERT_EQ(::stat(emapFile(QStringLiteral("world-map.jpg")).toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type and leaves the permission bits. With 0644 the owner may read
    // and write while group and others may only read, and any extra bit fails the comparison.
    EXPECT_EQ(info.st_mode & 0777, 0644U);
    EXPECT_EQ(frame->frameMode(), UiEmap::kCompactView);
}

// currentMap is a copy, so the new name is not yet in the tree when it is set. Selecting row 2 has
// to write the copy back into the item being left before it loads the next map; without that step,
// edits would be lost on each change of map.
TEST_F(EmapFrameTest, SelectingAnotherMapShowsItAndKeepsTheWorkingCopyOfTheFirst) {
    frame->currentMap.Name = QStringLiteral("Renamed while shown");
    frame->mapTree->setCurrentItem(frame->mapTree->topLevelItem(2));
    EXPECT_EQ(frame->currentMapItem, frame->mapTree->topLevelItem(2));
    EXPECT_EQ(frame->currentMapId, 2);
    EXPECT_EQ(EmapMapData::fromVariant(frame->mapTree->topLevelItem(0)->data(0, Qt::UserRole)).Name,
              "Renamed while shown");
}

// A number is the path of rows from the top, counted from 0 and joined by dots: deeper is row 0
// under second, which is row 1 under the third top-level item, hence "2.1.0". A non-empty second
// argument is appended, so second with "7" gives "2.1.7". An item outside the tree gives "-1". The
// last check goes the way back from number to item.
TEST_F(EmapFrameTest, MapNumbersAreTheRowsFromTheTop) {
    QTreeWidgetItem* third = frame->mapTree->topLevelItem(2);
    auto* first = new QTreeWidgetItem(third);
    auto* second = new QTreeWidgetItem(third);
    auto* deeper = new QTreeWidgetItem(second);
    QTreeWidgetItem loose;
    EXPECT_EQ(frame->getMapNumber(third, QString()), "2");
    EXPECT_EQ(frame->getMapNumber(first, QString()), "2.0");
    EXPECT_EQ(frame->getMapNumber(deeper, QString()), "2.1.0");
    EXPECT_EQ(frame->getMapNumber(second, QStringLiteral("7")), "2.1.7");
    EXPECT_EQ(frame->getMapNumber(&loose, QString()), "-1");
    EXPECT_EQ(frame->mapTree->itemFromMapNumber(frame->getMapNumber(deeper, QString())), deeper);
}

TEST_F(EmapFrameTest, EditWithoutTheRightWarnsAndKeepsTheMode) {
    frame->isAuthorized = refuseEveryRight;
    // The spy shows that a refused click asks nothing of the main window, which the unchanged
    // frame mode alone would not prove.
    QSignalSpy switches(frame, &UiEmap::sendSwitchEmapMode);
    // Must exist before the click, because a modal box would otherwise hold up the test inside
    // mouseClick until somebody closed it.
    ModalBoxAnswerer answerer;
    QTest::mouseClick(button("btnEdit"), Qt::LeftButton);
    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, "Warning");
    EXPECT_EQ(answerer.boxes()[0].text, "Sorry !!! You are not authorized to perform this function !!");
    EXPECT_EQ(frame->frameMode(), UiEmap::kCompactView);
    EXPECT_TRUE(switches.isEmpty());
    EXPECT_TRUE(button("btnEdit")->isVisible());
    EXPECT_FALSE(frame->resourceTree->isVisible());
}

TEST_F(EmapFrameTest, EditWithTheRightFloatsThePanelOutAndEntersTheEditMode) {
    QSignalSpy switches(frame, &UiEmap::sendSwitchEmapMode);
    enterEditMode();
    EXPECT_EQ(grantedRight, RightEMap);
    ASSERT_EQ(switches.size(), 1);
    // The frame starts in the compact view, and the one request it sends from there carries 2 as
    // its first argument.
    EXPECT_EQ(switches[0][0].toInt(), 2);
    EXPECT_TRUE(frame->resourceTree->isVisible());
    EXPECT_TRUE(button("btnOK")->isVisible());
    EXPECT_TRUE(button("btnCancel")->isVisible());
    EXPECT_FALSE(button("btnEdit")->isVisible());

    // Editing in the wide view asks nothing of the main window.
    QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    ASSERT_EQ(frame->frameMode(), UiEmap::kWideView);
    QTest::mouseClick(button("btnEdit"), Qt::LeftButton);
    EXPECT_EQ(switches.size(), 1);
    EXPECT_EQ(frame->frameMode(), UiEmap::kEditMode);
}

// What one frame mode should look like. baseOrder is compared from the top for as many entries as
// it lists, so widgets further down go unchecked; widgets in neither shown nor hidden are not
// checked for visibility.
struct LayoutCase {
    int mode;
    // Top to bottom in the base layout, then whether the map area is first in the frame's own layout.
    QStringList baseOrder;
    bool mapAreaBeside;
    QStringList shown;
    QStringList hidden;
    int baseMargin;
};

class EmapFrameLayout : public EmapFrameTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(EmapFrameLayout, ArrangesTheWidgetsOfItsMode) {
    const LayoutCase& layout = GetParam();
    // Going through the edit mode first means that the wide and compact cases start from a
    // different arrangement, so they also prove that widgets are moved and hidden again. For the
    // edit case the second call repeats the mode, which must leave the layout as it was.
    frame->setFrameMode(UiEmap::kEditMode);
    frame->setFrameMode(layout.mode);
    auto* base = child<QVBoxLayout>("vLayoutBase");
    auto* outer = child<QHBoxLayout>("horizontalLayoutEmap");
    const QList<QWidget*> trees{frame->mapTree, frame->resourceTree};
    for (int index = 0; index < layout.baseOrder.size(); ++index) {
        // A layout item that is a spacer or a nested layout has no widget, so null here means that
        // something other than a widget stands at this place.
        QWidget* widget = base->itemAt(index)->widget();
        ASSERT_NE(widget, nullptr) << index;
        // The two trees are recognised by pointer and given the names the cases use; the other
        // widgets go by their object names.
        const QString name = widget == frame->mapTree        ? QStringLiteral("mapTree")
                             : widget == frame->resourceTree ? QStringLiteral("resourceTree")
                                                             : widget->objectName();
        EXPECT_EQ(name, layout.baseOrder[index]) << index;
    }
    // indexOf() gives -1 for a widget that is not in this layout. That covers the compact view,
    // where the map area has moved to the top of the base layout and the comparison with 0 must be
    // false.
    EXPECT_EQ(outer->indexOf(child<QWidget>("widgetSmall")) == 0, layout.mapAreaBeside);
    for (const QString& name : layout.shown) {
        QWidget* widget =
            name == "resourceTree" ? frame->resourceTree : child<QWidget>(name.toLatin1().constData());
        // isHidden() reads the widget's own state and, unlike isVisible(), does not depend on
        // whether its ancestors are shown.
        EXPECT_FALSE(widget->isHidden()) << name.toStdString();
    }
    for (const QString& name : layout.hidden) {
        QWidget* widget =
            name == "resourceTree" ? frame->resourceTree : child<QWidget>(name.toLatin1().constData());
        EXPECT_TRUE(widget->isHidden()) << name.toStdString();
    }
    EXPECT_EQ(base->contentsMargins().left(), layout.baseMargin);
    EXPECT_EQ(base->contentsMargins().top(), 10);
    if (layout.mode != UiEmap::kCompactView) {
        EXPECT_EQ(child<QWidget>("widgetBase")->maximumWidth(), 198);
        EXPECT_EQ(outer->contentsMargins(), QMargins(15, 15, 15, 15));
    } else {
        EXPECT_EQ(outer->contentsMargins(), QMargins(3, 10, 3, 10));
        EXPECT_EQ(child<QHBoxLayout>("horizontalLayout_3")->contentsMargins(), QMargins(0, 0, 3, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EmapFrameLayout,
    ::testing::Values(LayoutCase{UiEmap::kWideView,
                                 {"mapTree", "widgetControl", "widget_Edit"},
                                 true,
                                 {"btnEdit"},
                                 {"resourceTree", "lineWidget", "widgetControl", "btnOK", "btnCancel"},
                                 10},
                      LayoutCase{UiEmap::kCompactView,
                                 {"widgetSmall", "mapTree", "widget_Edit"},
                                 false,
                                 {"btnEdit"},
                                 {"lineWidget", "widgetControl", "resourceTree", "btnOK", "btnCancel"},
                                 3},
                      LayoutCase{UiEmap::kEditMode,
                                 {"mapTree", "widgetControl", "lineWidget", "resourceTree"},
                                 true,
                                 {"resourceTree", "lineWidget", "btnOK", "btnCancel", "widgetControl"},
                                 {"btnEdit"},
                                 10}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // GoogleTest needs unique names for the cases, and the mode number is enough while each
        // mode is listed once.
        return "Mode" + std::to_string(info.param.mode);
    });

TEST_F(EmapFrameTest, DockingFollowsThePanelAndLeavesTheEditMode) {
    enterEditMode();
    // Style 0 stands for the docked panel and 1 for the floating one. Docking must end an open
    // edit, so OK disappears along with the mode.
    frame->setWindowStyleChanged(0);
    EXPECT_EQ(frame->frameMode(), UiEmap::kCompactView);
    EXPECT_TRUE(button("btnOK")->isHidden());
    frame->setWindowStyleChanged(1);
    EXPECT_EQ(frame->frameMode(), UiEmap::kWideView);
}

// A picture the setting dialog replaced, its kept copy, one in a sub-folder and a copy in capitals.
class EmapFrameOldPictures : public EmapFrameTest {
protected:
    void SetUp() override {
        EmapFrameTest::SetUp();
        writeFile(QStringLiteral("plan.png"), "new");
        writeFile(QStringLiteral("plan.png.old"), "old");
        writeFile(QStringLiteral("emapServer0/Map1.jpg"), "new sub");
        writeFile(QStringLiteral("emapServer0/Map1.jpg.old"), "old sub");
        writeFile(QStringLiteral("hall.png.OLD"), "capitals");
        enterEditMode();
        // The pictures were put there by the test and not through the dialog, so the frame does
        // not know of a change. Without this flag Cancel would leave the files alone, as the test
        // of an unchanged edit shows.
        frame->modified = true;
    }
};

// Each kept copy takes back the name without ".old" and is gone afterwards, in the sub-folder too.
// The match is case-sensitive, so "hall.png.OLD" stays where it is.
TEST_F(EmapFrameOldPictures, CancelRestoresTheKeptPictures) {
    QTest::mouseClick(button("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(readFile(QStringLiteral("plan.png")), "old");
    EXPECT_FALSE(QFile::exists(emapFile(QStringLiteral("plan.png.old"))));
    EXPECT_EQ(readFile(QStringLiteral("emapServer0/Map1.jpg")), "old sub");
    EXPECT_FALSE(QFile::exists(emapFile(QStringLiteral("emapServer0/Map1.jpg.old"))));
    EXPECT_EQ(readFile(QStringLiteral("hall.png.OLD")), "capitals");
    EXPECT_FALSE(frame->modified);
    EXPECT_EQ(frame->frameMode(), UiEmap::kWideView);
    // The trees were built again from the store, which holds nothing yet.
    ASSERT_EQ(frame->mapTree->topLevelItemCount(), 8);
    EXPECT_EQ(frame->currentMapItem, frame->mapTree->topLevelItem(0));
}

TEST_F(EmapFrameOldPictures, OkDeletesTheKeptPicturesAndSavesTheTree) {
    // The name is changed in the working copy alone, with no other map selected afterwards. OK
    // must therefore write currentMap into the tree before it saves, or the new frame below would
    // still read "Map 1".
    frame->currentMap.Name = QStringLiteral("Lobby");
    QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    EXPECT_EQ(readFile(QStringLiteral("plan.png")), "new");
    EXPECT_FALSE(QFile::exists(emapFile(QStringLiteral("plan.png.old"))));
    EXPECT_EQ(readFile(QStringLiteral("emapServer0/Map1.jpg")), "new sub");
    EXPECT_FALSE(QFile::exists(emapFile(QStringLiteral("emapServer0/Map1.jpg.old"))));
    EXPECT_EQ(readFile(QStringLiteral("hall.png.OLD")), "capitals");
    EXPECT_EQ(frame->frameMode(), UiEmap::kWideView);

    // A new frame reads the saved tree, with the working copy of the displayed map in it.
    delete frame;
    makeFrame();
    ASSERT_EQ(frame->mapTree->topLevelItemCount(), 8);
    EXPECT_EQ(frame->mapTree->topLevelItem(0)->text(0), "Lobby");
    EXPECT_EQ(frame->currentMap.Name, "Lobby");
}

TEST_F(EmapFrameOldPictures, CancelWithoutChangesOnlyLeavesTheEditMode) {
    frame->modified = false;
    // Kept to compare pointers: rebuilding the trees would create new items, so the same pointer
    // afterwards shows that they were left standing.
    QTreeWidgetItem* shown = frame->currentMapItem;
    QTest::mouseClick(button("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(readFile(QStringLiteral("plan.png.old")), "old");
    EXPECT_EQ(frame->currentMapItem, shown);
    EXPECT_EQ(frame->frameMode(), UiEmap::kWideView);
}

// A damaged main store is no reason for default maps to replace it unseen: the frame says which file it was
// and where it was kept, once, and the next OK writes a new store beside it.
TEST_F(EmapFrameTest, ADamagedStoreIsToldOnceAndKeptBesideTheNewOne) {
    // The store is read when a frame is made, so the fixture's first frame has to go before the
    // damaged file is put in place.
    delete frame;
    // The text breaks off inside the first map: MapCount promises two maps, but there is no MAP2
    // section and the name has no end.
    const QByteArray damaged(
        "[EMAP_INFO]\nDVRCount=0\nMapCount=2\nMapList=\"MAP1,MAP2,\"\n[MAP1]\nID=1\nName=Lob");
    writeFile(QStringLiteral("emap.ini"), damaged);
    // Lives to the end of the test, so its list counts the boxes of the later OK as well.
    ModalBoxAnswerer answerer;
    // Made anew in the shown panel, as the operator opens the e-map.
    makeFrame();
    frame->show();

    // The box is awaited with events running, so it may appear after the constructor and show()
    // have returned.
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return answerer.boxes().size() == 1; }));
    const QString text = answerer.boxes()[0].text;
    EXPECT_TRUE(text.contains(emapFile(QStringLiteral("emap.ini.damaged")))) << text.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("emap.ini.damaged")), damaged);
    EXPECT_EQ(frame->mapTree->topLevelItemCount(), 8);

    enterEditMode();
    QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    EXPECT_EQ(readFile(QStringLiteral("emap.ini.damaged")), damaged);
    // Eight is the number of default maps in the tree, where the damaged file said 2. The value
    // therefore comes from the newly written store.
    EXPECT_EQ(
        QSettings(emapFile(QStringLiteral("emap.ini")), QSettings::IniFormat).value("EMAP_INFO/MapCount"), 8);
    // Leaves time for a second, delayed box to appear before the count is checked.
    testsupport::handleEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(answerer.boxes().size(), 1);
}

TEST_F(EmapFrameTest, ALanguageChangeSetsTheTextsAgain) {
    // A text that no translation would give, so "Edit" can come back only if the event sets the
    // texts anew.
    button("btnEdit")->setText(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(frame, &change);
    EXPECT_EQ(button("btnEdit")->text(), "Edit");
    EXPECT_EQ(frame->windowTitle(), "E-Map");
}

// Fills in what identifies an icon and its place on the picture; the other fields keep their
// defaults.
EmapItemData placed(int type, int id, int serverId, int subId, int x, int y) {
    EmapItemData item;
    item.Type = type;
    item.ID = id;
    item.ServerID = serverId;
    item.SubID = subId;
    item.X = x;
    item.Y = y;
    return item;
}

// The map of the second top-level item with these icons and picture, then shown.
class EmapFrameMapView : public EmapFrameTest {
protected:
    // Needs another map to be current, as Map 1 is after SetUp. If the second item were already
    // selected, setCurrentItem would change nothing and the frame would keep its old working copy.
    void showSecondMap(const QList<EmapItemData>& icons, const QString& picture = QString()) {
        QTreeWidgetItem* item = frame->mapTree->topLevelItem(1);
        EmapMapData map = EmapMapData::fromVariant(item->data(0, Qt::UserRole));
        map.Icons = icons;
        if (!picture.isEmpty()) {
            map.Path = picture;
        }
        // Has to come before the selection, because selecting the item is what copies its data
        // into the frame.
        item->setData(0, Qt::UserRole, QVariant::fromValue(map));
        frame->mapTree->setCurrentItem(item);
        ASSERT_EQ(frame->currentMapItem, item);
    }
    QLabel* label() const { return child<QLabel>("labelMap"); }
    QList<UiEmapIcon*> icons() const {
        return label()->findChildren<UiEmapIcon*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Paints the frame, which fits the label over the picture, and lays the icons out for it.
    void paint() {
        // grab() makes the widget paint at once, without waiting for the screen. The icons are
        // laid out last because their places depend on the label size that painting sets. A test
        // that needs a fixed label size therefore resizes the label after paint().
        frame->grab();
        QCoreApplication::processEvents();
        frame->relayoutIcons();
    }
    // A drop of the payload on the label at `at`; whether it was accepted. Qt delivers a drop only to the
    // target of a running drag, so the event goes to the frame's filter of the label as Qt would pass it.
    bool drop(const QByteArray& payload, const QPoint& at, Qt::DropActions actions = Qt::CopyAction) {
        QMimeData data;
        data.setData(QString::fromLatin1(EmapDragPayload::kMimeType), payload);
        // Qt creates a drop event in the ignored state, so isAccepted() turns true only if the
        // filter accepts it.
        QDropEvent event(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        // The call goes through QObject, where eventFilter() is public, and still reaches the
        // frame's override because the function is virtual. A true result means that the label
        // would not get the event, which is separate from whether the drop was accepted.
        swallowed = static_cast<QObject*>(frame)->eventFilter(label(), &event);
        return event.isAccepted();
    }
    bool swallowed = false;
};

// shift is how far, in both directions, the icon's marked point lies from its top left corner: 0
// in the wide and edit views, 5 in the compact view.
struct CentreCase {
    int mode;
    QSize window;
    int shift;
};

class EmapFrameCentredIcon : public EmapFrameMapView, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(EmapFrameCentredIcon, StandsAtTheMiddleOfThePicture) {
    const CentreCase& centre = GetParam();
    // 376, 281 is the middle of the 752 x 563 picture, with 281.5 rounded down. That and the
    // scaling to the label are why the checks below allow one pixel.
    showSecondMap({placed(EmapItemData::kCamera, 1, 0, -1, 376, 281)});
    frame->setFrameMode(centre.mode);
    mainWindow.resize(centre.window);
    paint();
    ASSERT_EQ(icons().size(), 1);
    const QPoint middle(label()->width() / 2, label()->height() / 2);
    const QPoint corner = icons()[0]->pos() + QPoint(centre.shift, centre.shift);
    EXPECT_LE(std::abs(corner.x() - middle.x()), 1) << corner.x() << " " << middle.x();
    EXPECT_LE(std::abs(corner.y() - middle.y()), 1) << corner.y() << " " << middle.y();
    EXPECT_EQ(icons()[0]->displayMode, centre.mode);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EmapFrameCentredIcon,
                         ::testing::Values(CentreCase{UiEmap::kWideView, {1000, 700}, 0},
                                           CentreCase{UiEmap::kWideView, {700, 900}, 0},
                                           CentreCase{UiEmap::kEditMode, {1000, 700}, 0},
                                           CentreCase{UiEmap::kEditMode, {1400, 500}, 0},
                                           CentreCase{UiEmap::kCompactView, {1000, 700}, 5}),
                         [](const ::testing::TestParamInfo<CentreCase>& info) {
                             return "Mode" + std::to_string(info.param.mode) + "_" +
                                    std::to_string(info.param.window.width()) + "x" +
                                    std::to_string(info.param.window.height());
                         });

// On a 400 x 300 label the first link stands at x 200, half the width, and at y 258, which is 42
// above the bottom. Each link already in the map moves the next one 10 to the right: 200, 210,
// 220, 230.
TEST_F(EmapFrameMapView, LinksAddedInARowStandSideBySideAtTheBottomMiddle) {
    label()->resize(400, 300);
    EmapMapData map;
    for (int i = 0; i < 4; ++i) {
        EmapItemData link = placed(EmapItemData::kLocalMap, i, -1, 0, 0, 0);
        frame->addMapLinkIcon(&link, &map, false);
    }
    ASSERT_EQ(map.Icons.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(map.Icons[i].X, 200 + 10 * i) << i;
        EXPECT_EQ(map.Icons[i].Y, 258) << i;
    }
    EXPECT_TRUE(icons().isEmpty());
}

TEST_F(EmapFrameMapView, OutsideTheEditModeADropNeverReachesTheMap) {
    showSecondMap({});
    paint();
    const EmapItemData camera = placed(EmapItemData::kCamera, 2, 0, -1, 0, 0);
    for (int mode : {UiEmap::kWideView, UiEmap::kCompactView}) {
        frame->setFrameMode(mode);
        EXPECT_FALSE(drop(EmapDragPayload::write(camera, QPoint()), QPoint(50, 50))) << mode;
        // The drop is refused and also kept from the label, so no other handler can take it.
        EXPECT_TRUE(swallowed) << mode;
    }
    EXPECT_TRUE(frame->currentMap.Icons.isEmpty());
    EXPECT_TRUE(icons().isEmpty());
    EXPECT_FALSE(frame->modified);
}

TEST_F(EmapFrameMapView, ADroppedCameraIsPlacedAndAMovedOneReplacesItsEntry) {
    showSecondMap({});
    enterEditMode();
    paint();
    // Comes after paint(), which would set another size. The fixed 400 x 300 makes the expected
    // positions below computable.
    label()->resize(400, 300);
    const EmapItemData camera = placed(EmapItemData::kCamera, 2, 0, -1, 0, 0);
    // The payload carries the point at which the icon was gripped, and the drop position less that
    // point is the icon's corner: 104 - 4 = 100 and 156 - 6 = 150.
    ASSERT_TRUE(drop(EmapDragPayload::write(camera, QPoint(4, 6)), QPoint(104, 156)));
    EXPECT_FALSE(swallowed);
    ASSERT_EQ(frame->currentMap.Icons.size(), 1);
    // The 752 x 563 picture fills the 400 x 300 label but for one pixel row.
    EXPECT_EQ(frame->currentMap.Icons[0].X, 100 * 752 / 400);
    // At a width of 400 the picture is 400 * 563 / 752 = 299 pixels high, so y is scaled by 299
    // and not by 300: 150 * 563 / 299 = 282. In x the result is 100 * 752 / 400 = 188.
    EXPECT_EQ(frame->currentMap.Icons[0].Y, 150 * 563 / 299);
    ASSERT_EQ(icons().size(), 1);
    EXPECT_EQ(icons()[0]->pos(), QPoint(100, 150));
    EXPECT_TRUE(frame->modified);

    // The same camera dropped again must replace its entry, so the count stays 1 while x becomes
    // 300 * 752 / 400 = 564.
    ASSERT_TRUE(drop(EmapDragPayload::write(camera, QPoint(0, 0)), QPoint(300, 20), Qt::MoveAction));
    ASSERT_EQ(frame->currentMap.Icons.size(), 1);
    EXPECT_EQ(frame->currentMap.Icons[0].X, 300 * 752 / 400);

    // A short payload from another program is refused.
    QByteArray cut = EmapDragPayload::write(placed(EmapItemData::kSensor, 3, 0, 1, 0, 0), QPoint());
    cut.chop(3);
    EXPECT_FALSE(drop(cut, QPoint(10, 10)));
    EXPECT_EQ(frame->currentMap.Icons.size(), 1);
}

// A full disk writes no e-map: OK says so, the stored e-map stays as it was and the edit stays open, so that
// Cancel could still go back to it; once there is room again, the next OK saves the moved icon.
TEST_F(EmapFrameMapView, OkOnAFullDiskSaysSoAndKeepsTheStoredEmapAndTheEdit) {
    RUN_ON_SMALL_VOLUME();
    const EmapItemData camera = placed(EmapItemData::kCamera, 2, 0, -1, 100, 100);
    showSecondMap({camera});
    enterEditMode();
    // The first OK writes a store with the icon at its starting place, so there is something for
    // the failed save to leave untouched.
    QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    ASSERT_EQ(frame->frameMode(), UiEmap::kWideView);
    const QByteArray stored = readFile(QStringLiteral("emap.ini"));
    enterEditMode();
    paint();
    label()->resize(400, 300);
    ASSERT_TRUE(drop(EmapDragPayload::write(camera, QPoint(0, 0)), QPoint(300, 20), Qt::MoveAction));
    const int movedX = frame->currentMap.Icons[0].X;
    // If the icon had not moved, the last check of this test would pass even with the old store.
    ASSERT_NE(movedX, camera.X);
    ASSERT_TRUE(testsupport::SmallVolume::fill());
    {
        ModalBoxAnswerer answerer;
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);

        ASSERT_EQ(answerer.boxes().size(), 1);
        EXPECT_EQ(answerer.boxes()[0].title, "Warning");
        const QString text = answerer.boxes()[0].text;
        EXPECT_TRUE(text.contains("could not be saved") &&
                    text.contains(QDir::toNativeSeparators(QString::fromStdString(dataFolder.dataFile("emap")))))
            << text.toStdString();
    }
    EXPECT_EQ(readFile(QStringLiteral("emap.ini")), stored);
    EXPECT_EQ(frame->frameMode(), UiEmap::kEditMode);

    testsupport::SmallVolume::release();
    QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    EXPECT_EQ(frame->frameMode(), UiEmap::kWideView);
    // A new frame can take the position only from the store, so this proves that the second OK
    // reached the disk.
    delete frame;
    makeFrame();
    const EmapMapData saved = EmapMapData::fromVariant(frame->mapTree->topLevelItem(1)->data(0, Qt::UserRole));
    ASSERT_EQ(saved.Icons.size(), 1);
    EXPECT_EQ(saved.Icons[0].X, movedX);
}

TEST_F(EmapFrameMapView, ADroppedRecorderNotesTheMapNumberItStandsOn) {
    // The recorder is dropped on the second sub-map of the third map, row 1 under row 2, which
    // gives the number "2.1".
    QTreeWidgetItem* third = frame->mapTree->topLevelItem(2);
    for (int i = 0; i < 2; ++i) {
        EmapMapData sub;
        sub.Type = EmapItemData::kLocalMap;
        sub.ID = i;
        sub.ServerID = -1;
        sub.Level = 1;
        sub.Path = QStringLiteral("world-map.jpg");
        (new QTreeWidgetItem(third))->setData(0, Qt::UserRole, QVariant::fromValue(sub));
    }
    EmapDvrData entry;
    entry.Type = EmapItemData::kRecorder;
    entry.ServerUID = QUuid::createUuid();
    // The dropped recorder has server number 1 and the ServerUID of the entry at index 1. The
    // empty entry before it shows that the map number goes to the matching recorder and not to the
    // first one.
    frame->dvrList = {EmapDvrData(), entry};
    frame->serverMapIdList = {QString(), QString()};
    frame->mapTree->setCurrentItem(third->child(1));
    enterEditMode();
    paint();
    EmapItemData recorder = placed(EmapItemData::kRecorder, -1, 1, -1, 0, 0);
    recorder.ServerUID = entry.ServerUID;
    ASSERT_TRUE(drop(EmapDragPayload::write(recorder, QPoint()), QPoint(20, 20)));
    EXPECT_EQ(frame->dvrList[1].ParentMap, "2.1");
    EXPECT_TRUE(frame->dvrList[0].ParentMap.isEmpty());
}

TEST_F(EmapFrameMapView, ADropInTheMarginOfATallPictureKeepsItsPixelDistance) {
    QImage tall(200, 400, QImage::Format_RGB32);
    tall.fill(Qt::darkGreen);
    ASSERT_TRUE(tall.save(emapFile(QStringLiteral("tall.png"))));
    showSecondMap({}, QStringLiteral("tall.png"));
    enterEditMode();
    paint();
    label()->resize(300, 400);
    const EmapItemData camera = placed(EmapItemData::kCamera, 0, 0, -1, 0, 0);
    // The picture stands 200 wide in the middle of the label, from x 50.
    ASSERT_TRUE(drop(EmapDragPayload::write(camera, QPoint()), QPoint(30, 100)));
    ASSERT_EQ(frame->currentMap.Icons.size(), 1);
    // The stored x counts from the picture's left edge, in the margin too: 30 - 50 = -20. It must
    // not be clamped to 0, or the icon would jump onto the picture.
    EXPECT_EQ(frame->currentMap.Icons[0].X, -20);

    label()->resize(500, 400);
    frame->relayoutIcons();
    ASSERT_EQ(icons().size(), 1);
    // The height is unchanged, so the picture still has its own size and just the margin grows, to
    // (500 - 200) / 2 = 150. The icon keeps its 20 pixels to the left of the picture.
    EXPECT_EQ(icons()[0]->pos().x(), 150 - 20);
}

TEST_F(EmapFrameMapView, TheDoubleClickOfALinkShowsItsSubMapAndOfACameraNothing) {
    QTreeWidgetItem* first = frame->mapTree->topLevelItem(0);
    EmapMapData sub;
    sub.Type = EmapItemData::kLocalMap;
    sub.ID = 4;
    sub.ServerID = -1;
    sub.Name = QStringLiteral("Hall");
    auto* subItem = new QTreeWidgetItem(first);
    subItem->setData(0, Qt::UserRole, QVariant::fromValue(sub));
    EmapItemData link = placed(EmapItemData::kLocalMap, 4, -1, 0, 0, 0);
    link.Name = QStringLiteral("Hall");
    // The camera has the same ID as the sub-map, so a lookup by ID without regard to the type
    // would wrongly change the map here.
    frame->onIconDoubleClick(placed(EmapItemData::kCamera, 4, 0, -1, 0, 0));
    EXPECT_EQ(frame->currentMapItem, first);
    frame->onIconDoubleClick(link);
    EXPECT_EQ(frame->currentMapItem, subItem);
    EXPECT_TRUE(frame->downloadOnExpand);
}

// The main window's side of the tool-service relay.
class ToolServiceNotifier : public QObject {
    Q_OBJECT
signals:
    // Because this Q_OBJECT class stands in a source file, moc's output has to be included at the
    // end of the file, or the signal would have no definition.
    void receiveToolServiceNotify(QUuid dvr, KyvCode code, void* data, void* param);
};

TEST_F(EmapFrameTest, AToolServiceEventFromAnotherThreadReachesTheStoreOnTheGuiThread) {
    ToolServiceNotifier notifier;
    delete frame;
    frame = new UiEmap(panel, &notifier);
    QThread* relayedOn = nullptr;
    // A direct connection runs the lambda in whichever thread emits the frame's signal, so
    // relayedOn records where the relay took place.
    QObject::connect(
        frame, &UiEmap::receiveToolServiceNotify, frame,
        [&relayedOn] { relayedOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::thread sdkThread(
        [&notifier] { emit notifier.receiveToolServiceNotify(QUuid(), KyvCode(1), nullptr, nullptr); });
    sdkThread.join();
    // The thread has ended and nothing has been relayed yet, so the event is waiting in the GUI
    // thread's queue. Joining first also keeps this read of relayedOn free of a race.
    EXPECT_EQ(relayedOn, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(relayedOn, QThread::currentThread());
}

// The map area's minimum height by the height of the main window's screen: each case runs this program again
// on one offscreen screen of that height.
class EmapFrameByScreen : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    testsupport::ScratchFolder folder;
};

TEST_P(EmapFrameByScreen, SizesTheMapArea) {
    const auto [height, minimumHeight] = GetParam();
    // Qt sets up its offscreen screens when the application starts, so another screen height needs
    // a new process. The child runs just the EmapFrameOnScreen tests and gets its case as text,
    // for example "600:125".
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(
        testsupport::writeOffscreenScreens(folder.path(), 1, 1600, height), "EmapFrameOnScreen.*",
        kScreenCaseVariable, std::to_string(height) + ":" + std::to_string(minimumHeight)));
}

// The minimum does not simply grow with the screen: 600 gives 125, 768 and 900 give 105, 1024
// gives 125 again and 1080 gives 135.
INSTANTIATE_TEST_SUITE_P(Heights, EmapFrameByScreen,
                         ::testing::Values(std::pair{600, 125}, std::pair{768, 105}, std::pair{900, 105},
                                           std::pair{1024, 125}, std::pair{1080, 135}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first);
                         });

class EmapFrameOnScreen : public EmapFrameTest {
protected:
    void SetUp() override {
        // An ordinary run has no case in the environment, so the test is skipped before a window
        // or frame is made.
        if (qEnvironmentVariableIsEmpty(kScreenCaseVariable)) {
            GTEST_SKIP() << "runs in the one-screen children of EmapFrameByScreen";
        }
        EmapFrameTest::SetUp();
    }
};

TEST_F(EmapFrameOnScreen, GivesTheMapAreaTheHeightOfItsCase) {
    const QStringList screenCase = qEnvironmentVariable(kScreenCaseVariable).split(QLatin1Char(':'));
    ASSERT_EQ(screenCase.size(), 2);
    // Makes sure that the child really got the screen of its case; otherwise the height check
    // below would say nothing about it.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), screenCase[0].toInt());
    auto* area = child<QWidget>("widgetSmall");
    EXPECT_EQ(area->minimumHeight(), screenCase[1].toInt());
    EXPECT_EQ(area->minimumWidth(), 205);
}

} // namespace

#include "EmapFrameTest.moc"
