// The video analytics tab: the active mode and its group box, the mode change with and without edits, the
// object modes' regions, the tampering box, the cross lines and their cells, a line too long for its cell
// list, and a refused apply.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>

#include "ModalBoxAnswerer.h"
#include "RegionTabFixture.h"
#include "interface/setup/camera/NumberSlotField.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraIvaForm.h"

namespace cameratabstest {
namespace {

// Drives the analytics form against a scripted camera and checks what it shows and what it sends.
// A test first scripts the camera's block replies, then enters the tab in a mode; the form asks
// for the mode, reads that mode's block and draws its regions on the shared scene. Apply turns the
// scene's units back into picture pixels, and the test reads the recorded bytes of the write.
// Replies therefore have to be in place before the tab is entered, and a refusal before the apply
// it should meet. Helpers at the top convert between the records' number slots and Qt points and
// rectangles.
constexpr int kGetIvaMode = 187;
constexpr int kGetCrossLines = 188;
constexpr int kGetTampering = 189;
constexpr int kGetMissingObject = 190;
constexpr int kGetSuspiciousObject = 191;
constexpr int kSetIvaMode = 193;
constexpr int kSetCrossLines = 194;
constexpr int kSetTampering = 195;
constexpr int kSetMissingObject = 196;
constexpr int kRefusedIvaCode = 4001503;

// Positions in the fixture's mode list, from 1.
enum IvaMode { Disable = 1, CrossDetection, Tampering, MissingObject, SuspiciousObject, PeopleCounting };

// The order here is the order in which shownGroups() lists names. Disable and PeopleCounting have
// no entry, so in those modes the list of shown boxes is expected to be empty.
const char* const kGroupBoxes[] = {"crossDetectionSettingGroupBox", "tamperingSettingGroupBox",
                                   "missingObjectSettingGroupBox", "suspiciousObjectSettingGroupBox"};

// Line i's start and end in the record's number slots (x and y of the start in 3i and 3i + 1, of the end six
// slots on).
void setLine(IvaCrossLineBlock& lines, int line, QPoint start, QPoint end) {
    NumberSlotField::write(lines.lineNumbers[3 * line], start.x());
    NumberSlotField::write(lines.lineNumbers[3 * line + 1], start.y());
    NumberSlotField::write(lines.lineNumbers[3 * line + 6], end.x());
    NumberSlotField::write(lines.lineNumbers[3 * line + 7], end.y());
}

// The inverse of setLine(), with the same slot arithmetic; a change to one has to be made in the
// other, or lines written by a test would not read back.
std::pair<QPoint, QPoint> lineOf(const IvaCrossLineBlock& lines, int line) {
    auto coordinate = [&](int slot) {
        return static_cast<int>(NumberSlotField::read(lines.lineNumbers[slot]));
    };
    return {QPoint(coordinate(3 * line), coordinate(3 * line + 1)),
            QPoint(coordinate(3 * line + 6), coordinate(3 * line + 7))};
}

// Every field of line i.
struct LineFields {
    int32_t on;
    int32_t arrow1;
    int32_t arrow2;
    int32_t angle;
    int32_t cells;
    std::string text;
    std::pair<QPoint, QPoint> points;

