#pragma once

#include <QThread>

#include <atomic>

class UiStartPanel;

// Reads the start-up messages on its own thread and hands them to the panel, queued.
class UiStartupClientThread : public QThread {
    Q_OBJECT
public:
    explicit UiStartupClientThread(UiStartPanel* panel);
    ~UiStartupClientThread() override;

    // Ends the reading loop even while it waits for a message, and joins the thread.
    void stop();

protected:
    void run() override;

private:
    std::atomic<bool> running_{true};
    UiStartPanel* panel_;
};
