// The page header with one trailing add tab and at most four pages, driven as the main window drives it:
// a page is added and then shown.
#include "setup/UiPageTabBar.h"
#include "widgets/UiPageHeader.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Plays both the operator and the owning window against a page header, and checks its tabs, close
// buttons, names and signals. The three spies listen from construction on, so they also record the
// setup; tests clear them before the step that matters. Pages count from 0 and the add tab follows
// the last one, so its index moves with each page added or removed. An extra page takes a tab
// index like the others but is left out of pageCount() and closes without a request signal.
class PageHeader : public ::testing::Test {
protected:
    PageHeader()
        : addNewPage_(&header_, &UiPageHeader::addNewPage),
          closeRequested_(&header_, &UiPageHeader::pageCloseRequested),
          changed_(&header_, &UiPageHeader::pageChanged) {}

    // Adding alone does not show the page; the second call does. The last argument is true only
    // for extra pages. The result is the new page's index, just before the add tab.
    int addShownPage(const QString& name) {
        const int index = header_.addPage(nullptr, name, true, true, false);
        header_.setCurrentIndex(index);
        return index;
    }
    // Null for a tab without a button on its right side, such as the add tab.
    QWidget* closeButton(int index) const { return header_.tabBar()->tabButton(index, QTabBar::RightSide); }
    QLineEdit* nameField(int index) const {
        return qobject_cast<QLineEdit*>(header_.tabBar()->tabButton(index, QTabBar::LeftSide));
    }
    // The assertion leaves only this helper, not the calling test. click() does nothing on a
    // disabled button, so the page must be closable.
    void clickClose(int index) const {
        auto* button = qobject_cast<QAbstractButton*>(closeButton(index));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // Worked out on each call because the add tab moves; with three pages it is at index 3. Not
    // valid after clearPages(), when the count is 0.
    int addTab() const { return header_.count() - 1; }
    bool addTabEnabled() const { return header_.isTabEnabled(addTab()); }
    // Takes only the first argument of each signal, which for both spies used here is a page index
    // or -1.
    static QList<int> values(const QSignalSpy& spy) {
        QList<int> result;
        for (const QList<QVariant>& arguments : spy) {
            result.append(arguments.at(0).toInt());
        }
        return result;
    }
    void clearSpies() {
        addNewPage_.clear();
        closeRequested_.clear();
        changed_.clear();
    }

    // Must stay declared before the spies: members are built in this order, and each spy connects
    // to the header when it is built.
    UiPageHeader header_{1, 4, nullptr};
    QSignalSpy addNewPage_;
    QSignalSpy closeRequested_;
    QSignalSpy changed_;
};

TEST_F(PageHeader, StartsWithTheAddTabAlone) {
    ASSERT_EQ(header_.count(), 1);
    EXPECT_EQ(header_.widget(0)->objectName(), QStringLiteral("AddTab"));
    EXPECT_EQ(closeButton(0), nullptr) << "the add tab cannot be closed";
    EXPECT_EQ(header_.pageCount(), 0);
    EXPECT_EQ(header_.pageName(0), QString());
    EXPECT_EQ(header_.tabPosition(), QTabWidget::South);
    EXPECT_NE(qobject_cast<UiPageTabBar*>(header_.tabBar()), nullptr);
}

TEST_F(PageHeader, FollowsTheOperatorThroughOnePageLife) {
    EXPECT_EQ(addShownPage(QStringLiteral("Page 1")), 0);
    ASSERT_NE(closeButton(0), nullptr);
    EXPECT_FALSE(closeButton(0)->isEnabled()) << "the only editable page cannot be closed";
    EXPECT_EQ(header_.pageName(0), QStringLiteral("Page 1"));
    EXPECT_TRUE(nameField(0)->isEnabled());

    EXPECT_EQ(addShownPage(QStringLiteral("Page 2")), 1);
    // A second page makes the first one closable again, so the state of existing tabs is updated
    // on each addition.
    EXPECT_TRUE(closeButton(0)->isEnabled());
    EXPECT_FALSE(nameField(0)->isEnabled()) << "only the current page's name can be edited";
    EXPECT_TRUE(nameField(1)->isEnabled());
    EXPECT_EQ(addShownPage(QStringLiteral("Page 3")), 2);
    EXPECT_TRUE(addTabEnabled());
    EXPECT_EQ(addShownPage(QStringLiteral("Page 4")), 3);
    EXPECT_FALSE(addTabEnabled()) << "four pages are the most";
    EXPECT_EQ(header_.pageCount(), 4);
    EXPECT_TRUE(addNewPage_.isEmpty());
    EXPECT_TRUE(changed_.isEmpty()) << "showing the page just added is no change of page";

    // Page 4 at index 3 is current. Going to 1 leaves 3, and going on to 2 leaves 1, which gives 3
    // and then 1.
    header_.setCurrentIndex(1);
    header_.setCurrentIndex(2);
    EXPECT_EQ(values(changed_), QList<int>({3, 1})) << "each switch names the page that was left";
    clearSpies();

    clickClose(2);
    EXPECT_EQ(values(closeRequested_), QList<int>({2}));
    // The page that was left no longer exists, so the change is reported with -1 and not with an
    // index that now belongs to another page.
    EXPECT_EQ(values(changed_), QList<int>({-1}));
    EXPECT_EQ(header_.pageCount(), 3);
    EXPECT_TRUE(addTabEnabled());
    // Three pages and the add tab.
    EXPECT_EQ(header_.count(), 4);
    clearSpies();

    // Choosing the add tab asks for a new page and is not reported as a change of page. With three
    // pages left its index is 3, the same number as the second argument.
    header_.setCurrentIndex(addTab());
    ASSERT_EQ(addNewPage_.count(), 1);
    EXPECT_EQ(addNewPage_.at(0).at(0).toInt(), 1);
    EXPECT_EQ(addNewPage_.at(0).at(1).toInt(), 3);
    EXPECT_TRUE(changed_.isEmpty());
}

TEST_F(PageHeader, ClosingAPageThatIsNotShownSendsNoChange) {
    addShownPage(QStringLiteral("Page 1"));
    addShownPage(QStringLiteral("Page 2"));
    clearSpies();
    clickClose(0);
    EXPECT_EQ(values(closeRequested_), QList<int>({0}));
    EXPECT_TRUE(changed_.isEmpty());
    // Page 2 has moved down from index 1 to 0 and, as the only page left, can no longer be closed.
    EXPECT_EQ(header_.pageName(0), QStringLiteral("Page 2"));
    EXPECT_FALSE(closeButton(0)->isEnabled());
}

TEST_F(PageHeader, ExtraPageClosesUnreportedOnce) {
    addShownPage(QStringLiteral("Page 1"));
    // The extra page takes index 0 and pushes Page 1 to index 1, while pageCount() stays at 1.
    EXPECT_EQ(header_.insertPage(0, nullptr, QStringLiteral("Extra"), true, false, true), 0);
    EXPECT_TRUE(nameField(0)->isReadOnly());
    EXPECT_EQ(header_.pageCount(), 1);
    clearSpies();
    clickClose(0);
    EXPECT_TRUE(closeRequested_.isEmpty());
    // The click has already removed the extra page, so there is none left to remove and the result
    // is -1.
    EXPECT_EQ(header_.removeExtraPage(), -1);
    EXPECT_EQ(header_.pageCount(), 1);
    EXPECT_EQ(header_.pageName(0), QStringLiteral("Page 1"));
}

TEST_F(PageHeader, ExtraPageIndexFollowsInsertAndRemoval) {
    addShownPage(QStringLiteral("Page 1"));
    EXPECT_EQ(header_.getExtraPageIndex(), -1);
    header_.insertPage(0, nullptr, QStringLiteral("Extra"), true, false, true);
    EXPECT_EQ(header_.getExtraPageIndex(), 0);
    header_.removeExtraPage();
    EXPECT_EQ(header_.getExtraPageIndex(), -1);
}

// The owner's own tab switch reports no page to keep; afterwards the operator's switches report the page left.
TEST_F(PageHeader, OwnerSwitchInUnknownModeReportsNoPageLeft) {
    addShownPage(QStringLiteral("Page 1"));
    addShownPage(QStringLiteral("Page 2"));
    clearSpies();
    // The mode stays in force until it is set again, so the owner puts it back right after its own
    // switch. The first switch leaves page 1 but reports -1; the second reports 0.
    header_.setNotifyMode(UiPageHeader::SignalLeftUnknown);
    header_.setCurrentIndex(0);
    header_.setNotifyMode(UiPageHeader::SignalLeftPage);
    header_.setCurrentIndex(1);
    EXPECT_EQ(values(changed_), QList<int>({-1, 0}));
}

TEST_F(PageHeader, RemovingTheExtraPageGivesItsIndexSilently) {
    addShownPage(QStringLiteral("Page 1"));
    header_.insertPage(1, nullptr, QStringLiteral("Extra"), true, false, true);
    clearSpies();
    // The result is the index the page had before its removal, 1 here. Page 1 and the add tab
    // remain.
    EXPECT_EQ(header_.removeExtraPage(), 1);
    EXPECT_EQ(header_.count(), 2);
    EXPECT_TRUE(closeRequested_.isEmpty());
    EXPECT_TRUE(changed_.isEmpty());
    EXPECT_EQ(header_.removeExtraPage(), -1);
}

TEST_F(PageHeader, InsertionIndexOutsideThePagesStaysBeforeTheAddTab) {
    addShownPage(QStringLiteral("Page 1"));
    // With one page, 99 is brought down to 1, the place of the add tab, which moves on. In the
    // same way -5 becomes 0 and shifts Late to index 2.
    EXPECT_EQ(header_.insertPage(99, nullptr, QStringLiteral("Late"), true, true, false), 1);
    EXPECT_EQ(header_.insertPage(-5, nullptr, QStringLiteral("Early"), true, true, false), 0);
    EXPECT_EQ(header_.widget(addTab())->objectName(), QStringLiteral("AddTab"));
    EXPECT_EQ(header_.pageName(0), QStringLiteral("Early"));
    EXPECT_EQ(header_.pageName(2), QStringLiteral("Late"));
    EXPECT_TRUE(addNewPage_.isEmpty()) << "inserting never chooses the add tab";
}

TEST_F(PageHeader, WheelOverTheTabBarLeavesTheCurrentTab) {
    addShownPage(QStringLiteral("Page 1"));
    addShownPage(QStringLiteral("Page 2"));
    header_.resize(400, 41);
    header_.show();
    QTabBar* bar = header_.tabBar();
    const QPointF inside = bar->tabRect(0).center();
    // Page 2 at index 1 is current, with a tab on either side, so a wheel step in either direction
    // would have somewhere to go if the bar followed it.
    for (const int delta : {120, -120}) {
        QWheelEvent wheel(inside, bar->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &wheel);
        EXPECT_EQ(header_.currentIndex(), 1);
    }
}

TEST_F(PageHeader, NamesCanBeChangedOnPagesOnly) {
    addShownPage(QStringLiteral("Page 1"));
    header_.setPageName(0, QStringLiteral("Lobby"));
    // The add tab has no page name: setting one has no effect and reading it gives an empty
    // string.
    header_.setPageName(addTab(), QStringLiteral("ignored"));
    EXPECT_EQ(header_.pageName(0), QStringLiteral("Lobby"));
    EXPECT_EQ(header_.pageName(addTab()), QString());
}

TEST_F(PageHeader, ResizeSharesTheWidthAndReportsIt) {
    QSignalSpy resized(&header_, &UiPageHeader::pageResized);
    addShownPage(QStringLiteral("Page 1"));
    header_.show();
    auto* bar = qobject_cast<UiPageTabBar*>(header_.tabBar());
    header_.resize(600, 41);
    QCoreApplication::processEvents();
    // Showing the header may resize it as well, so only a lower bound is checked here. After the
    // clear, the single resize to 120 must report exactly once.
    EXPECT_GE(resized.count(), 1);
    EXPECT_EQ(bar->getTabWidth(), 200) << "one page on a wide header takes the widest tab";
    resized.clear();
    header_.resize(120, 41);
    QCoreApplication::processEvents();
    EXPECT_EQ(resized.count(), 1);
    EXPECT_LT(bar->getTabWidth(), 100);
}

TEST_F(PageHeader, ClearedHeaderNoLongerReports) {
    addShownPage(QStringLiteral("Page 1"));
    addShownPage(QStringLiteral("Page 2"));
    clearSpies();
    // Removes the add tab too. While tabs go one by one the current index can change, even to the
    // add tab, and none of that may reach the owner as a change or a request for a new page.
    header_.clearPages();
    EXPECT_EQ(header_.count(), 0);
    EXPECT_TRUE(changed_.isEmpty());
    EXPECT_TRUE(addNewPage_.isEmpty());
}

} // namespace