    // Lets a test compare a whole line in one EXPECT_EQ, so a single stray field fails it;
    // PrintTo() then shows both sides in full.
    bool operator==(const LineFields&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineFields.
void PrintTo(const LineFields& line, std::ostream* out) {
    *out << "on " << line.on << " arrows " << line.arrow1 << ',' << line.arrow2 << " angle " << line.angle
         << " cells " << line.cells << ' ' << line.text << " from (" << line.points.first.x() << ", "
         << line.points.first.y() << ") to (" << line.points.second.x() << ", " << line.points.second.y()
         << ')';
}

// The values are matched to the members by position, so their order must follow the struct. The
// cell list becomes a string that ends at its first null, so bytes behind the terminator are not
// compared.
LineFields lineFields(const IvaCrossLineBlock& lines, int line) {
    return {lines.lineOn[line],    lines.arrow1[line],   lines.arrow2[line], lines.angle[line],
            lines.cellCount[line], lines.cellList[line], lineOf(lines, line)};
}

// Slot 0 holds the area's number and slots 1 to 4 hold x, y, width and height. Taking the array by
// reference makes the compiler reject an area of another length.
void setRect(NumberSlot64 (&area)[5], int64_t number, QRect rect) {
    NumberSlotField::write(area[0], number);
    NumberSlotField::write(area[1], rect.x());
    NumberSlotField::write(area[2], rect.y());
    NumberSlotField::write(area[3], rect.width());
    NumberSlotField::write(area[4], rect.height());
}

// Leaves out the number in slot 0; a test that cares about it reads that slot itself.
QRect rectOf(const NumberSlot64 (&area)[5]) {
    return QRect(
        static_cast<int>(NumberSlotField::read(area[1])), static_cast<int>(NumberSlotField::read(area[2])),
        static_cast<int>(NumberSlotField::read(area[3])), static_cast<int>(NumberSlotField::read(area[4])));
}

// Everything but the selector and the mode is zero, so the blocks inside this record carry no
// settings of their own.
IvaSettingRecord modeReply(int mode) {
    IvaSettingRecord record{};
    record.selection.selector = 1;
    record.selection.mode = mode;
    return record;
}

// Common ground for the analytics tests: owns the form, scripts the camera's mode and reads back
// what was written. The derived fixtures add a picture size or stored lines before the tab is
// entered.
class IvaTab : public RegionTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RegionTabFixture::SetUp());
        form = std::make_unique<UiCameraIvaForm>(nullptr);
        attach(*form);
        // Each write id is paired with the size of the record it carries: a mode change sends the
        // whole IvaSettingRecord, the other three only their own block. With a wrong size
        // recordOf() could not rebuild what was sent.
        for (auto [id, size] : {std::pair<int, size_t>{kSetIvaMode, sizeof(IvaSettingRecord)},
                                {kSetCrossLines, sizeof(IvaCrossLineBlock)},
                                {kSetTampering, sizeof(IvaTamperingBlock)},
                                {kSetMissingObject, sizeof(IvaMissingObjectBlock)}}) {
            keepCameraWrite(SettingExport::Action, id, size);
        }
    }

    // The camera in that mode; its blocks answer as scripted before.
    void enterInMode(int mode, const char* file = "IvaTab.xml") {
        // The mode reply must be set before enter(), because entering is what makes the form ask
        // for it and then for the block of that mode.
        answerWith(kGetIvaMode, modeReply(mode));
        enter(*form, reader(1, tabData(file)));
    }

    // Calls the slot instead of clicking the button, so a test can apply a form that was just
    // entered, when the Apply button is still disabled. The write with that id is then returned as
    // a record.
    template <typename Record> Record applied(int id) {
        form->onApplyButtonClicked();
        return recordOf<Record>(sentWith(id));
    }

    // Marks the calls made so far; idsSinceMark() gives the ids of those made after, on any service.
    void markCameraCalls() { callMark = newCalls().size(); }
    // Takes a fresh list of calls and skips the first callMark of them, keeping their order. With
    // 5 calls at the mark and 7 now, it returns the ids at indexes 5 and 6; without a mark it
    // returns them all.
    std::vector<int> idsSinceMark() const {
        std::vector<int> ids;
        const std::vector<SettingCall> calls = newCalls();
        for (size_t index = callMark; index < calls.size(); ++index) {
            ids.push_back(calls.at(index).id);
        }
        return ids;
    }

    QComboBox* typeCombo() const { return setuptest::namedChild<QComboBox>(*form, "ivaTypeCombo"); }
    QCheckBox* box(const char* name) const { return setuptest::namedChild<QCheckBox>(*form, name); }
    QGroupBox* group(const char* name) const { return setuptest::namedChild<QGroupBox>(*form, name); }
    QPushButton* button(const char* name) const { return setuptest::namedChild<QPushButton>(*form, name); }

    // The group boxes shown, by name.
    std::vector<std::string> shownGroups() const {
        // isVisible() is true only when the parents are shown too, so this relies on the form
        // being on show and not merely on the box not being hidden.
        std::vector<std::string> shown;
        for (const char* name : kGroupBoxes) {
            if (group(name)->isVisible()) {
                shown.emplace_back(name);
            }
        }
        return shown;
    }

