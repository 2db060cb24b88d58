#pragma once

#include <QFrame>

#include <memory>

class UiCommonToolBar;
class UiPageHeader;

namespace Ui {
class UiNewPageTab;
}

// The frame of the main window's view pages: the common tool bar, which carries the page header, above
// the current view page. The frame owns the bar and the header; the pages are set from outside and stay
// the caller's. GUI thread only.
class UiNewPageTab : public QFrame {
    Q_OBJECT
public:
    UiNewPageTab(int pageKind, int mode, QWidget* parent);
    ~UiNewPageTab() override;

    // Puts the page under the tool bar and returns the page shown there before, or none; the previous page
    // stays in the frame below the new one until the caller removes or hides it.
    QWidget* setViewPage(QWidget* page);

    UiCommonToolBar* getCommonToolBar() const { return toolBar_; }
    UiPageHeader* getPageHeader() const { return pageHeader_; }

private:
    std::unique_ptr<Ui::UiNewPageTab> form_;
    UiCommonToolBar* toolBar_ = nullptr;
    UiPageHeader* pageHeader_ = nullptr;
};
