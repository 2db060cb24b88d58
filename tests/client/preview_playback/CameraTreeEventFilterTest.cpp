// The camera tree's event filter on the viewport of a real tree view: double clicks become a signal and never
// reach the view, and the context menu is held back after a drag or a press without release.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "QtMessageCapture.h"
#include "preview_playback/UiPreviewCameraTreeEventFilter.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace {

// Counts the events of one type that get past the filters installed after it.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}
    // Returning false passes every event on, so counting never changes what the view gets. How
    // much `seen` tells depends on where the counter stands in the filter order.
    bool eventFilter(QObject*, QEvent* event) override {
        seen += event->type() == type_ ? 1 : 0;
        return false;
    }
    int seen = 0;

private:
    QEvent::Type type_;
};

// Shows a real tree with one connected recorder and one visible camera, and puts the filter under
// test on its viewport, where mouse and context menu events arrive. Two signal spies and a counter
// then tell whether an event became a signal, reached the view or was held back.
class CameraTreeEventFilter : public ::testing::Test {
protected:
    void SetUp() override {
        PreviewServerItemInfo server;
        server.connected = 1;
        server.name = "NVR-A";
        server.deviceUuid = QUuid::createUuid();
        PreviewCameraItemInfo camera;
        camera.cameraType = 1;
        camera.name = "Lobby";
        camera.ipVisible = 1;
        camera.ipEnable = 1;
        model.addServerItem(server, {camera});
        view.setModel(&model);
        // With this policy the view answers a context menu event by emitting
        // customContextMenuRequested, so the `menus` spy counts the menus that would open. A
        // swallowed event leaves the count unchanged.
        view.setContextMenuPolicy(Qt::CustomContextMenu);
        view.resize(300, 300);
        // The camera row needs a place on screen, as visualRect gives an empty rectangle for a row
        // under a collapsed parent. The double click tests also rely on the rows starting out
        // expanded.
        view.expandAll();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Qt calls the filter installed last first. The counter therefore has to go in before the
        // filter under test, so that it sees just the double clicks that filter lets through.
        view.viewport()->installEventFilter(&doubleClicks);
        view.viewport()->installEventFilter(&filter);
    }

    QPoint centreOf(const QModelIndex& index) { return view.visualRect(index).center(); }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
        // The held buttons are passed separately from the changed one, so a test can state exactly
        // which buttons are down at that moment. sendEvent is synchronous: the filters have run
        // when this returns.
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    }

    void contextMenu(QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view.viewport(), &event);
    }

    // Members are destroyed in reverse order, so the view goes before the model it shows. The
    // spies come after the filter and the view because they take their addresses on construction.
    UiPreviewCameraTreeModel model{{"Title", "Description"}};
    QTreeView view;
    EventCounter doubleClicks{QEvent::MouseButtonDblClick};
    UiPreviewCameraTreeEventFilter filter;
    QSignalSpy emitted{&filter, &UiPreviewCameraTreeEventFilter::doubleClickEvent};
    QSignalSpy menus{&view, &QWidget::customContextMenuRequested};
    testsupport::QtMessageCapture debug;
};

TEST_F(CameraTreeEventFilter, ALeftDoubleClickNamesTheRowUnderThePointer) {
    const QModelIndex lobby = model.index(0, 0, model.index(0, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centreOf(lobby));

    ASSERT_EQ(emitted.count(), 1);
    EXPECT_EQ(emitted.at(0).at(0).value<QModelIndex>(), lobby);
    EXPECT_EQ(doubleClicks.seen, 0);
    // A tree view toggles a row with children on a double click. The row still being expanded
    // shows that the click did not get through.
    EXPECT_TRUE(view.isExpanded(lobby));
}

TEST_F(CameraTreeEventFilter, ADoubleClickBelowTheLastRowNamesNoRow) {
    // Two rows and an audio row fill just the top of the 300 pixel window, so a point 5 pixels
    // above the bottom edge lies on no row. The signal is still sent, but with an invalid index
    // that receivers have to check.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(10, view.viewport()->height() - 5));

    ASSERT_EQ(emitted.count(), 1);
    EXPECT_FALSE(emitted.at(0).at(0).value<QModelIndex>().isValid());
}

TEST_F(CameraTreeEventFilter, ARightDoubleClickIsSwallowedWithoutSignal) {
    QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, centreOf(model.index(0, 0)));

    EXPECT_EQ(emitted.count(), 0);
    EXPECT_EQ(doubleClicks.seen, 0);
    EXPECT_TRUE(view.isExpanded(model.index(0, 0)));
}

TEST_F(CameraTreeEventFilter, AfterADragTheContextMenuIsHeldBack) {
    const QPoint at = centreOf(model.index(0, 0));
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
    // A move changes no button, so the right one appears in the held set alone. The pointer ends
    // 15 pixels right of and below the press, and the menu request after the release is then
    // dropped with one message.
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, at + QPoint(15, 15));
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at + QPoint(15, 15));
    contextMenu(at + QPoint(15, 15));

    EXPECT_EQ(menus.count(), 0);
    EXPECT_EQ(debug.messages().count(" not show ContextMenu"), 1);
}

// The counterpart to the drag: the same press and release without a move in between, after which
// the request reaches the view.
TEST_F(CameraTreeEventFilter, APressAndReleaseInPlaceLetTheMenuOpen) {
    const QPoint at = centreOf(model.index(0, 0));
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at);
    contextMenu(at);

    EXPECT_EQ(menus.count(), 1);
    EXPECT_EQ(debug.messages().count(" not show ContextMenu"), 0);
}

TEST_F(CameraTreeEventFilter, ASecondPressWithoutReleaseIsSwallowedAndHoldsTheMenuUntilARelease) {
    const QPoint at = centreOf(model.index(0, 0));
    EventCounter presses(QEvent::MouseButtonPress);
    // The filter is taken out and installed again so that it stays last and is still asked first.
    // Installing `presses` on top of it would count presses before the filter could swallow them.
    view.viewport()->removeEventFilter(&filter);
    view.viewport()->installEventFilter(&presses);
    view.viewport()->installEventFilter(&filter);

    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
    // The right button is still down when the left one is pressed. The first press passes and is
    // counted, the second is swallowed with a message, so `presses.seen` stays at 1.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton | Qt::RightButton, at);
    EXPECT_EQ(presses.seen, 1);
    EXPECT_EQ(debug.messages().count("mouseButton not release"), 1);

    contextMenu(at);
    EXPECT_EQ(menus.count(), 0);

    // A release clears the held state, so the same request that was refused before now opens the
    // menu. The total of 1 covers both requests.
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
    contextMenu(at);
    EXPECT_EQ(menus.count(), 1);
}

} // namespace