    std::unique_ptr<UiCameraIvaForm> form;
    // Number of calls already made at the last mark, used as the index of the first call that
    // counts.
    size_t callMark = 0;
};

// The tab is not entered here, so these values come from the form alone, including the tamper box
// that starts out checked.
TEST_F(IvaTab, TheFormCarriesItsSizeTitleAndLineColours) {
    EXPECT_EQ(form->size(), QSize(454, 535));
    EXPECT_EQ(form->windowTitle(), "Form");
    EXPECT_EQ(box("crossDetectionCrossLine1Check")->styleSheet(), "color:red;");
    EXPECT_EQ(box("crossDetectionCrossLine2Check")->styleSheet(), "color:green;");
    EXPECT_EQ(box("crossDetectionCrossLine2Check")->text(), "Cross Line 2");
    EXPECT_EQ(group("suspiciousObjectSettingGroupBox")->title(), "Suspicious Object Settings");
    EXPECT_TRUE(box("tamperDetectionCheckBox")->isChecked());
}

TEST_F(IvaTab, TheCamerasModeSelectsItsEntryAndShowsOnlyItsBox) {
    IvaTamperingBlock tampering{1, 0};
    answerWith(kGetTampering, tampering);

    enterInMode(Tampering);

    EXPECT_TRUE(form->isEnabled());
    // List positions count from 1 and combo indexes from 0, so Tampering (3) is index 2 and
    // PeopleCounting (6) is index 5, the last of the six entries.
    EXPECT_EQ(typeCombo()->count(), 6);
    EXPECT_EQ(typeCombo()->currentText(), "Tampering");
    EXPECT_EQ(typeCombo()->itemText(PeopleCounting - 1), "People Counting");
    EXPECT_EQ(shownGroups(), std::vector<std::string>{"tamperingSettingGroupBox"});
    const IvaSettingRecord asked = recordOf<IvaSettingRecord>(sentWith(kGetIvaMode));
    EXPECT_EQ(asked.selection.selector, 1);
    EXPECT_EQ(callsOf(SettingExport::Action, kGetTampering).size(), 1u);
    EXPECT_FALSE(form->isModified());
    // The camera's own mode without an edit leaves nothing to apply. Choosing another mode enables
    // the button even while isModified() is false, as the Disable test shows.
    EXPECT_FALSE(button("applyButton")->isEnabled());
}

// Starts from a mode with a visible overlay, since hiding would prove nothing if no overlay had
// been shown. The mode then goes out alone: the block of the mode just left is not written.
TEST_F(IvaTab, DisableHidesEveryBoxAndOverlayAndSendsTheWholeRecordWithItsMode) {
    enterInMode(MissingObject);
    ASSERT_TRUE(overlayShown(1));

    typeCombo()->setCurrentIndex(Disable - 1);

    EXPECT_TRUE(shownGroups().empty());
    for (const auto& [rect, shown] : overlayStates()) {
        EXPECT_FALSE(shown) << rect.x() << ',' << rect.y();
    }
    // Not the camera's mode: Apply and Cancel stay enabled without an edit.
    EXPECT_FALSE(form->isModified());
    EXPECT_TRUE(button("applyButton")->isEnabled());
    EXPECT_TRUE(button("cancelButton")->isEnabled());

    const IvaSettingRecord sent = applied<IvaSettingRecord>(kSetIvaMode);
    EXPECT_EQ(sent.selection.mode, Disable);
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetMissingObject).empty());
}

// Zero lies below the first list position, so there is no entry to select. The form itself stays
// enabled; only the mode choice is locked and no block is fetched.
TEST_F(IvaTab, TheCamerasModeZeroDisablesTheChoiceAndReadsNoBlock) {
    enterInMode(0);

    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(typeCombo()->isEnabled());
    for (int id : {kGetCrossLines, kGetTampering, kGetMissingObject, kGetSuspiciousObject}) {
        EXPECT_TRUE(callsOf(SettingExport::Action, id).empty()) << id;
    }
    EXPECT_FALSE(button("applyButton")->isEnabled());
}

// People Counting does have an entry in the combo box, but no group box and no block among those
// tested here. Apply must then make no call on any service, which is why the ids are compared and
// not just one write.
TEST_F(IvaTab, AModeNotInTheListShowsNoBoxAndSendsNothing) {
    enterInMode(PeopleCounting);
    EXPECT_EQ(typeCombo()->currentText(), "People Counting");
    EXPECT_TRUE(shownGroups().empty());
    markCameraCalls();

    form->onApplyButtonClicked();

    EXPECT_TRUE(idsSinceMark().empty());
    EXPECT_FALSE(form->isModified());
}

