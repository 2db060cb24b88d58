#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// The client messages that windows send to the root window of an X display (xev -root): a window manager's
// requests such as WM_CHANGE_STATE (minimise) and _NET_WM_STATE. Without a window manager nothing acts on
// them, so the request is what a test of a bare X server can see.
class RootWindowMessagesOnX {
public:
    explicit RootWindowMessagesOnX(const QProcessEnvironment& environment);
    ~RootWindowMessagesOnX();
    RootWindowMessagesOnX(const RootWindowMessagesOnX&) = delete;
    RootWindowMessagesOnX& operator=(const RootWindowMessagesOnX&) = delete;

    // True once xev watches the root window.
    bool isWatching();
    // How many messages of that type (e.g. "WM_CHANGE_STATE") the window has sent so far.
    int count(unsigned long window, const QString& type);

private:
    QProcessEnvironment environment_;
    QProcess xev_;
    QByteArray output_;
};
