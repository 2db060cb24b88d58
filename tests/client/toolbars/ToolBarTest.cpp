// The image tool bars: which buttons each bar holds on which monitor, the common bar's order and menus, and
// tool tips that follow the language through their fixed buffers.
#include "widgets/BaseToolButton.h"
#include "widgets/DropDownMenu.h"
#include "widgets/MenuIconStyle.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/ToolTipText.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"
#include "widgets/UiToolMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Builds tool bars, buttons and menus directly and reads back their order, sizes, tool tips and
// signals. Two tables of cases drive parameterized tests: one lists the buttons for each bar and
// monitor, the other sets text lengths against a buffer size. The translation tests load a
// catalogue in their fixture and either send a language change to bars that exist already or build
// the bars after installing it. The name and size pair declared here is what the monitor cases
// compare, as whole lists, so a wrong order fails as well.
struct ButtonPlace {
    QString name;
    QSize size;
    bool operator==(const ButtonPlace& other) const { return name == other.name && size == other.size; }
};

// GoogleTest prints the values of a failed comparison through this operator. It has to live in the
// namespace of ButtonPlace to be found.
std::ostream& operator<<(std::ostream& out, const ButtonPlace& place) {
    return out << place.name.toStdString() << " " << place.size.width() << "x" << place.size.height();
}

// The bar's buttons in the order the bar shows them, named by their UiToolButton.
std::vector<ButtonPlace> buttonsOf(const QToolBar& bar, const std::vector<UiToolButton*>& known) {
    std::vector<ButtonPlace> places;
    // The bar's actions form the outer loop, so the result follows the bar's order and the order
    // of the known buttons does not matter.
    for (QAction* action : bar.actions()) {
        QWidget* widget = bar.widgetForAction(action);
        for (UiToolButton* button : known) {
            // Null entries are passed over, because callers hand in every getter's result and a
            // bar may lack some buttons on its monitor. An action whose widget belongs to no known
            // button adds nothing.
            if (button != nullptr && button->getButton() == widget) {
                places.push_back({button->objectName(), widget->size()});
            }
        }
    }
    return places;
}

std::vector<ButtonPlace> previewButtons(int monitor) {
    // The bar lives only for this call; names and sizes are copied out, so the result does not
    // depend on it.
    PreviewToolBar bar(nullptr, monitor);
    return buttonsOf(
        bar, {bar.getPtzButton(), bar.getEmapButton(), bar.getEventLogButton(), bar.getPosLogButton()});
}

std::vector<ButtonPlace> playbackButtons(int monitor) {
    PlaybackToolBar bar(nullptr, monitor);
    return buttonsOf(bar, {bar.getEmapButton(), bar.getSearchButton(), bar.getPosLogButton()});
}

// One bar on one monitor. The builder is part of the case, so a single test body serves both kinds
// of bar.
struct BarCase {
    // Used only in the failure message.
    const char* bar;
    int monitor;
    std::function<std::vector<ButtonPlace>(int)> build;
    std::vector<ButtonPlace> expected;
};

class ToolBarButtons : public ::testing::TestWithParam<BarCase> {};

TEST_P(ToolBarButtons, HoldTheMonitorsButtonsInOrderAtTheirSizes) {
    const BarCase& barCase = GetParam();
    EXPECT_EQ(barCase.build(barCase.monitor), barCase.expected)
        << barCase.bar << " on monitor " << barCase.monitor;
}

// Monitor 0 gets the full set, while 1 and 3 keep a single button. The same button may differ in
// width between bars: emap is 56 wide in the preview bar and 58 in the playback bar.
INSTANTIATE_TEST_SUITE_P(
    BarsOnMonitors, ToolBarButtons,
    ::testing::Values(BarCase{"preview", 1, previewButtons, {{"ptz", {59, 38}}}},
                      BarCase{"preview", 3, previewButtons, {{"ptz", {59, 38}}}},
                      BarCase{
                          "preview",
                          0,
                          previewButtons,
                          {{"ptz", {59, 38}}, {"emap", {56, 38}}, {"log", {56, 38}}, {"poslog", {55, 38}}}},
                      BarCase{"playback", 1, playbackButtons, {{"search", {56, 38}}}},
                      BarCase{"playback",
                              0,
                              playbackButtons,
                              {{"emap", {58, 38}}, {"search", {56, 38}}, {"poslog", {55, 38}}}}));

