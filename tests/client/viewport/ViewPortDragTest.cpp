// Port drags from the video area, the port menu, the indicator buttons and the port's own mouse signals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <string>

#include "CapturedProgram.h"
#include "ScratchFolder.h"
#include "ViewPortFixture.h"
#include "preview_playback/UiViewOutputWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

namespace {

using viewporttest::ViewPortFixture;

const QPoint kPress(60, 60);

// Sends a mouse event to the widget; true when some widget took it.
bool sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    // The event is delivered before sendEvent returns, so signals sent in answer to it are already
    // written down when the test goes on.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// The data of every drag started while it watches; each drag is cancelled at once.
class DragWatch {
public:
    // QDrag::exec can keep the test inside its own event loop, so code after the mouse move would
    // run too late to end the drag. The timer still fires in that loop, and look() records and
    // cancels the drag from there.
    explicit DragWatch(QWidget* source) : source_(source) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(1);
    }

    // Looks once more: a drag the platform ended at once is still there until the event loop deletes it.
    QList<QByteArray> drags() {
        look();
        return data_;
    }

private:
    void look() {
        for (QDrag* drag : source_->findChildren<QDrag*>()) {
            // The timer ticks each millisecond and a cancelled drag lives on for a while, so
            // without this list one drag would be counted several times. The pointers are only
            // compared, not owned.
            if (seen_.contains(drag)) {
                continue;
            }
            seen_ << drag;
            // The data is copied out before the cancel, after which the drag and its mime data may
            // be deleted.
            data_ << drag->mimeData()->data(QStringLiteral("application/vnd.text.list"));
            QDrag::cancel();
        }
    }

    QWidget* source_;
    QTimer poll_;
    QList<QDrag*> seen_;
    QList<QByteArray> data_;
};

class ViewPortDrags : public ::testing::Test, protected ViewPortFixture {
protected:
    void SetUp() override {
        // The distance is a setting of the whole application and differs between desktops; the
        // moves in these tests are worked out for 10.
        QApplication::setStartDragDistance(10);
        video = port.getOutputWidget();
    }

    void press() { sendMouse(video, QEvent::MouseButtonPress, kPress, Qt::LeftButton, Qt::LeftButton); }

    // The offset counts from the press point, not from the previous move. A move has no button of
    // its own, so the held left button appears only in the button state.
    bool moveBy(int dx, int dy) {
        return sendMouse(video, QEvent::MouseMove, kPress + QPoint(dx, dy), Qt::NoButton, Qt::LeftButton);
    }

    // What the decoding script reads from the drag data: the word and the port, one a line.
    std::string decoded(const QByteArray& data) {
        // The size is passed along because the stream's UTF-16 text contains zero bytes, at which
        // a plain C string would end.
        const std::string file = scratch.write("drag.bin", std::string(data.constData(), data.size()));
        const auto output = testsupport::CapturedProgram::run({"python3", PORT_DRAG_SCRIPT, file});
        return output ? std::string(output->begin(), output->end()) : std::string("does not decode");
    }

    UiViewOutputWidget* video = nullptr;
    testsupport::ScratchFolder scratch;
};

TEST_F(ViewPortDrags, AMoveBeyondTheStartDragDistanceDragsThePort) {
    DragWatch watch(video);
    press();

    // The distance is the sum of both offsets: 6 + 4 = 10 does not start a drag, 7 + 4 = 11 does.
    // In a straight line both moves are shorter than 10, about 7.2 and 8.1, so measuring that way
    // would fail here.
    moveBy(6, 4);
    EXPECT_TRUE(watch.drags().isEmpty()) << "a move of exactly the distance";
    moveBy(-7, 4);

    const QList<QByteArray> drags = watch.drags();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(decoded(drags[0]), "ViewChannel\n4\n");
    EXPECT_EQ(sent, QStringList({"portPress"}));
}