// Each case spoils one condition and keeps the other good: a reader of kind 3 with a picture, or a
// reader of kind 1 without one. A failure so points at a single condition.
struct UnusableCase {
    const char* name;
    int profileKind;
    bool picture;
};

class IvaTabUnusable : public IvaTab, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(IvaTabUnusable, TheTabIsDisabledAndAsksForNoMode) {
    // Has to be set before enter(), since the form decides on entry whether it can be used.
    pictureAvailable = GetParam().picture;
    enter(*form, reader(GetParam().profileKind, tabData("IvaTab.xml")));

    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(callsOf(SettingExport::Action, kGetIvaMode).empty());
}

// The lambda turns the case name into part of the test name, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(IvaTab, IvaTabUnusable,
                         ::testing::Values(UnusableCase{"StandardReader", 3, true},
                                           UnusableCase{"NoRegionPicture", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mode change after an edit of the missing object's display box, answered with `press`; the boxes shown,
// the question first.
class IvaTabQuestion : public IvaTab {
protected:
    // The stored display flag is 0, so the click checks the box and makes a real edit. The
    // answerer must exist before the index changes, because the question opens and is answered
    // inside that call. The mark comes just before it, so idsSinceMark() covers only what the
    // answer caused. EXPECT is used because ASSERT cannot leave a function that returns a value;
    // value(0) gives an empty box if none was shown.
    QList<ModalBoxAnswerer::Box> editThenChooseTampering(QMessageBox::StandardButton press) {
        IvaMissingObjectBlock missing{};
        missing.selector = 1;
        answerWith(kGetMissingObject, missing);
        answerWith(kGetTampering, IvaTamperingBlock{1, 1});
        enterInMode(MissingObject);
        click(*form, "missingObjectDisplayCheck");
        EXPECT_TRUE(form->isModified());
        markCameraCalls();
        ModalBoxAnswerer answerer(press);

        typeCombo()->setCurrentIndex(Tampering - 1);

        EXPECT_FALSE(answerer.boxes().isEmpty());
        EXPECT_EQ(answerer.boxes().value(0).title, "Apply");
        return answerer.boxes();
    }
};

// The combo box has already moved when the question appears, so the form has to put it back to
// Missing Object. Nothing may be sent or read on the way.
TEST_F(IvaTabQuestion, CancelKeepsTheModeAndTheEdits) {
    EXPECT_EQ(editThenChooseTampering(QMessageBox::Cancel).size(), 1);

    EXPECT_EQ(typeCombo()->currentText(), "Missing Object");
    EXPECT_TRUE(box("missingObjectDisplayCheck")->isChecked());
    EXPECT_TRUE(form->isModified());
    EXPECT_EQ(shownGroups(), std::vector<std::string>{"missingObjectSettingGroupBox"});
    EXPECT_TRUE(idsSinceMark().empty());
}

// The missing object box is checked although it is hidden by now: its edit must be gone, so that
// it does not come back when the mode is chosen again.
TEST_F(IvaTabQuestion, NoShowsTheOldBlockFromTheRecordThenSwitches) {
    EXPECT_EQ(editThenChooseTampering(QMessageBox::No).size(), 1);

    EXPECT_FALSE(box("missingObjectDisplayCheck")->isChecked());
    EXPECT_EQ(typeCombo()->currentText(), "Tampering");
    EXPECT_EQ(shownGroups(), std::vector<std::string>{"tamperingSettingGroupBox"});
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetMissingObject).empty());
    EXPECT_EQ(callsOf(SettingExport::Action, kGetTampering).size(), 1u);
    EXPECT_FALSE(form->isModified());
}

TEST_F(IvaTabQuestion, YesAppliesTheEditsThenSwitches) {
    EXPECT_EQ(editThenChooseTampering(QMessageBox::Yes).size(), 1);

    // Order matters: the old block is written before the new one is read. No mode write is in the
    // list, so switching the combo box alone does not change the camera's mode. The assertion also
    // guards the back() below against an empty list.
    ASSERT_EQ(idsSinceMark(), (std::vector<int>{kSetMissingObject, kGetTampering}));
    EXPECT_EQ(
        recordOf<IvaMissingObjectBlock>(callsOf(SettingExport::Action, kSetMissingObject).back().secondBytes)
            .display,
        1);
    EXPECT_EQ(typeCombo()->currentText(), "Tampering");
    EXPECT_FALSE(form->isModified());
}