// Monitor 1 has no buttons for these setters to act on. The calls must return normally and must
// not disable the one button that is there.
TEST(ToolBarEnabling, ButtonsMissingOnAnExtraMonitorAreLeftAlone) {
    PreviewToolBar preview(nullptr, 1);
    preview.setEmapEnabled(false);
    preview.setEventLogEnabled(false);
    preview.setPosLogEnabled(false);
    EXPECT_TRUE(preview.getPtzButton()->getButton()->isEnabled());
    PlaybackToolBar playback(nullptr, 1);
    playback.setEmapEnabled(false);
    playback.setPosLogEnabled(false);
    EXPECT_TRUE(playback.getSearchButton()->getButton()->isEnabled());
}

TEST(ToolBarEnabling, MainMonitorButtonsFollowTheirSetters) {
    PreviewToolBar preview(nullptr, 0);
    preview.setEventLogEnabled(false);
    EXPECT_FALSE(preview.getEventLogButton()->getButton()->isEnabled());
    // A neighbour is checked too, so a setter that disabled the whole bar would fail.
    EXPECT_TRUE(preview.getEmapButton()->getButton()->isEnabled());
    PlaybackToolBar playback(nullptr, 0);
    playback.setPosLogEnabled(false);
    EXPECT_FALSE(playback.getPosLogButton()->getButton()->isEnabled());
}

TEST(PlaybackSearchMenu, OffersEventVisualAndIntelligentSearchWithBigIcons) {
    PlaybackToolBar bar(nullptr, 1);
    UiToolMenu* menu = bar.getSearchMenu();
    ASSERT_EQ(bar.getSearchButton()->getButton()->menu(), menu);
    // Asserted rather than expected, since the lines below index the list and at() must stay in
    // range.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0), bar.getEventSearchAction());
    EXPECT_EQ(menu->actions().at(1), bar.getVisualSearchAction());
    EXPECT_EQ(menu->actions().at(2), bar.getIntelligentSearchAction());
    EXPECT_EQ(bar.getEventSearchAction()->toolTip(), QStringLiteral("Event Search"));
    EXPECT_EQ(bar.getVisualSearchAction()->toolTip(), QStringLiteral("Visual Search"));
    EXPECT_EQ(bar.getIntelligentSearchAction()->toolTip(), QStringLiteral("Intelligent Search"));
    // The menu is passed as the widget and no style option is given, so the style has to answer
    // from these alone.
    EXPECT_EQ(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 59);
}

TEST(CommonToolBar, PlacesItsButtonsInTheirOrder) {
    UiCommonToolBar bar(nullptr);
    // The enlarge button is itself the bar's widget; the others are wrappers whose getButton()
    // returns the widget.
    const std::vector<QWidget*> expected{bar.getEnlargeButton(),
                                         bar.getSplitButton()->getButton(),
                                         bar.getAutoScanButton()->getButton(),
                                         bar.getFullScreenButton()->getButton(),
                                         bar.getSnapshotButton()->getButton(),
                                         bar.getBookmarkButton()->getButton(),
                                         bar.getBackupButton()->getButton(),
                                         bar.getAlarmButton()->getButton()};
    std::vector<QWidget*> shown;
    for (QAction* action : bar.actions()) {
        shown.push_back(bar.widgetForAction(action));
    }
    // Every action's widget is in the list, unlike in buttonsOf(), so an extra entry in the bar
    // would also break the equality.
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(bar.getEnlargeButton()->size(), QSize(15, 39));
    EXPECT_EQ(bar.getSplitButton()->getButton()->size(), QSize(54, 39));
    EXPECT_EQ(bar.getAlarmButton()->getButton()->size(), QSize(61, 39));
    EXPECT_TRUE(bar.getFullScreenButton()->getButton()->isCheckable());
    EXPECT_TRUE(bar.getAutoScanButton()->getButton()->isCheckable());
    EXPECT_FALSE(bar.getSnapshotButton()->getButton()->isCheckable());
}

