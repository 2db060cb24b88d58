#pragma once

#include <QtGlobal>

// The replayer's mouse: puts the cursor at a screen point and gives the top-level window there the mouse
// event a real button would give, on the GUI thread. Called from the replay thread; the events are queued
// in order, so a later wait for the GUI thread also waits for them.
class AutoTestInput {
public:
    void setScreenSize(qint32 width, qint32 height);

    void moveTo(int x, int y);
    void leftDown(int x, int y);
    void leftUp(int x, int y);
    void rightDown(int x, int y);
    void rightUp(int x, int y);
    void middleDown(int x, int y);
    void middleUp(int x, int y);
    void move(int x, int y);

private:
    enum HeldButton : int { leftHeld = 1, rightHeld = 2, middleHeld = 4 };

    void buttonDown(HeldButton button, int x, int y);
    void buttonUp(HeldButton button, int x, int y);
    void send(int type, HeldButton button, int x, int y);

    qint32 screenWidth_ = 1;
    qint32 screenHeight_ = 1;
    int heldButtons_ = 0;
};
