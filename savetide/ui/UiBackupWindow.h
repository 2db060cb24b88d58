#pragma once

#include <QFrame>
#include <QPoint>

#include <memory>

class IfSavetideControl;
class UiMiniWindow;
class UiSavetide;

namespace Ui {
class UiBackupWindow;
}

// The program's frameless main window: its title bar, the mini window that stands in for it while it is
// minimised and the controller on its own thread. A visible start closes the program with Close; a hidden
// start waits for the local channel's show request and its Close only hides it. GUI thread only.
class UiBackupWindow : public QFrame {
    Q_OBJECT
public:
    explicit UiBackupWindow(bool visible, QWidget* parent = nullptr);
    ~UiBackupWindow() override;

    UiMiniWindow* miniWindow() const { return miniWindow_; }
    IfSavetideControl* controller() const { return controller_; }
    UiSavetide* mainForm() const { return mainForm_; }
    int currentScreen() const { return currentScreen_; }

public slots:
    void on_btnMinimize_clicked();
    void on_btnHide_clicked();
    void on_btnClose_clicked();
    void onShowWindow(int screen);
    void onShowWindow();
    void onConnectUpdateBackupInfo(bool connect);

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyLanguage();
    void connectController();
    void connectMainForm();
    void startVisible();
    void startHidden();
    void beginResize(QPoint position);
    void resizeTo(QPoint globalPosition);
    void showZoneCursor(QPoint position);
    bool isOverTitle(QPoint position) const;

    std::unique_ptr<Ui::UiBackupWindow> ui_;
    UiMiniWindow* miniWindow_;
    IfSavetideControl* controller_;
    UiSavetide* mainForm_;
    int currentScreen_ = -1;
    // the move and resize state of a press
    bool moving_ = false;
    bool resizingX_ = false;
    bool resizingY_ = false;
    bool resizeLeft_ = false;
    bool resizeTop_ = false;
    QPoint pressPosition_;
    QPoint bottomRight_;
};