TEST(CommonToolBar, SplitMenuSendsTheDivisionModes) {
    UiCommonToolBar bar(nullptr);
    QSignalSpy modes(&bar, &UiCommonToolBar::sendSwitchViewMode);
    QSignalSpy factory(&bar, &UiCommonToolBar::sendFactoryMode);
    const QList<QAction*> actions = bar.getSplitMenu()->actions();
    ASSERT_EQ(actions.size(), 8);
    const QStringList texts{"1 Channel", "4 Channel",  "9 Channel",  "16 Channel",
                            "8 Channel", "13 Channel", "36 Channel", "Factory Reset"};
    // Triggers the entries from top to bottom, so the order of the recorded signals can be
    // compared with the order of the menu.
    for (qsizetype index = 0; index < actions.size(); ++index) {
        EXPECT_EQ(actions.at(index)->toolTip(), texts.at(index));
        actions.at(index)->trigger();
    }
    QList<int> sent;
    for (const QList<QVariant>& arguments : modes) {
        sent.append(arguments.at(0).toInt());
    }
    // The first six entries send their own index, 0 to 5, but "36 Channel" at index 6 sends 7.
    // "Factory Reset" is absent here because it goes out through its own signal, counted below.
    EXPECT_EQ(sent, QList<int>({0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(factory.count(), 1);
}

TEST(CommonToolBar, BackupMenuOpensManualAndScheduledBackup) {
    UiCommonToolBar bar(nullptr);
    QSignalSpy manual(&bar, &UiCommonToolBar::openManualBackup);
    QSignalSpy scheduled(&bar, &UiCommonToolBar::openSavetide);
    const QList<QAction*> actions = bar.getBackupMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->toolTip(), QStringLiteral("Manual Backup"));
    actions.at(0)->trigger();
    EXPECT_EQ(manual.count(), 1);
    // Both spies are read after each trigger, so entries wired to the wrong signal, or to both,
    // would show.
    EXPECT_EQ(scheduled.count(), 0);
    actions.at(1)->trigger();
    EXPECT_EQ(manual.count(), 1);
    EXPECT_EQ(scheduled.count(), 1);
}

TEST(CommonToolBar, VisibilitySettersHideTheirButtonsOnly) {
    UiCommonToolBar bar(nullptr);
    // A widget counts as visible only while its ancestors are shown, so without this every
    // isVisible() below would be false.
    bar.show();
    // Pairs each setter, as a member function pointer, with the widget it should affect, so one
    // loop can hide and show them in turn.
    const std::vector<std::pair<void (UiCommonToolBar::*)(bool), QWidget*>> setters{
        {&UiCommonToolBar::setEnlargeVisible, bar.getEnlargeButton()},
        {&UiCommonToolBar::setFullScreenVisible, bar.getFullScreenButton()->getButton()},
        {&UiCommonToolBar::setAutoScanVisible, bar.getAutoScanButton()->getButton()},
        {&UiCommonToolBar::setBookmarkVisible, bar.getBookmarkButton()->getButton()},
        {&UiCommonToolBar::setBackupVisible, bar.getBackupButton()->getButton()},
        {&UiCommonToolBar::setAlarmVisible, bar.getAlarmButton()->getButton()}};
    for (const auto& [setter, widget] : setters) {
        (bar.*setter)(false);
        // Gives the bar the chance to handle pending layout work before visibility is read.
        QCoreApplication::processEvents();
        EXPECT_FALSE(widget->isVisible());
        // The snapshot button has no setter in this table and serves as the witness that the
        // others are left alone.
        EXPECT_TRUE(bar.getSnapshotButton()->getButton()->isVisible());
        (bar.*setter)(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget->isVisible());
    }
    bar.setAlarmEnabled(false);
    EXPECT_FALSE(bar.getAlarmButton()->getButton()->isEnabled());
}

TEST(CommonToolBar, AlarmButtonClickIsForwarded) {
    UiCommonToolBar bar(nullptr);
    // The spy listens to the wrapper while the click goes to the inner button, so a count of 1
    // proves the forwarding.
    QSignalSpy clicked(bar.getAlarmButton(), &UiPushButton::clicked);
    bar.getAlarmButton()->getButton()->click();
    EXPECT_EQ(clicked.count(), 1);
}

// A text length against a buffer size. The terminating zero needs a place too, so 127 characters
// fit into 128 bytes and 128 do not.
struct LatinCase {
    int length;
    int size;
    bool fits;
};

class LatinBuffer : public ::testing::TestWithParam<LatinCase> {};

TEST_P(LatinBuffer, TakesTextsShorterThanTheBuffer) {
    const LatinCase& latinCase = GetParam();
    const QString text(latinCase.length, QLatin1Char('a'));
    // Filled with 'z', which the texts of 'a' never contain, so any write to the buffer can be
    // seen.
    std::vector<char> buffer(static_cast<size_t>(latinCase.size) + 1, 'z');
    EXPECT_EQ(getQStringStr(text, buffer.data(), latinCase.size), latinCase.fits);
    if (latinCase.fits) {
        // Reading stops at the first zero byte, so equality also proves that the terminator
        // follows directly after the text. For length 0 it has to be the very first byte.
        EXPECT_EQ(QLatin1String(buffer.data()), text);
    } else {
        EXPECT_EQ(buffer.front(), 'z') << "a refused text leaves the buffer untouched";
    }
}

// Covers both sides of the limit for sizes 128 and 256, and the empty text.
INSTANTIATE_TEST_SUITE_P(Lengths, LatinBuffer,
                         ::testing::Values(LatinCase{0, 128, true}, LatinCase{127, 128, true},
                                           LatinCase{128, 128, false}, LatinCase{255, 256, true},
                                           LatinCase{256, 256, false}));

// Sends the language change the application sends after a translator comes or goes.
void changeLanguage(QWidget& widget) {
    QEvent change(QEvent::LanguageChange);
    // Sent rather than posted, so the widget has handled the change by the time this returns.
    QCoreApplication::sendEvent(&widget, &change);
}

class Translation : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with an empty
    // translator.
    void SetUp() override { ASSERT_TRUE(translator_.load(QStringLiteral(TOOL_BARS_TRANSLATION_FILE))); }
    // The translator is installed application-wide but is a member of the fixture, so it is taken
    // out before it is destroyed. Removing one that was never installed merely returns false.
    void TearDown() override { QCoreApplication::removeTranslator(&translator_); }
    // Kept out of SetUp() so that a test can choose whether its bars are built before or after the
    // installation.
    void install() { ASSERT_TRUE(QCoreApplication::installTranslator(&translator_)); }

    QTranslator translator_;
};

TEST_F(Translation, LanguageChangeTranslatesButtonAndMenuToolTips) {
    UiCommonToolBar common(nullptr);
    PlaybackToolBar playback(nullptr, 0);
    // Both bars exist already and hold their source texts, so the translated tool tips below can
    // only come from the language change.
    install();
    changeLanguage(common);
    changeLanguage(playback);
    EXPECT_EQ(common.getSnapshotButton()->getAction()->toolTip(), QStringLiteral("Schnappschuss"));
    // The tool tip is held by the action and by the button, and both have to follow the language.
    EXPECT_EQ(common.getSnapshotButton()->getButton()->toolTip(), QStringLiteral("Schnappschuss"));
    EXPECT_EQ(playback.getEventSearchAction()->toolTip(), QStringLiteral("Ereignissuche"));
    // This text and the alarm button's are expected to read the same as before the change.
    EXPECT_EQ(playback.getVisualSearchAction()->toolTip(), QStringLiteral("Visual Search"));
    EXPECT_EQ(common.getAlarmButton()->getButton()->toolTip(), QStringLiteral("Alarm Log"));
}

// No language change is sent here: the texts must already be translated when the bars are
// constructed.
TEST_F(Translation, ToolTipsMadeAfterInstallingAreTranslatedAtOnce) {
    install();
    UiCommonToolBar common(nullptr);
    PlaybackToolBar playback(nullptr, 1);
    EXPECT_EQ(common.getSnapshotButton()->getAction()->toolTip(), QStringLiteral("Schnappschuss"));
    EXPECT_EQ(playback.getEventSearchAction()->toolTip(), QStringLiteral("Ereignissuche"));
}

TEST(ToolButtonToolTip, TooLongTextKeepsTheToolTipItHad) {
    UiToolBar bar(nullptr);
    // 128 characters is the shortest text that a buffer of 128 refuses, as the length cases above
    // show, so the button starts without a tool tip.
    UiToolButton button(QString(128, QLatin1Char('x')), QStringLiteral("./images/ToolBar/preview"),
                        QStringLiteral("ptz"), &bar);
    EXPECT_EQ(button.getAction()->toolTip(), QString());
    button.getAction()->setToolTip(QStringLiteral("before"));
    // The event goes to the bar and not to the button, so the button has to be reached through its
    // bar.
    changeLanguage(bar);
    EXPECT_EQ(button.getAction()->toolTip(), QStringLiteral("before"));
}

TEST(ToolButtonToolTip, EmptyTextGivesAnEmptyToolTip) {
    UiToolBar bar(nullptr);
    UiToolButton button(QString(), QStringLiteral("./images/ToolBar/preview"), QStringLiteral("ptz"), &bar);
    button.getAction()->setToolTip(QStringLiteral("before"));
    changeLanguage(bar);
    // The counterpart of the refused text: an empty one fits the buffer, so it is a valid result
    // and replaces "before".
    EXPECT_EQ(button.getAction()->toolTip(), QString());
}

TEST(ToolButtonToolTip, MenuEntryTooLongForTheLanguageBufferKeepsItsToolTip) {
    QWidget owner;
    UiToolMenu menu(&owner);
    // At 200 characters the text is taken whole on creation but refused on a language change, so
    // the two paths have different limits.
    QAction* action = menu.addToolAction(QString(200, QLatin1Char('m')),
                                         QStringLiteral("./images/ToolBar/split"), QStringLiteral("1ch"));
    EXPECT_EQ(action->toolTip(), QString(200, QLatin1Char('m')));
    action->setToolTip(QStringLiteral("before"));
    changeLanguage(menu);
    EXPECT_EQ(action->toolTip(), QStringLiteral("before"));
}

TEST(ToolButton, DefaultSizeStandsInForNonPositiveSizes) {
    UiToolBar bar(nullptr);
    UiToolButton button(QStringLiteral("PTZ"), QStringLiteral("./images/ToolBar/preview"),
                        QStringLiteral("ptz"), &bar);
    EXPECT_EQ(button.getButton()->size(), QSize(52, 39));
    // Width and height fall back separately: (0, 20) keeps the default width and gives 52x20,
    // while (60, -1) keeps the default height and gives 60x39.
    button.setFixedSize(0, 20);
    EXPECT_EQ(button.getButton()->size(), QSize(52, 20));
    button.setFixedSize(60, -1);
    EXPECT_EQ(button.getButton()->size(), QSize(60, 39));
    QSignalSpy clicked(&button, &UiToolButton::clicked);
    button.getButton()->click();
    EXPECT_EQ(clicked.count(), 1);
}

TEST(BaseToolButtonLook, AMenuAddsNoArrow) {
    QWidget owner;
    BaseToolButton plain(&owner);
    BaseToolButton withMenu(&owner);
    QMenu menu;
    menu.addAction(QStringLiteral("entry"));
    withMenu.setMenu(&menu);
    // With this popup mode Qt styles normally draw a menu arrow on the button, which is what the
    // image comparison would catch.
    withMenu.setPopupMode(QToolButton::InstantPopup);
    EXPECT_EQ(plain.grab().toImage(), withMenu.grab().toImage());
}

TEST(DropDownMenuToolTip, ShowsTheActionsToolTipBesideTheMenu) {
    DropDownMenu menu(nullptr);
    QAction* action = menu.addAction(QStringLiteral("entry"));
    action->setToolTip(QStringLiteral("the entry's tip"));
    // popup() returns at once, whereas exec() would block until the menu closed.
    menu.popup(QPoint(100, 100));
    QCoreApplication::processEvents();
    const QPoint inside = menu.actionGeometry(action).center();
    // A help event carries the position twice: in the menu's coordinates, to find the action, and
    // in global ones, to place the tip.
    QHelpEvent help(QEvent::ToolTip, inside, menu.mapToGlobal(inside));
    // A true result means the event was accepted; a plain QMenu shows no action tool tips unless
    // told to.
    EXPECT_TRUE(QCoreApplication::sendEvent(&menu, &help));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("the entry's tip"));
    // The tool tip is shared by the whole application, so it is taken down before the test ends.
    QToolTip::hideText();
    menu.hide();
}

TEST(BasePushButton, AClickReturnsToTheNormalLook) {
    UiBasePushButton button(nullptr);
    EXPECT_EQ(button.size(), QSize(61, 39));
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    // Puts the button into its alternate look first, since otherwise the check after the click
    // would hold without any effect of the click.
    button.switchIcon(true);
    EXPECT_TRUE(button.isShowingAlternate());
    button.click();
    EXPECT_FALSE(button.isShowingAlternate());
}

} // namespace
