#pragma once

#include "widgets/UiWheelEventEater.h"

#include <QTabWidget>

class QLineEdit;
class UiPageTabBar;

// The row of view-page tabs under the live-view and playback pages: one tab per page with an editable
// name and a close button, and trailing tabs after the pages (the add tab) that add a page when chosen.
// The tabs hold placeholders; the main window shows the pages themselves and follows the operator through
// the four signals. The header keeps its own idea of the current page, which insertPage moves to the new
// tab without switching the shown tab. At most maxPages editable pages: the add tab is disabled while
// that many exist, and the last editable page cannot be closed. One extra, read-only page may be put in
// front; closing it is not reported. GUI thread only.
class UiPageHeader : public QTabWidget {
    Q_OBJECT
public:
    // How onCurrentChanged reacts to a change of the shown tab.
    enum NotifyMode { Ignore = 0, Follow = 1, SignalLeftUnknown = 2, SignalLeftPage = 3 };

    UiPageHeader(int trailingTabs, int maxPages, QWidget* parent);

    // Returns the new tab's index; an index past the pages puts the tab just before the trailing tabs.
    int insertPage(int index, QWidget* widget, const QString& name, bool closable, bool editable, bool extra);
    int addPage(QWidget* widget, const QString& name, bool closable, bool editable, bool extra);
    // The extra page's former index, or -1 when there is none.
    int removeExtraPage();
    QString pageName(int index) const;
    void setPageName(int index, const QString& text);
    int pageCount() const { return editablePages_; }
    // -1 when there is no extra page.
    int getExtraPageIndex() const { return extraPageIndex_; }
    // The owner switches tabs itself with SignalLeftUnknown, so that the page left is not reported as one to
    // keep; SignalLeftPage is the normal mode.
    void setNotifyMode(NotifyMode mode) { notifyMode_ = mode; }
    // Removes every tab and leaves the header deaf to the tab bar from then on.
    void clearPages();

signals:
    void addNewPage(int currentPage, int pageCount);
    void pageCloseRequested(int index);
    void pageChanged(int leftPage);
    void pageResized();

public slots:
    void onTabCloseRequested(int index, bool sendChanged);
    void onTabCloseRequested(int index);
    void onCurrentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupForm();
    QWidget* makePlaceholder() const;
    QLineEdit* makeNameField(const QString& name);
    QLineEdit* nameField(int index) const;
    void quietNameField(int index) const;
    void updateCloseButtons();
    void updateAddTab();

    QWidget* addTabWidget_ = nullptr;
    UiWheelEventEater wheelEater_;
    UiPageTabBar* pageTabBar_;
    int notifyMode_ = SignalLeftPage;
    int extraPageIndex_ = -1;
    int trailingTabs_;
    int maxPages_;
    int currentPage_ = 0;
    int editablePages_ = 0;
};