TEST_F(IvaTabQuestion, YesWithARefusedApplyKeepsTheModeAndTheEdits) {
    // Replaces the accepting answer from SetUp() for this id with a refusing one, so it must come
    // before the edit is applied.
    keepCameraWrite(SettingExport::Action, kSetMissingObject, sizeof(IvaMissingObjectBlock), kRefusedIvaCode);

    const QList<ModalBoxAnswerer::Box> boxes = editThenChooseTampering(QMessageBox::Yes);

    // The question and the caution that follows it. This is an ASSERT because at(1) must not run
    // on a shorter list.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.at(1).title, "Caution");
    EXPECT_EQ(typeCombo()->currentText(), "Missing Object");
    EXPECT_TRUE(box("missingObjectDisplayCheck")->isChecked());
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(callsOf(SettingExport::Action, kGetTampering).empty());
}

// The tests show a scene of 400 x 300 units, so with a picture of 800 x 600 one scene unit is two
// picture pixels in both directions.
class IvaTabObjects : public IvaTab {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(IvaTab::SetUp());
        picture.visualWidth = 800;
        picture.visualHeight = 600;
    }
};

TEST_F(IvaTabObjects, AMissingRegionWithoutWidthShowsTheFirstHundredPixels) {
    IvaMissingObjectBlock missing{};
    // Zero width marks the area as unset, so its corner at 40 and its height of 200 are ignored
    // too. The default of 100 x 100 pixels at the origin becomes 50 x 50 in the scene.
    setRect(missing.area, 0, QRect(40, 40, 0, 200));
    answerWith(kGetMissingObject, missing);

    enterInMode(MissingObject);

    EXPECT_TRUE(overlayShown(1));
    EXPECT_EQ(scene.getRegionRect(1), QRect(0, 0, 50, 50));
    EXPECT_EQ(shownGroups(), std::vector<std::string>{"missingObjectSettingGroupBox"});
}

// Regions 7 and 6 each have their own default. The 160 x 80 of region 6 are scene units, which is
// 320 x 160 in pixels of this picture.
TEST_F(IvaTabObjects, ASuspiciousBlockOfZerosShowsTheDefaultSizeAndZone) {
    answerWith(kGetSuspiciousObject, IvaSuspiciousObjectBlock{});

    enterInMode(SuspiciousObject);

    EXPECT_TRUE(overlayShown(7));
    EXPECT_EQ(scene.getRegionRect(7), QRect(0, 0, 50, 50));
    EXPECT_TRUE(overlayShown(6));
    EXPECT_EQ(scene.getRegionRect(6), QRect(0, 0, 160, 80));
    EXPECT_EQ(shownGroups(), std::vector<std::string>{"suspiciousObjectSettingGroupBox"});
}

TEST_F(IvaTabObjects, ApplyInMissingObjectSendsOnlyItsBlockSwitchedOnWithTheRegionInTheVisualRange) {
    IvaMissingObjectBlock missing{};
    missing.sensitivity = 3;
    missing.detectionDuration = 2;
    missing.alertDuration = 2;
    // The number 5 in slot 0 has no counterpart in the scene, so it can only come out right if the
    // form keeps it from the record it read.
    setRect(missing.area, 5, QRect(0, 0, 100, 100));
    answerWith(kGetMissingObject, missing);
    enterInMode(MissingObject);
    EXPECT_EQ(
        setuptest::namedChild<UiSetupSliderEditForm>(*form, "missingObjectSensitivitySlider")->getValue(), 3);
    // The scene rectangle is doubled on its way out: (100, 75) with 200 x 150 is sent as (200,
    // 150) with 400 x 300.
    scene.setRegionRect(1, QRect(100, 75, 200, 150));

    const IvaMissingObjectBlock sent = applied<IvaMissingObjectBlock>(kSetMissingObject);

    // Record offset 1200.
    EXPECT_EQ(wordAt(bytesOf(&sent, sizeof sent), 1200 - offsetof(IvaSettingRecord, missingObject)), 1);
    EXPECT_EQ(rectOf(sent.area), QRect(200, 150, 400, 300));
    EXPECT_EQ(NumberSlotField::read(sent.area[0]), 5);
    EXPECT_EQ(sent.sensitivity, 3);
    EXPECT_EQ(sent.detectionDuration, 2);
    EXPECT_EQ(sent.alertDuration, 2);
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetIvaMode).empty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(IvaTabObjects, TamperDetectionStaysCheckedAndGoesOutSwitchedOn) {
    answerWith(kGetTampering, IvaTamperingBlock{1, 0});
    enterInMode(Tampering);

    // A click would normally clear a checked box; here the form keeps it checked, and the block
    // goes out switched on.
    click(*form, "tamperDetectionCheckBox");

    EXPECT_TRUE(box("tamperDetectionCheckBox")->isChecked());
    EXPECT_EQ(applied<IvaTamperingBlock>(kSetTampering).tamperingOn, 1);
}

