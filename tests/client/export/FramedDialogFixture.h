#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "DialogSteps.h"
#include "ManagerFixture.h"
#include "RecorderCameraTree.h"
#include "widgets/UiBaseWidget.h"

namespace exporttest {

// An export dialog in its framed panel, not resizable, shown offscreen as the main window opens it, over the
// connection manager; the stored recorder C never connects. Children are found by their form's names.
template <typename Dialog>
class FramedDialogFixture : public managertest::ManagerFixture {
protected:
    void TearDown() override {
        panel.reset();
        cameraTree.reset();
        ManagerFixture::TearDown();
    }

    // A new panel of that title and button flags holding a new dialog.
    void frameDialog(const QString& title, int buttonFlags) {
        panel = std::make_unique<UiBaseWidget>(nullptr, title, buttonFlags, false, 0);
        dialog = new Dialog(panel.get());
        panel->setContentWidget(dialog);
        panel->setResizable(false);
    }
    // Whether the panel was shown and exposed.
    bool showPanel() {
        panel->show();
        return QTest::qWaitForWindowExposed(panel.get());
    }

    template <typename Widget>
    Widget* child(const QString& name) const {
        Widget* found = dialog->template findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QAbstractButton* button(const char* name) const { return child<QAbstractButton>(QString::fromLatin1(name)); }
    static void click(QAbstractButton* button) { clickNearLeft(button); }
    // The local date-time with the digits of the recorder's wall clock (seconds since 1970 read as UTC).
    static QDateTime wallClock(uint32_t seconds) { return wallClockAt(seconds); }

    // Nothing listens there.
    managertest::StoredRecorder c{QUuid(), "127.0.0.3", 1};
    std::unique_ptr<testsupport::RecorderCameraTree> cameraTree;
    std::unique_ptr<UiBaseWidget> panel;
    Dialog* dialog = nullptr;
};

} // namespace exporttest
