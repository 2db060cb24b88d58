#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The panel's channel under a name of its own for one test, so that tests run side by side never meet;
// removed again at the end.
class StartPanelChannel {
public:
    StartPanelChannel();
    ~StartPanelChannel();
    StartPanelChannel(const StartPanelChannel&) = delete;
    StartPanelChannel& operator=(const StartPanelChannel&) = delete;

    // The environment of programs that use this channel.
    QProcessEnvironment environment() const;
    // Runs the writer beside the test program with these arguments; true when it exits with 0.
    bool write(const QStringList& arguments) const;

private:
    QString scope_;
    QByteArray previousScope_;
};
