#pragma once

#include "widgets/UiBaseWidget.h"

#include <QRect>
#include <QString>

// A panel that docks in the main window and can float out into a top-level copy of itself on a chosen
// screen, and dock back. A copy may float out again, which makes a chain; show, hide and the floating
// content follow the chain to its end, the panel the user sees. GUI thread only.
class UiSplitterToolWidget : public UiBaseWidget {
    Q_OBJECT
public:
    // reserved: kept for the callers' sake, read by nothing. textLabel: the title drawn outlined.
    UiSplitterToolWidget(QWidget* parent, const QString& title, int buttonFlags, int reserved, bool textLabel = false);

    QWidget* setContentWidget(QWidget* widget) override;

    bool isFloating() const { return floating_; }
    UiSplitterToolWidget* getFloatWindow() const { return floatWindow_; }
    UiSplitterToolWidget* getDockedPanel() const { return dockedPanel_; }
    int getScreenIndex() const { return screenIndex_; }
    void setScreenIndex(int index);
    void setFloatName(const QString& name) { floatName_ = name; }
    void setDockWindowFlags(Qt::WindowFlags flags);
    // mode 0 resizable and movable, 1 movable only, 2 fixed.
    void setFloatGeometry(int left, int top, int right, int bottom, int mode);
    QWidget* getFloatContentWidget() const;
    void switchFloatState(int value);
    void setToolBar(QWidget* toolBar) { toolBar_ = toolBar; }
    QWidget* getToolBar() const { return toolBar_; }

signals:
    void EnablefloatWindow(int value);
    void floatWindowSwitchEnd(UiSplitterToolWidget* panel, int value);
    void titleButtonClick();
    void setEventLogIndex(int index);
    void setPosLogIndex(int index);
    void setAlarmLogIndex(int index);
    void setEventSearchIndex(int index);

public slots:
    void show();
    void hide();
    void floattingWindow() override;
    bool close() override;
    void changeFloatState(int value);

private:
    const UiSplitterToolWidget* chainEnd() const;
    UiSplitterToolWidget* chainEnd();
    int floatButtonFlags() const;
    void floatOut();
    void dockBack();

    bool floatResizable_ = true;
    bool floatMovable_ = true;
    bool floating_;
    int screenIndex_ = 0;
    QString floatName_;
    QRect floatRect_;
    UiSplitterToolWidget* floatWindow_ = nullptr;
    UiSplitterToolWidget* dockedPanel_ = nullptr;
    QWidget* toolBar_ = nullptr;
    int reserved_;
};
