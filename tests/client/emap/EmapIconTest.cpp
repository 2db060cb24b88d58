/*
 * Sends mouse events straight to a UiEmapIcon and checks what it reports, how it looks and what
 * its drag carries. The parameterised fixture shows one icon on a plain parent widget and runs its
 * tests once for each display mode, so the bodies branch on GetParam() where the modes differ.
 * Results come from signal spies, from the icon's public fields, and from an event filter that
 * reads the drag at the moment the icon hides. The plain tests build an icon of their own and
 * cover data, sizes, picture files and a connected receiver.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "QtMessageCapture.h"
#include "emap/UiEmapIcon.h"
#include "interface/emap/EmapDragPayload.h"

namespace {

EmapItemData iconCamera() {
    EmapItemData item;
    item.Type = EmapItemData::kCamera;
    item.ID = 2;
    item.ServerID = 0;
    item.SubID = 1;
    item.Name = QStringLiteral("Gate");
    item.X = 120;
    item.Y = 80;
    return item;
}

// The frame's side of the two connections.
class EmapIconReceiver : public QObject {
    Q_OBJECT
public slots:
    // The test only hands the receiver to the icon's constructor and connects nothing itself, so
    // the names and parameters of both slots have to stay as the icon's connections expect them.
    void onIconDoubleClick(EmapItemData item) { doubleClicked = item.Name; }
    void onIconRightClick(EmapItemData item, QPoint globalPos) {
        rightClicked = item.Name;
        at = globalPos;
    }

public:
    QString doubleClicked;
    QString rightClicked;
    QPoint at;
};

// Notes whether a drag started (the icon hides itself for it) and the payload the drag carried.
class EmapDragWatch : public QObject {
public:
    // The drag can be read only while the hide event is delivered: the lookup needs a QDrag that
    // is already a child of the icon and has its mime data. Returning false lets the icon handle
    // its events as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            ++hides;
            if (const auto* drag = watched->findChild<QDrag*>(); drag != nullptr && drag->mimeData() != nullptr) {
                payload = drag->mimeData()->data(QString::fromLatin1(EmapDragPayload::kMimeType));
            }
        }
        return false;
    }
    int hides = 0;
    QByteArray payload;
};

class EmapIconTest : public ::testing::TestWithParam<int> {
protected:
    // The data goes in before the mode, because setItemData turns a fresh icon from kNoPicture
    // into kItemPicture. In the other order the kNoPicture run would test an item picture.
    EmapIconTest() {
        map.resize(400, 300);
        map.show();
        const EmapItemData item = iconCamera();
        icon->setItemData(&item);
        icon->setDisplayMode(GetParam());
        icon->move(100, 60);
        icon->show();
    }

    // Presses at (10, 10) and sends one move that names the left button as held. No release
    // follows. A distance of (14, 0) puts the move at (24, 10) in the icon.
    void dragBy(const QPoint& distance) {
        const QPoint from(10, 10);
        QTest::mousePress(icon, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, from + distance, icon->mapToGlobal(from + distance), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(icon, &move);
    }

    QWidget map;
    // The map owns the icon and has to be declared before it. Without a receiver the signals are
    // seen by the spies alone.
    UiEmapIcon* icon = new UiEmapIcon(&map, nullptr);
};

TEST_P(EmapIconTest, RightClickIsReportedInScreenCoordinatesExceptOnAFlashDot) {
    QSignalSpy rightClicks(icon, &UiEmapIcon::iconRightClick);
    QTest::mouseClick(icon, Qt::RightButton, Qt::NoModifier, QPoint(5, 7));
    if (GetParam() == UiEmapIcon::kFlashDot) {
        EXPECT_EQ(rightClicks.count(), 0);
        return;
    }
    ASSERT_EQ(rightClicks.count(), 1);
    EXPECT_EQ(rightClicks[0][0].value<EmapItemData>().Name, "Gate");
    EXPECT_EQ(rightClicks[0][1].toPoint(), icon->mapToGlobal(QPoint(5, 7)));
    // Rules out a position passed on in icon coordinates. With the map's corner at the screen's
    // origin the reported point is (105, 67).
    EXPECT_NE(rightClicks[0][1].toPoint(), QPoint(5, 7));
}

TEST_P(EmapIconTest, ClicksNeverToggleAndADoubleClickIsReported) {
    QSignalSpy doubleClicks(icon, &UiEmapIcon::iconDoubleClick);
    QTest::mouseClick(icon, Qt::LeftButton);
    QTest::mouseDClick(icon, Qt::LeftButton);
    // The icon is checkable, so an ordinary button would have toggled. The checked state is kept
    // for the alarm blinking.
    EXPECT_FALSE(icon->isChecked());
    ASSERT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(doubleClicks[0][0].value<EmapItemData>().ID, 2);
}

TEST_P(EmapIconTest, OnlyAnItemPictureIsDraggedAndAnIgnoredDropPutsItBack) {
    EmapDragWatch watch;
    icon->installEventFilter(&watch);
    testsupport::QtMessageCapture debug;
    dragBy(QPoint(QApplication::startDragDistance() + 4, 0));
    if (GetParam() != UiEmapIcon::kItemPicture) {
        EXPECT_EQ(watch.hides, 0);
        EXPECT_TRUE(debug.messages().isEmpty());
        return;
    }
    // The offscreen platform ends every drag at once without a target.
    EXPECT_EQ(watch.hides, 1);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->pos(), QPoint(100, 60));
    EXPECT_EQ(icon->itemData.X, 120);
    EXPECT_EQ(icon->itemData.Y, 80);
    EmapItemData carried;
    QPoint offset;
    ASSERT_TRUE(EmapDragPayload::read(watch.payload, &carried, &offset));
    EXPECT_EQ(carried.Name, "Gate");
    EXPECT_EQ(carried.SubID, 1);
    // The offset is where the move arrived in the icon, not where the button went down: with a
    // start distance of 10 it is (24, 10).
    EXPECT_EQ(offset, QPoint(10 + QApplication::startDragDistance() + 4, 10));
    EXPECT_TRUE(debug.messages().contains("mimeData write:Name \"Gate\" type: 3"));
}

TEST_P(EmapIconTest, AShortMoveDoesNotDrag) {
    EmapDragWatch watch;
    icon->installEventFilter(&watch);
    dragBy(QPoint(QApplication::startDragDistance() - 1, 0));
    EXPECT_EQ(watch.hides, 0);
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, EmapIconTest,
                         ::testing::Values(UiEmapIcon::kNoPicture, UiEmapIcon::kFlashDot, UiEmapIcon::kItemPicture),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

TEST(EmapIcon, DisplayModesSizeAndPaintTheIcon) {
    QWidget map;
    UiEmapIcon icon(&map, nullptr);
    EXPECT_EQ(icon.displayMode, UiEmapIcon::kNoPicture);
    EXPECT_TRUE(icon.isCheckable());
    EXPECT_TRUE(icon.itemData.ServerUID.isNull());
    EmapItemData relay = iconCamera();
    relay.Type = EmapItemData::kIpCameraRelay;
    icon.setItemData(&relay);
    EXPECT_EQ(icon.displayMode, UiEmapIcon::kItemPicture);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(icon.styleSheet().contains("./images/emap/relay-red.png"));
    EXPECT_EQ(icon.itemData.X, 120);

    icon.setDisplayMode(UiEmapIcon::kFlashDot);
    EXPECT_EQ(icon.size(), QSize(22, 22));
    EXPECT_TRUE(icon.styleSheet().contains("flash-red.png"));
    // A null item changes nothing: the relay's data, the flash dot and its size all stay.
    icon.setItemData(nullptr);
    EXPECT_EQ(icon.displayMode, UiEmapIcon::kFlashDot);
    EXPECT_EQ(icon.itemData.Type, EmapItemData::kIpCameraRelay);
    EXPECT_EQ(icon.size(), QSize(22, 22));
}

TEST(EmapIcon, PicturesOfEveryKindAndLookExist) {
    // The paths are relative, so the test needs a working directory that holds images/emap.
    for (const char* name : {"emap", "remap", "dvr", "cameral", "ipcameral", "sensor", "relay"}) {
        for (const char* look : {"up", "red"}) {
            EXPECT_FALSE(QPixmap(QStringLiteral("./images/emap/%1-%2.png").arg(name, look)).isNull()) << name << look;
        }
    }
    EXPECT_FALSE(QPixmap(QStringLiteral("./images/emap/flash-grey.png")).isNull());
    EXPECT_FALSE(QPixmap(QStringLiteral("./images/emap/flash-red.png")).isNull());
}

TEST(EmapIcon, AReceiverGetsBothClicks) {
    QWidget map;
    map.show();
    EmapIconReceiver receiver;
    auto* icon = new UiEmapIcon(&map, &receiver);
    const EmapItemData item = iconCamera();
    icon->setItemData(&item);
    icon->show();
    QTest::mouseDClick(icon, Qt::LeftButton);
    QTest::mouseClick(icon, Qt::RightButton, Qt::NoModifier, QPoint(3, 4));
    EXPECT_EQ(receiver.doubleClicked, "Gate");
    EXPECT_EQ(receiver.rightClicked, "Gate");
    EXPECT_EQ(receiver.at, icon->mapToGlobal(QPoint(3, 4)));
}

} // namespace

#include "EmapIconTest.moc"