TEST_F(IvaTabObjects, ARefusedApplyShowsTheCodesTextAndKeepsTheMark) {
    answerWith(kGetMissingObject, IvaMissingObjectBlock{});
    keepCameraWrite(SettingExport::Action, kSetMissingObject, sizeof(IvaMissingObjectBlock), kRefusedIvaCode);
    enterInMode(MissingObject);
    click(*form, "missingObjectDisplayCheck");
    ModalBoxAnswerer answerer;

    // Clicks the real button, which the edit above has enabled, so the path from button to caution
    // is covered and not only the slot.
    click(*form, "applyButton");

    expectOneCaution(answerer, kRefusedIvaCode);
    EXPECT_TRUE(form->isModified());
}

// Two things are changed, the display box from 1 to 0 and the region, and both must return. The
// stored (200, 150) with 400 x 300 halves to (100, 75) with 200 x 150. An empty id list proves
// that the values come from the kept record.
TEST_F(IvaTabObjects, CancelShowsTheBlockAsReadWithoutAskingTheCamera) {
    IvaMissingObjectBlock missing{};
    missing.display = 1;
    setRect(missing.area, 0, QRect(200, 150, 400, 300));
    answerWith(kGetMissingObject, missing);
    enterInMode(MissingObject);
    click(*form, "missingObjectDisplayCheck");
    scene.setRegionRect(1, QRect(0, 0, 10, 10));
    markCameraCalls();

    click(*form, "cancelButton");

    EXPECT_TRUE(box("missingObjectDisplayCheck")->isChecked());
    EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));
    EXPECT_TRUE(idsSinceMark().empty());
    EXPECT_FALSE(form->isModified());
}

// Cross detection over a picture of 1920 x 1080 (scene units are a fifth horizontally, a quarter-ish
// vertically): line 1 on from (0, 0) to (480, 270), line 2 off with its own values.
class IvaTabCrossLines : public IvaTab {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(IvaTab::SetUp());
        picture.visualWidth = 1920;
        picture.visualHeight = 1080;
        stored.selector = 1;
        stored.lineCount = 2;
        stored.lineOn[0] = 1;
        stored.arrow1[0] = 1;
        setLine(stored, 0, QPoint(0, 0), QPoint(480, 270));
        stored.lineOn[1] = 0;
        stored.arrow1[1] = 1;
        stored.arrow2[1] = 1;
        stored.angle[1] = 30;
        stored.cellCount[1] = 4;
        std::strcpy(stored.cellList[1], "[[1,1]]");
        setLine(stored, 1, QPoint(960, 540), QPoint(1900, 1000));
    }

    void enterWithStoredLines(const char* file = "IvaTab.xml") {
        answerWith(kGetCrossLines, stored);
        enterInMode(CrossDetection, file);
    }

    IvaCrossLineBlock stored{};
};

TEST_F(IvaTabCrossLines, AStoredLineIsDrawnInSceneUnits) {
    enterWithStoredLines();

    const IvaCrossLineBlock asked = recordOf<IvaCrossLineBlock>(sentWith(kGetCrossLines));
    EXPECT_EQ(asked.selector, 1);
    EXPECT_EQ(asked.lineCount, 2);
    EXPECT_TRUE(box("crossDetectionCrossLine1Check")->isChecked());
    EXPECT_FALSE(box("crossDetectionCrossLine2Check")->isChecked());
    EXPECT_TRUE(overlayShown(21));
    EXPECT_FALSE(overlayShown(22));
    const QList<QVariant> line = scene.getRegionCrossLine(21);
    EXPECT_EQ(line.value(0).toPoint(), QPoint(0, 0));
    // The scales differ per axis: 1920 / 400 = 4.8 and 1080 / 300 = 3.6, so (480, 270) becomes
    // (100, 75). Entries 3 and 4 of the list are the two arrows, stored as 1 and 0.
    EXPECT_EQ(line.value(1).toPoint(), QPoint(100, 75));
    EXPECT_TRUE(line.value(3).toBool());
    EXPECT_FALSE(line.value(4).toBool());
}