TEST_F(ViewPortDrags, WithDragDisabledNoDragStartsAndTheMoveIsSwallowedOnce) {
    DragWatch watch(video);
    port.setDropEnabled(false);
    EXPECT_FALSE(port.acceptDrops());
    press();

    // Both moves, 11 and 12 pixels, are beyond the distance. The first is accepted and uses up the
    // press; the second finds no press to act on and is left unaccepted.
    EXPECT_TRUE(moveBy(11, 0));
    EXPECT_FALSE(moveBy(12, 0));

    EXPECT_TRUE(watch.drags().isEmpty());
}

TEST_F(ViewPortDrags, OnlyALeftPressStartsADragAndDisablingForgetsIt) {
    DragWatch watch(video);
    sendMouse(video, QEvent::MouseButtonPress, kPress, Qt::RightButton, Qt::RightButton);
    moveBy(20, 0);
    press();
    // Dragging is switched on again before the move, so what stops the drag is the forgotten press
    // and not the disabled state.
    video->setDragEnabled(false);
    video->setDragEnabled(true);
    moveBy(20, 0);
    press();
    sendMouse(video, QEvent::MouseButtonRelease, kPress, Qt::LeftButton, Qt::NoButton);
    moveBy(20, 0);

    EXPECT_TRUE(watch.drags().isEmpty());
}

TEST_F(ViewPortDrags, TheMenuOpensOverTheVideoAreaOnly) {
    UiTitleWidget* titleBar = port.getTitleWidget();
    QContextMenuEvent onTitle(QContextMenuEvent::Mouse, QPoint(100, 10),
                              titleBar->mapToGlobal(QPoint(100, 10)));
    QApplication::sendEvent(titleBar, &onTitle);
    EXPECT_TRUE(sent.isEmpty());

    const QPoint global = video->mapToGlobal(QPoint(30, 40));
    QContextMenuEvent onVideo(QContextMenuEvent::Mouse, QPoint(30, 40), global);
    QApplication::sendEvent(video, &onVideo);
    EXPECT_EQ(sent, QStringList({QStringLiteral("showMenu %1 %2").arg(global.x()).arg(global.y())}));
}

TEST_F(ViewPortDrags, TheIndicatorsSendTheirStatesAndMotionOnlyShows) {
    port.getIndicatorButton(UiViewItemWidget::LivePlaybackButton)->click();
    port.setVoiceChecked(true);
    // The second call changes nothing and so sends nothing. The click then turns the checked
    // button off, which gives the 0 after the single 1.
    port.setVoiceChecked(true);
    port.getIndicatorButton(UiViewItemWidget::VoiceButton)->click();
    EXPECT_EQ(sent, QStringList({"sendLivePlayback 1", "sendAudio 1", "sendAudio 0"}));
    EXPECT_FALSE(port.isVoiceChecked());

    UiTitleBarButton* motion = port.getIndicatorButton(UiViewItemWidget::MotionButton);
    EXPECT_FALSE(motion->isEnabled());
    port.setMotion(true);
    EXPECT_TRUE(motion->isChecked());
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(port.getIndicatorButton(-1), nullptr);
}

TEST_F(ViewPortDrags, APortWithoutIndicatorsHasNoButtons) {
    // The third argument is true here and false for the fixture's port; with true the port has no
    // indicator buttons, and the setters below must cope with that.
    UiViewItemWidget bare(nullptr, QStringLiteral("CH 1"), true, 0);
    for (int k : {0, 1, 2}) {
        EXPECT_EQ(bare.getIndicatorButton(k), nullptr);
    }
    bare.setVoiceChecked(true);
    bare.setMotion(true);
    EXPECT_FALSE(bare.isVoiceChecked());
}

TEST_F(ViewPortDrags, PressAndDoubleClickOnTheVideoAreaReachThePort) {
    press();
    sendMouse(video, QEvent::MouseButtonRelease, kPress, Qt::LeftButton, Qt::NoButton);
    sendMouse(video, QEvent::MouseButtonDblClick, kPress, Qt::LeftButton, Qt::LeftButton);

    // A double click is also a press, as Qt hands it on.
    EXPECT_EQ(sent, QStringList({"portPress", "portDoubleClick", "portPress"}));
}

} // namespace
