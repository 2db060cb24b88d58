#pragma once

class D3DRender;
class QFrame;
class QScrollArea;
class QString;
class QWidget;

// What the setup tree and the setup pages ask of the window that shows them: the setup area, which shows one
// page at a time under a title, and the renderer that draws into it. The main window lives above the setup
// library, so it offers these through this interface; the pages find it with ofMainWindow. GUI thread only.
class SetupAreaOwner {
public:
    virtual ~SetupAreaOwner() = default;

    // Shows the page in the setup area in place of the one shown so far; null hides the area.
    virtual void setSetupPageWidget(QWidget* page) = 0;
    virtual void setSetupTitle(const QString& text) = 0;
    // The widget of the setup area, in whose coordinates the renderer draws; null while the window closes.
    virtual QFrame* getSetupBaseFrame() const = 0;
    virtual QScrollArea* getScrollArea() const = 0;
    // Null when there is no renderer.
    virtual D3DRender* getD3DRender() = 0;

    // The registered main window's setup area; null without a main window or when it offers none.
    static SetupAreaOwner* ofMainWindow();
};