TEST_F(IvaTabCrossLines, ApplySendsLineOneWithItsCellsAndLineTwoOff) {
    enterWithStoredLines();

    const IvaCrossLineBlock sent = applied<IvaCrossLineBlock>(kSetCrossLines);

    // Record offset 20.
    EXPECT_EQ(wordAt(bytesOf(&sent, sizeof sent), 20 - offsetof(IvaSettingRecord, crossLine)), 2);
    EXPECT_EQ(sent.lineOn[0], 1);
    EXPECT_EQ(lineOf(sent, 0), std::make_pair(QPoint(0, 0), QPoint(480, 270)));
    char expected[UiCameraIvaForm::kCellListSize]{};
    // The expected list is built with a block size of 16. 480 / 16 = 30, and the 31 cells fit one
    // for each column from 0 to 30.
    EXPECT_EQ(UiCameraIvaForm::rasterizeCrossLine(0, 0, 480, 270, 16, expected), 31);
    EXPECT_EQ(sent.cellCount[0], 31);
    EXPECT_STREQ(sent.cellList[0], expected);
    // A line that is switched off loses its arrows, angle and cells but keeps its end points, so
    // it can be switched on again in the same place.
    EXPECT_EQ(lineFields(sent, 1), (LineFields{0, 0, 0, 0, 0, "", lineOf(stored, 1)}));
    EXPECT_FALSE(form->isModified());
}

TEST_F(IvaTabCrossLines, WithOneLineOfferedTheSecondGoesOutAsRead) {
    // Stored as on, to show that the capability file and not the record decides whether the second
    // line is offered. Its overlay stays hidden, yet its fields must reach the camera unchanged.
    stored.lineOn[1] = 1;
    enterWithStoredLines("IvaTabOneLine.xml");
    EXPECT_FALSE(overlayShown(22));

    const IvaCrossLineBlock sent = applied<IvaCrossLineBlock>(kSetCrossLines);

    EXPECT_EQ(sent.lineCount, 2);
    EXPECT_EQ(lineFields(sent, 1), lineFields(stored, 1));
}

// A block size the form cannot read does not stop the apply: the line is still sent, with kNoCells
// as its count and an empty list, and the user sees no message.
TEST_F(IvaTabCrossLines, ABlockSizeWithALowerCaseXSendsNoCells) {
    enterWithStoredLines("IvaTabLowerCaseBlockSize.xml");
    ModalBoxAnswerer answerer;

    const IvaCrossLineBlock sent = applied<IvaCrossLineBlock>(kSetCrossLines);

    EXPECT_EQ(sent.cellCount[0], UiCameraIvaForm::kNoCells);
    EXPECT_STREQ(sent.cellList[0], "");
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

TEST_F(IvaTabCrossLines, ALineAcrossTheWholeSceneIsRefusedAndNothingIsSent) {
    enterWithStoredLines();
    // 399 scene units are about 1915 pixels, close to 120 cells of 16, whose text does not fit the
    // cell list. The scene is changed from code, so the test sets the modified mark itself before
    // clicking Apply.
    scene.setRegionCrossLine(21, QPoint(0, 150), QPoint(399, 150), true, false);
    form->setModified(true);
    ModalBoxAnswerer answerer;
    markCameraCalls();

    click(*form, "applyButton");

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().first().title, "Caution");
    EXPECT_EQ(answerer.boxes().first().text, "Cross line 1 is too long. Please draw a shorter line.");
    EXPECT_TRUE(idsSinceMark().empty());
    EXPECT_TRUE(form->isModified());

    // The record keeps the line as read: Cancel draws it there again.
    click(*form, "cancelButton");
    EXPECT_EQ(scene.getRegionCrossLine(21).value(1).toPoint(), QPoint(100, 75));
}

TEST_F(IvaTabCrossLines, ALineBoxShowsItsOverlayAtOnce) {
    enterWithStoredLines();

    click(*form, "crossDetectionCrossLine2Check");

    EXPECT_TRUE(overlayShown(22));
    EXPECT_TRUE(form->isModified());
    click(*form, "crossDetectionCrossLine2Check");
    EXPECT_FALSE(overlayShown(22));
}

} // namespace
} // namespace cameratabstest
